/*
 * Checks that a text view's frame follows its text when it is built or refitted, and stays put
 * when the text or font is merely set.
 */
#include "Share_View/MyTextView.h"

#include <gtest/gtest.h>

#include <limits>

#include "graphics/Text.h"

namespace {

// A height no text here reaches, so the width alone forces wrapping.
constexpr double kUnbounded = std::numeric_limits<float>::max();
const gfx::Font kFont = gfx::Font::fontWithName_size("Arial", 14);

TEST(MyTextView, TakesTheSizeItsTextNeedsInsideTheBound) {
    const MyTextView empty("", kFont, {10, 20, 280, kUnbounded});
    EXPECT_EQ(empty.frame(), gfx::Rect(10, 20, 0, 0));

    const MyTextView shortText("你好 Tom", kFont, {10, 20, 280, kUnbounded});
    EXPECT_EQ(shortText.frame().origin, gfx::Point(10, 20));
    EXPECT_EQ(shortText.frame().size, gfx::measureText("你好 Tom", kFont));
    EXPECT_LT(shortText.frame().width(), 280);

    const std::string post = "今天天气很好 we walked along the river and talked about everything under the sun";
    MyTextView wrapped(post, kFont, {10, 20, 200, kUnbounded});
    EXPECT_LE(wrapped.frame().width(), 200);
    // Exceeding twice the height of the short text shows the post was wrapped at 200 points, not
    // kept on one line.
    EXPECT_GT(wrapped.frame().height(), 2 * shortText.frame().height());

    // Later changes keep the measured frame.
    const gfx::Rect before = wrapped.frame();
    // A much shorter text and a larger font would both measure differently, so an unwanted refit
    // would show.
    wrapped.setText("短");
    wrapped.setFont(gfx::Font::systemFontOfSize(30));
    EXPECT_EQ(wrapped.frame(), before);
}

TEST(MyTextView, AnExistingViewCanBeRefittedToANewText) {
    MyTextView view("", kFont, {0, 0, 280, kUnbounded});
    const std::string post = "今天天气很好 we walked along the river and talked about everything under the sun";
    const gfx::Rect fitted = view.getTextRect_Font_constrainedToFrame(post, kFont, {10, 20, 200, kUnbounded});

    EXPECT_EQ(fitted, MyTextView(post, kFont, {10, 20, 200, kUnbounded}).frame());
    EXPECT_EQ(view.frame(), fitted);
    EXPECT_EQ(view.text(), post);
    // Empty text shrinks the view to nothing yet still moves it to (5, 6).
    EXPECT_EQ(view.getTextRect_Font_constrainedToFrame("", kFont, {5, 6, 200, kUnbounded}), gfx::Rect(5, 6, 0, 0));
}

}  // namespace
