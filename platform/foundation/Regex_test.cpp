/*
 * Checks matching, replacement and refusal of bad patterns on short texts. The sample texts mix
 * emoji, Chinese and ASCII, so UTF-16 positions and byte offsets differ and a mix-up of the two
 * would show.
 */
#include "foundation/Regex.h"

#include <gtest/gtest.h>

using ns::Regex;
using ns::TextRange;

TEST(Regex, GroupsWithRangesInUnitsAndBytes) {
    const auto re = Regex::make(R"((https?)://([\w.]+)(:\d+)?)", {.caseInsensitive = true});
    ASSERT_TRUE(re);
    const std::string text = "😀看 HTTP://t.cn/x 和 https://weibo.com:8080/p";
    const auto all = re->allMatches(text);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].text(), "HTTP://t.cn");
    EXPECT_EQ(all[0].whole().range, (TextRange{4, 11}));
    EXPECT_EQ(all[0].whole().byteOffset, 8u);  // 4 bytes of emoji, 3 of 看, a blank
    EXPECT_EQ(all[0].groups[1].text, "HTTP");
    EXPECT_EQ(all[0].groups[2].text, "t.cn");
    EXPECT_FALSE(all[0].groups[3].matched);
    EXPECT_EQ(all[1].groups[3].text, ":8080");
    EXPECT_EQ(all[1].whole().range.location, 20u);
    EXPECT_EQ(text.substr(all[1].whole().byteOffset, all[1].whole().byteLength), "https://weibo.com:8080");

    const auto second = re->firstMatch(text, 5);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(), "https://weibo.com:8080");
    // The last match starts at 20, so a search from 21 finds nothing.
    EXPECT_FALSE(re->firstMatch(text, 21));
    EXPECT_FALSE(re->firstMatch(text, 1000));
    EXPECT_TRUE(re->allMatches("no links here").empty());
}

TEST(Regex, WholeTextMatchAndReplace) {
    const auto email = Regex::make(R"([A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,4})", {.caseInsensitive = true});
    ASSERT_TRUE(email);
    EXPECT_TRUE(email->matches("someone@example.com"));
    // A search would find the address inside this text, but the leading "mail " keeps the whole
    // from matching.
    EXPECT_FALSE(email->matches("mail someone@example.com"));

    const auto mention = Regex::make(R"(@([\p{L}\p{N}_-]+))");
    ASSERT_TRUE(mention);
    EXPECT_EQ(mention->replaceAll("回复@小明: 好 @li_lei", "[$1]"), "回复[小明]: 好 [li_lei]");
    EXPECT_EQ(mention->replaceAll("none", "x"), "none");
    // The C++ literal is \$1, whose backslash makes the dollar sign literal.
    EXPECT_EQ(mention->replaceAll("@a", "\\$1"), "$1");
    // The pattern has one group, so $7 names a missing one.
    EXPECT_EQ(mention->replaceAll("@a", "$7"), std::nullopt);
}

TEST(Regex, BadPatternGivesAnError) {
    for (const char* pattern : {"(", "[a-", "*x", "a{2,1}", "\\"}) {
        std::string error;
        EXPECT_FALSE(Regex::make(pattern, {}, &error)) << pattern;
        EXPECT_FALSE(error.empty());
    }
}
