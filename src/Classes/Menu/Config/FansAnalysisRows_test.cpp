/*
 * Feeds small JSON replies through the row builders and checks the text and badge a row would
 * show. It also covers absent or wrongly typed fields and the row count for each period. The
 * current hour is passed in as a number, so no result depends on the clock.
 */
#include "Classes/Menu/Config/FansAnalysisRows.h"

#include <gtest/gtest.h>

#include "foundation/Json.h"

namespace {

// The parse result is dereferenced unchecked, so the literal passed in must be valid JSON.
ns::Value json(const char* text) { return *ns::parseJson(text); }

}  // namespace

TEST(FansAnalysisRows, ADayTakesEachHoursCountOrTheDaysFansAndTheEarlierHoursChange) {
    const ns::Value rows = FansAnalysisRows::fromDay(
        json(R"({"fans": 500, "trend": [3, -2, 4], "hour": {"00": 120, "01": 0, "02": "118"}})"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(FansAnalysisRows::fansText(rows[0]), "120");
    EXPECT_EQ(FansAnalysisRows::fansText(rows[1]), "500") << "a count of 0 shows the day's fans";
    EXPECT_EQ(FansAnalysisRows::fansText(rows[2]), "118");
    EXPECT_EQ(FansAnalysisRows::growth(rows[0]).badge, FansAnalysisRows::Badge::None) << "the first hour";
    EXPECT_EQ(FansAnalysisRows::growth(rows[1]).text, "+3");
    EXPECT_EQ(FansAnalysisRows::growth(rows[2]).text, "-2");
    EXPECT_EQ(FansAnalysisRows::dateText("today", rows[2]), "    2:00");

    // What the reply lacks is no data, never a made-up figure.
    const ns::Value thin = FansAnalysisRows::fromDay(json(R"({"trend": [1, 2]})"));
    ASSERT_EQ(thin.size(), 2u);
    EXPECT_EQ(FansAnalysisRows::fansText(thin[1]), FansAnalysisRows::kNoData);
    // A "trend" that is text, or a reply that is absent altogether, gives no rows rather than an
    // error.
    EXPECT_EQ(FansAnalysisRows::fromDay(json(R"({"trend": "x"})")).size(), 0u);
    EXPECT_EQ(FansAnalysisRows::fromDay(ns::Value()).size(), 0u);
}

TEST(FansAnalysisRows, TheLastDaysAddTheChangeToTheFans) {
    struct Case {
        const char* entry;
        const char* fans;
        FansAnalysisRows::Badge badge;
        const char* badgeText;
    };
    // The second case has its figures as text: 2 + -5 = -3, and 100 - 3 = 97. In the last,
    // "reduce" is absent and counts as 0, so the change is still known while the total isn't.
    const Case cases[] = {
        {R"({"short": "12-01", "fans": 100, "add": 7, "reduce": -3})", "104", FansAnalysisRows::Badge::Rise, "+4"},
        {R"({"short": "12-01", "fans": "100", "add": "2", "reduce": "-5"})", "97", FansAnalysisRows::Badge::Fall, "-3"},
        {R"({"short": "12-01", "fans": 100, "add": 3, "reduce": -3})", "100", FansAnalysisRows::Badge::None, ""},
        {R"({"short": "12-01", "add": 3})", FansAnalysisRows::kNoData, FansAnalysisRows::Badge::Rise, "+3"},
    };
    for (const Case& c : cases) {
        const ns::Value rows = FansAnalysisRows::fromDays(
            ns::Value::dictionary({{"data", ns::Value::array({json(c.entry)})}}));
        ASSERT_EQ(rows.size(), 1u) << c.entry;
        EXPECT_EQ(FansAnalysisRows::fansText(rows[0]), c.fans) << c.entry;
        EXPECT_EQ(FansAnalysisRows::growth(rows[0]).badge, c.badge) << c.entry;
        EXPECT_EQ(FansAnalysisRows::growth(rows[0]).text, c.badgeText) << c.entry;
        EXPECT_EQ(FansAnalysisRows::dateText("week", rows[0]), "    12-01");
    }
    // A "data" that is a dictionary instead of a list yields no rows.
    EXPECT_EQ(FansAnalysisRows::fromDays(json(R"({"data": {"a": 1}})")).size(), 0u);
}

TEST(FansAnalysisRows, TodayShowsOneRowPerHourBegun) {
    struct Case {
        const char* period;
        int rows;
        int hour;
        int shown;
    };
    // At 9 o'clock ten hours have begun, 0 to 9, so nine rows still give 10. No rows give 0 even
    // for "today", and the other periods ignore the hour.
    for (const Case& c : {Case{"today", 10, 9, 10}, Case{"today", 9, 9, 10}, Case{"today", 0, 9, 0},
                          Case{"yesterday", 24, 9, 24}, Case{"week", 15, 0, 15}})
        EXPECT_EQ(FansAnalysisRows::rowCount(c.period, c.rows, c.hour), c.shown) << c.period << " " << c.rows;
}
