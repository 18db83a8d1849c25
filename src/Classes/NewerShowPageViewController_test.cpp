/*
 * Checks the guide through its public accessors, without a person swiping or tapping. loadedGuide
 * makes a controller with its views built, the first test moves the scroll offset by hand and
 * compares the dots after each move, and the second looks at where the closing button sits. Both
 * start a fresh application before they create the guide.
 */
#include "Classes/NewerShowPageViewController.h"

#include <gtest/gtest.h>

#include "Share_View/CustomUIPageControl.h"
#include "graphics/NamedImages.h"
#include "ui/testing/Driver.h"

namespace {

std::shared_ptr<NewerShowPageViewController> loadedGuide() {
    auto guide = std::make_shared<NewerShowPageViewController>();
    // Asking for the view is what makes the controller load it, and with it the pictures, the
    // scroll view and the dots the tests read.
    guide->view();
    return guide;
}

// The page numbers on the dots: the big one carries its number, the small ones nothing; each dot stands whole
// in the control, on one middle line, clear of the others.
void expectDots(const CustomUIPageControl& dots, int current) {
    // A wrong count ends the helper here, before the loop indexes three dots.
    ASSERT_EQ(dots.dots().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& dot = *dots.dots()[i];
        const bool big = i == current;
        EXPECT_EQ(dot.frame().width(), big ? 18 : 6) << i;
        EXPECT_EQ(dot.image(), gfx::imageNamed(big ? "20_12.png" : "20_11.png")) << i;
        EXPECT_EQ(dot.subviews().size(), big ? 1u : 0u) << i;
        EXPECT_EQ(dots.bounds().intersection(dot.frame()), dot.frame()) << i;
        EXPECT_EQ(dot.frame().midY(), dots.bounds().midY()) << i;
        // Comparing with the earlier dots only covers each pair once and never a dot with itself.
        for (int j = 0; j < i; ++j) EXPECT_FALSE(dot.frame().intersects(dots.dots()[j]->frame())) << j << " and " << i;
    }
    EXPECT_EQ(dots.numberLabel()->text(), std::to_string(current + 1));
}

}  // namespace

TEST(NewerShowPage, ThreePagesWithTheNumberedDotFollowingTheScroll) {
    ui::testing::startApplication();
    auto guide = loadedGuide();
    ASSERT_EQ(guide->showImageDic.size(), 3u);
    // Three pages of 320 each.
    EXPECT_EQ(guide->pages()->contentSize().width, 960);
    expectDots(*guide->myPageCT(), 0);
    // 479 and 480 lie on either side of the halfway point between the second and third page, and
    // 159 lies just short of the one between the first and second. The list also goes backwards,
    // so a dot that grew has to shrink again.
    const struct {
        double offset;
        int page;
    } cases[] = {{320, 1}, {479, 1}, {480, 2}, {640, 2}, {159, 0}, {0, 0}};
    for (const auto& c : cases) {
        guide->pages()->setContentOffset({c.offset, 0});
        EXPECT_EQ(guide->myPageCT()->currentPage(), c.page) << c.offset;
        expectDots(*guide->myPageCT(), c.page);
    }
    ui::testing::snapshot(*guide->view(), "guide-first-page");
}

TEST(NewerShowPage, OnlyTheLastPagesHotAreaCloses) {
    ui::testing::startApplication();
    auto guide = loadedGuide();
    const auto& hot = guide->hiddenButton();
    ASSERT_TRUE(hot);
    // The frame is relative to the picture that holds the button, so x = 44 means 684 in the
    // scrolled content.
    EXPECT_EQ(hot->frame(), (gfx::Rect{44, 372, 229, 37}));
    // It lies on the third picture: pages one and two have nothing to tap.
    EXPECT_EQ(hot->superview()->frame().origin.x, 640);
    EXPECT_TRUE(hot->superview()->isUserInteractionEnabled());
    for (const auto& page : guide->pages()->subviews())
        if (page != hot->superview()) {
            EXPECT_TRUE(page->subviews().empty());
        }
}
