/*
 * Checks the grouped output for three locales, with a formatter made afresh for each case.
 */
#include "foundation/NumberFormatter.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFormatter, GroupsDigitsAsTheLocaleDoes) {
    struct Case {
        const char* locale;
        std::int64_t number;
        const char* text;
    };
    // Grouping starts with the fourth digit: 999 stays whole and 1000 is split.
    const Case cases[] = {
        {"en_US", 0, "0"},          {"en_US", 999, "999"},          {"en_US", 1000, "1,000"},
        {"en_US", 1234567, "1,234,567"}, {"en_US", -12345, "-12,345"}, {"de_DE", 12345, "12.345"},
        {"zh_CN", 20481, "20,481"},
    };
    for (const auto& c : cases) EXPECT_EQ(ns::NumberFormatter(c.locale).format(c.number), c.text) << c.locale;
}

}  // namespace
