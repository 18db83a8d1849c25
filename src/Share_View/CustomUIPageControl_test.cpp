/*
 * Builds the page control twice, once per order of setting its two pictures, and compares the
 * middle dot with the picture it had before either was set. With one picture the dot must look and
 * measure as before; with both, the pictures take over.
 */
#include "Share_View/CustomUIPageControl.h"

#include <gtest/gtest.h>

#include "graphics/NamedImages.h"
#include "ui/testing/Driver.h"

TEST(CustomUIPageControl, KeepsPlainDotsUntilBothPicturesAreSetInEitherOrder) {
    ui::testing::startApplication();
    const auto normal = gfx::imageNamed("20_11.png"), highlighted = gfx::imageNamed("20_12.png");
    for (const bool normalFirst : {true, false}) {
        CustomUIPageControl dots({0, 420, 320, 30});
        dots.setNumberOfPages(3);
        dots.setCurrentPage(1);
        // Taken before any picture is set, so the check after the first setter has something to
        // compare with.
        const auto plain = dots.dots()[1]->image();
        if (normalFirst)
            dots.setImagePageStateNormal(normal);
        else
            dots.setImagePageStateHighlighted(highlighted);
        EXPECT_EQ(dots.dots()[1]->image(), plain);
        EXPECT_EQ(dots.dots()[1]->frame().width(), ui::PageControl::kDotSize);
        if (normalFirst)
            dots.setImagePageStateHighlighted(highlighted);
        else
            dots.setImagePageStateNormal(normal);
        EXPECT_EQ(dots.imagePageStateNormal(), normal);
        EXPECT_EQ(dots.imagePageStateHighlighted(), highlighted);
        EXPECT_EQ(dots.dots()[1]->image(), highlighted);
        // The current dot grows to 18 by 18 and carries the label, whose text is the index plus
        // one: 1 gives "2".
        EXPECT_EQ(dots.dots()[1]->frame().size, (gfx::Size{18, 18}));
        EXPECT_EQ(dots.numberLabel()->superview().get(), dots.dots()[1].get());
        EXPECT_EQ(dots.numberLabel()->text(), "2");
        EXPECT_EQ(dots.dots()[0]->image(), normal);
        EXPECT_EQ(dots.dots()[0]->frame().width(), 6);
    }
}
