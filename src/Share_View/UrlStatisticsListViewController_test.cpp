/*
 * Checks the static functions behind the short-URL screens on replies parsed from literal JSON, so
 * no screen or request is needed. Each test gives well-formed replies first and then ones that
 * lack the expected shape.
 */
#include "Share_View/UrlStatisticsListViewController.h"

#include <gtest/gtest.h>

#include "Share_View/ResultOfUrlAnalyseViewController.h"
#include "foundation/Json.h"

namespace {

// Dereferences the parser's result at once, so the text must be valid JSON.
ns::Value json(const char* text) { return *ns::parseJson(text); }

}  // namespace

TEST(UrlStatistics, TheListIsTheHeaderThenTheReplysEntries) {
    const ns::Value header = ns::Value::dictionary({{"location", "来访地域"}, {"clicks", "点击数"}});
    const ns::Value three = UrlStatisticsListViewController::rowsOf(
        json(R"({"locations": [{"location": "北京", "clicks": "5"}, {"location": "上海", "clicks": 3},
                               {"location": "广东", "clicks": "1"}]})"),
        "locations", header);
    // The header and three entries. Index 2 is therefore the second entry, whose clicks are a JSON
    // number where the others are strings, and it must still read as text.
    ASSERT_EQ(three.size(), 4u);
    EXPECT_EQ(three[0], header);
    EXPECT_EQ(three[2]["clicks"].stringValue(), "3");
    // A missing list, a text in its place, a reply that is no dictionary and a list without
    // dictionaries each leave the header alone.
    for (const char* reply : {R"({})", R"({"locations": "x"})", R"([1, 2])", R"({"locations": [1, "a", null]})"})
        EXPECT_EQ(UrlStatisticsListViewController::rowsOf(json(reply), "locations", header).size(), 1u) << reply;

    const gfx::Color expected[] = {gfx::Color::rgb255(222, 234, 237), gfx::Color::rgb255(250, 250, 250),
                                   gfx::Color::white(), gfx::Color::rgb255(250, 250, 250)};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(UrlStatisticsListViewController::rowColour(row), expected[row]) << row;
}

TEST(UrlStatistics, ACountFollowsItsCaptionOrSaysThereIsNoData) {
    // The number given is the count of spaces between caption and figure, here 28 before "12".
    EXPECT_EQ(ResultOfUrlAnalyseViewController::countText("  总点击数:", 28, json(R"({"urls": [{"clicks": 12}]})"),
                                                          "clicks"),
              "  总点击数:" + std::string(28, ' ') + "12");
    EXPECT_EQ(ResultOfUrlAnalyseViewController::countText("  提到的微博数:", 21,
                                                          json(R"({"urls": [{"share_counts": "7"}]})"), "share_counts"),
              "  提到的微博数:" + std::string(21, ' ') + "7");
    // An empty list, no list, a dictionary where the count should be and an array as the reply all
    // end in the no-data text, after the same spaces.
    for (const char* reply : {R"({"urls": []})", R"({})", R"({"urls": [{"clicks": {}}]})", R"([])"})
        EXPECT_EQ(ResultOfUrlAnalyseViewController::countText("  总点击数:", 28, json(reply), "clicks"),
                  "  总点击数:" + std::string(28, ' ') + UrlAnalysisScreen::kNoData)
            << reply;
}
