/*
 * Checks the download percentage, the merges of the stored choices and the mapping from item count
 * to row. The functions under test take their input as arguments, so the lists are built here by
 * hand and nothing is read from or written to the user defaults. The merge cases compare whole
 * entries, which also shows that no key was added or lost.
 */
#include "Classes/Menu/SourcesInformation/OfflineChoices.h"

#include <gtest/gtest.h>

#include "Classes/Menu/SourcesInformation/DownloadInfoViewController.h"
#include "Classes/Menu/SourcesInformation/NumberOfDownViewController.h"
#include "Share_View/CustomTableCellView.h"

namespace {

// A null `status` leaves the key out, as in the default entries, which have none until they are
// switched.
ns::Value entry(const char* id, const char* on, const char* status) {
    ns::Value value = ns::Value::dictionary({{"Name", ns::Value(std::string("类") + id)}, {"ID", ns::Value(id)},
                                            {"switch", ns::Value(on)}});
    if (status) value.set("status", ns::Value(status));
    return value;
}

}  // namespace

TEST(OfflineProgress, EveryPageSizeReachesExactlyOneHundredAtItsLastThumbnail) {
    struct Case {
        std::size_t count;
        const char* beforeLast;  // the text shown before the last thumbnail
    };
    // The step is cut to two decimals: 100 / 30 becomes 3.33, and 29 steps give 96.57. For 7 items
    // it is 14.28, and 6 steps give 85.68. A single item has no step before its last, so the text
    // is still "0%".
    const Case cases[] = {{20, "95.00%"}, {30, "96.57%"}, {7, "85.68%"}, {100, "99.00%"}, {1, "0%"}, {3, "66.66%"}};
    for (const auto& c : cases) {
        const double step = DownloadInfoViewController::progressStep(c.count);
        // The progress passes through its text form at each step, so any loss in that conversion
        // is part of the check.
        std::string status = "0";
        for (std::size_t i = 1; i < c.count; ++i) {
            const double next = DownloadInfoViewController::advanced(ns::Value(status).doubleValue(), step);
            status = DownloadInfoViewController::statusText(next);
            // 100 must not be reached early, or a category would look finished with thumbnails
            // still to come.
            ASSERT_LT(next, 100.0) << c.count << " at " << i;
        }
        EXPECT_EQ(CustomTableCellView::downloadProgressText(status), c.beforeLast) << c.count;
        // Plain addition would end at 99.90 for 30 items (96.57 + 3.33); the last step has to land
        // on 100 exactly.
        const double last = DownloadInfoViewController::advanced(ns::Value(status).doubleValue(), step);
        EXPECT_EQ(DownloadInfoViewController::statusText(last), "100.000000") << c.count;
    }
}

TEST(OfflineChoicesRecord, DefaultsFollowTheDefaultMenu) {
    const ns::Value defaults = OfflineChoices::defaults();
    ASSERT_EQ(defaults.size(), 21u);
    // Comparing the whole dictionary also proves that a default entry has no "status".
    EXPECT_EQ(defaults[0], ns::Value::dictionary({{"Name", ns::Value("节日精选")}, {"switch", ns::Value("OFF")},
                                                  {"ID", ns::Value("32")}}));
    EXPECT_EQ(defaults[20]["ID"].stringValue(), "88");
}

TEST(OfflineChoicesRecord, MergesChangeOnlyTheirEntry) {
    // The finished entry carries extra keys to show that switching a neighbour leaves them in
    // place.
    ns::Value finished = entry("25", "ON", "100.000000");
    finished.set("StartAll", ns::Value("1"));
    finished.set("DownLoadImageID", ns::Value("19"));
    const ns::Value list = ns::Value::array({entry("32", "OFF", nullptr), finished, entry("19", "ON", "0")});

    const ns::Value on = OfflineChoices::withSwitch(list, "32", true);
    // The entry had no status before; switching it on adds "0".
    EXPECT_EQ(on[0], ns::Value::dictionary({{"Name", ns::Value("类32")}, {"ID", ns::Value("32")},
                                            {"status", ns::Value("0")}, {"switch", ns::Value("ON")}}));
    EXPECT_EQ(on[1], list[1]);
    EXPECT_EQ(on[2], list[2]);

    // This row lacks "DownLoadImageID", which is optional, and carries "DownLoadStatus", which
    // must not reach the stored list.
    ns::Value row = entry("19", "ON", "100.000000");
    row.set("StartAll", ns::Value("1"));
    row.set("DownLoadStatus", ns::Value("0"));
    const ns::Value done = OfflineChoices::withFinished(list, row);
    EXPECT_EQ(done[2]["status"].stringValue(), "100.000000");
    EXPECT_EQ(done[2]["ImageUrl"].stringValue(), "ImageUrl");
    EXPECT_FALSE(done[2].contains("DownLoadStatus"));
    EXPECT_EQ(done[0], list[0]);

    // Works on the original list, which the merges above left unchanged. Only "25" has progress to
    // lose; "32" must not gain a status, and "19" already stands at "0".
    const ns::Value reset = OfflineChoices::withProgressReset(list);
    EXPECT_EQ(reset[1], ns::Value::dictionary({{"Name", ns::Value("类25")}, {"ID", ns::Value("25")},
                                               {"switch", ns::Value("ON")}, {"status", ns::Value("0")}}));
    EXPECT_EQ(reset[0], list[0]);
    EXPECT_EQ(reset[2], list[2]);
}

TEST(OfflineCount, TheCheckmarkRowOfAStoredCount) {
    // 30 is no multiple of 20, 0 lies below the range and 120 above it; all three fall back to the
    // first row.
    const std::pair<int, int> cases[] = {{20, 0}, {40, 1}, {60, 2}, {80, 3}, {100, 4}, {30, 0}, {0, 0}, {120, 0}};
    for (const auto& [count, row] : cases) EXPECT_EQ(NumberOfDownViewController::rowOfCount(count), row) << count;
}
