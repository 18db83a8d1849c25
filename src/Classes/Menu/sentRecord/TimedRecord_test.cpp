/*
 * Checks which "picture" values count as a picture and how arriving and failing pages change the
 * rows of a list. The records are built from JSON text, so no server is needed.
 */
#include "Classes/Menu/sentRecord/TimedRecord.h"
#include "Classes/Menu/sentRecord/TimedRecordPages.h"

#include <gtest/gtest.h>

#include "foundation/Json.h"

namespace {

// Text that does not parse becomes a default value instead of stopping the test, so a typing slip
// in a case shows up only through its expectations.
ns::Value json(const char* text) { return ns::parseJson(text).value_or(ns::Value()); }

// The cases close in on the rule from both sides: no picture, plain text, two entries, four
// entries, three without a path, and the one form that passes.
TEST(TimedRecord, OnlyAPictureEntryOfThreeWithAPathCountsAsAPicture) {
    const struct {
        const char* record;
        std::optional<std::string> path;
    } cases[] = {
        {R"({"cid": "1"})", std::nullopt},
        {R"({"picture": ""})", std::nullopt},
        {R"({"picture": "2026/12/a.jpg"})", std::nullopt},
        {R"({"picture": {"pid": "7", "path": "2026/12/a.jpg"}})", std::nullopt},
        {R"({"picture": {"pid": "7", "path": "2026/12/a.jpg", "title": "t", "extra": "x"}})", std::nullopt},
        {R"({"picture": {"pid": "7", "name": "a.jpg", "title": "t"}})", std::nullopt},
        {R"({"picture": {"pid": "7", "path": "2026/12/a.jpg", "title": "t"}})", "2026/12/a.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimedRecord::picturePath(json(c.record)), c.path) << c.record;
}

TEST(TimedRecordPages, EveryPageThatArrivesEndsInTheMoreRowAndAFailedOneTakesItAway) {
    TimedRecordPages pages;
    EXPECT_EQ(pages.rowCount(), 0u);
    // Even an empty page brings the more row: no records plus one makes a single row.
    pages.appendPage(json("[]"));
    ASSERT_EQ(pages.rowCount(), 1u);
    EXPECT_TRUE(pages.isMoreRow(0));
    EXPECT_EQ(pages.recordAt(0), nullptr);

    // The text entry is skipped because it is not a dictionary, leaving two records and the more
    // row. Neither record has a "sendtime", so they tie and stay in order of arrival.
    pages.appendPage(json(R"([{"cid": "1", "content": "a"}, "garbage", {"cid": "2", "content": "b"}])"));
    ASSERT_EQ(pages.rowCount(), 3u);
    EXPECT_EQ((*pages.recordAt(1))["content"].stringValue(), "b");
    EXPECT_TRUE(pages.isMoreRow(2));

    // Only the more row goes, so the count drops from three to two and row 2 is past the end.
    pages.pageFailed();
    EXPECT_EQ(pages.rowCount(), 2u);
    EXPECT_FALSE(pages.isMoreRow(2));
    EXPECT_EQ(pages.recordAt(2), nullptr);
}

TEST(TimedRecordPages, ALaterPageSetsItsRecordsAmongTheListedOnesByTheirMoments) {
    TimedRecordPages pages;
    pages.appendPage(json(R"([{"content": "a", "sendtime": "2027-03-10 21:00:00"},
                              {"content": "c", "sendtime": "2027-03-10 23:30:00"}])"));
    // "b" at 22:00 lands between "a" and "c", while "d" shares 23:30 with "c" and goes behind it
    // because it arrived later.
    pages.appendPage(json(R"([{"content": "b", "sendtime": "2027-03-10 22:00:00"},
                              {"content": "d", "sendtime": "2027-03-10 23:30:00"}])"));
    std::string order;
    for (std::size_t row = 0; row < pages.recordCount(); ++row) order += (*pages.recordAt(row))["content"].stringValue();
    EXPECT_EQ(order, "abcd");
}

}  // namespace
