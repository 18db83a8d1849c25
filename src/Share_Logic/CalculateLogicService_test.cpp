/*
 * Checks the post length rule with a table of short texts and then at the limit of 140.
 */
#include "Share_Logic/CalculateLogicService.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* label;
    std::string text;
    int count;
};

TEST(CalculateLogicService, CountsHalvesOnceAndWideUnitsWhole) {
    // "你好 ab" has one blank and two letters, (3 + 1) / 2 = 2, plus two wide units, giving 4. The
    // emoji is one character but two UTF-16 units, so it counts 2. The full-width space is not a
    // blank here and counts as a wide unit.
    const Case cases[] = {
        {"empty", "", 0},
        {"three spaces", "   ", 0},
        {"tab space tab", "\t \t", 0},
        {"one letter", "a", 1},
        {"two letters", "ab", 1},
        {"three letters", "abc", 2},
        {"letters around a blank", "a b", 2},
        {"Chinese", "你好", 2},
        {"Chinese, blank and letters", "你好 ab", 4},
        {"blank before Chinese", " 你", 2},
        {"two line feeds", "\n\n", 1},
        {"topic and word", "#话题# hello", 6},
        {"emoji outside the basic plane", "\xF0\x9F\x98\x80", 2},
        {"full-width space", "\xE3\x80\x80", 1},
        {"accented letter", "\xC3\xA9", 1},
        {"link", "http://t.cn/abc", 8},
        {"280 letters", std::string(280, 'x'), 140},
        {"281 letters", std::string(281, 'x'), 141},
    };
    for (const auto& c : cases) EXPECT_EQ(CalculateLogicService::CountWord(c.text), c.count) << c.label;

    // One letter after 140 wide characters adds a half, which rounds up to a whole: 141.
    std::string chinese;
    for (int i = 0; i < 140; ++i) chinese += "字";
    EXPECT_EQ(CalculateLogicService::CountWord(chinese), 140);
    EXPECT_EQ(CalculateLogicService::CountWord(chinese + "a"), 141);
}

}  // namespace
