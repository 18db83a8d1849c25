/*
 * Checks the paging and address helpers of LibraryItem and the date arithmetic of LibraryPosting.
 * The cases call static functions on literal values, so they need no server, account or view. The
 * paging cases tie two functions together: appendPage decides whether a list ends in the "more"
 * row, and nextPage has to count correctly with that row included.
 */
#include "Classes/Menu/SourcesInformation/LibraryItem.h"

#include <gtest/gtest.h>

#include "Classes/Menu/SourcesInformation/LibraryPosting.h"

namespace {

// Builds a page of `count` dictionaries that hold nothing but a numeric "cid", since paging
// depends on how many items arrive rather than on their content.
ns::Value items(int count) {
    ns::Value page = ns::Value::array();
    for (int i = 0; i < count; ++i) page.append(ns::Value::dictionary({{"cid", ns::Value(i)}}));
    return page;
}

}  // namespace

TEST(LibraryPages, TheNextPageFollowsTheRowsShown) {
    // The row count includes the "more" row. 21 rows are 20 items and that row, so page 2 follows;
    // 41 lead to page 3. A short page counts as a whole one: 25 rows also lead to page 3.
    const std::pair<std::size_t, int> cases[] = {{0, 1}, {21, 2}, {41, 3}, {20, 2}, {25, 3}};
    for (const auto& [rows, page] : cases) EXPECT_EQ(LibraryItem::nextPage(rows), page) << rows;
}

TEST(LibraryPages, APageReplacesOnlyTheMoreRowAndAddsItAgainWhenFull) {
    // The list starts as a null value, so the first append must also turn it into an array.
    ns::Value rows;
    LibraryItem::appendPage(rows, items(20));
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_TRUE(LibraryItem::isMoreRow(rows[20]));
    // Row 20, the "more" row, gives way to the 5 new items: 20 + 5 = 25. A page of fewer than 20
    // gets no new "more" row.
    LibraryItem::appendPage(rows, items(5));
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_FALSE(LibraryItem::isMoreRow(rows[24]));
    // A list that ends in an item keeps it; an empty page and a list of one change nothing else.
    LibraryItem::appendPage(rows, ns::Value::array());
    EXPECT_EQ(rows.size(), 25u);
    ns::Value one = ns::Value::array({ns::Value::dictionary({{"cid", ns::Value(1)}})});
    LibraryItem::appendPage(one, ns::Value::array({ns::Value("garbage")}));
    EXPECT_EQ(one.size(), 1u);
}

TEST(LibraryItems, PictureAddressesStayOnTheirHostsAndSchemes) {
    const ns::Value picture = ns::Value::dictionary({{"picture", ns::Value::dictionary({{"path", ns::Value("2026/12/a b.jpg")}})}});
    const auto thumbnail = LibraryItem::thumbnailAddress(picture);
    ASSERT_TRUE(thumbnail);
    // The space has to be escaped as %20 while the slashes between the folders stay as they are.
    EXPECT_NE(thumbnail->find("/data/attachment/weibo/2026/12/a%20b.jpg.thumb.jpg"), std::string::npos);
    EXPECT_EQ(*LibraryItem::pictureAddress(picture) + ".thumb.jpg", *thumbnail);
    // A parent step, an empty segment and an empty path must each give no address at all.
    for (const char* path : {"../secret", "a//b", ""}) {
        const ns::Value bad = ns::Value::dictionary({{"picture", ns::Value::dictionary({{"path", ns::Value(path)}})}});
        EXPECT_FALSE(LibraryItem::thumbnailAddress(bad)) << path;
    }
    const auto video = [](const char* still) {
        return ns::Value::dictionary({{"video", ns::Value::dictionary({{"pic", ns::Value(still)}})}});
    };
    // A video's still brings a whole address, which is returned unchanged if its scheme is
    // accepted; a file address is refused.
    EXPECT_EQ(LibraryItem::thumbnailAddress(video("https://v.example/s.jpg")), "https://v.example/s.jpg");
    EXPECT_FALSE(LibraryItem::thumbnailAddress(video("file:///etc/passwd")));
    EXPECT_FALSE(LibraryItem::thumbnailAddress(ns::Value::dictionary({{"content", ns::Value("text")}})));
}

TEST(LibraryItems, TheEditDictionary) {
    const ns::Value text = LibraryItem::editDictionary(ns::Value::dictionary({{"content", ns::Value("早安")}}), "185");
    EXPECT_FALSE(text.contains("picture"));
    EXPECT_EQ(text["sendtime"].stringValue(), "NOTIME");
    EXPECT_EQ(text["cid"].stringValue(), "185");
    const ns::Value video = LibraryItem::editDictionary(
        ns::Value::dictionary({{"video", ns::Value::dictionary({{"pic", ns::Value("http://v/s.jpg")}})}}), "185");
    // For a video the still's address takes the place of the picture path, and "pic" and "video"
    // hold their own names as fixed text.
    EXPECT_EQ(video["picture"], ns::Value::dictionary({{"path", ns::Value("http://v/s.jpg")},
                                                      {"pic", ns::Value("pic")},
                                                      {"video", ns::Value("video")}}));
}

TEST(LibraryPosting, TheProposedDateAndItsAdvance) {
    const double now = 1'800'000'000;
    struct Case {
        std::optional<double> sent;
        int interval;
        double proposed;
    };
    // A date in the past or exactly at `now` counts as none, so the interval applies: 90 minutes
    // are 5400 seconds. A later date wins over the interval, and an interval of 0 gives `now`
    // itself.
    const Case cases[] = {{std::nullopt, 90, now + 5400}, {now - 60, 90, now + 5400}, {now, 30, now + 1800},
                          {now + 7200, 90, now + 7200}, {std::nullopt, 0, now}};
    for (const auto& c : cases) EXPECT_EQ(LibraryPosting::proposedDate(c.sent, now, c.interval), c.proposed);
    // The advance starts from the confirmed date, not from the current time: 600 + 5400 seconds
    // after `now`.
    EXPECT_EQ(LibraryPosting::advancedDate(now + 600, 90), now + 600 + 5400);
}
