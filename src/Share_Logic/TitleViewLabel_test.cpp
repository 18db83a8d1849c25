/*
 * Checks the label's frame against length(), and that a long title's width stays within 320
 * points.
 */
#include "Share_Logic/TitleViewLabel.h"

#include <gtest/gtest.h>

TEST(TitleViewLabel, AsWideAsTheTitleMeasuresAndThirtyHigh) {
    TitleViewLabel label("注册帐户");
    EXPECT_EQ(label.frame().size.height, 30);
    EXPECT_EQ(label.frame().size.width, TitleViewLabel::length("注册帐户"));
    EXPECT_GT(label.frame().size.width, 60);
    EXPECT_EQ(TitleViewLabel("").frame().size.width, 0);
    EXPECT_EQ(label.font().pointSize(), 20);
}

// Each 200-letter word would need letters no wider than 1.6 points to fit 320, so the break at the
// space alone is not enough.
TEST(TitleViewLabel, ALongTitleWrapsAtTheScreenWidth) {
    const std::string longTitle(200, 'w');
    EXPECT_LE(TitleViewLabel::length(longTitle + " " + longTitle), 320);
}
