// Activity indicators, page controls and progress views.
#include <gtest/gtest.h>

#include "ui/ActivityIndicatorView.h"
#include "ui/PageControl.h"
#include "ui/ProgressView.h"
#include "ui/Renderer.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

TEST(Indicators, ActivityIndicatorShowsWhileAnimatingAndTurnsWithTime) {
    auto window = ui::testing::startApplication();
    window->setBackgroundColor(gfx::Color::white());
    // The frame is given no size; the Gray style is expected to bring its own 20 by 20.
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(gfx::Rect(100, 100, 0, 0),
                                                               ui::ActivityIndicatorViewStyle::Gray);
    window->addSubview(spinner);
    EXPECT_EQ(spinner->frame(), gfx::Rect(100, 100, 20, 20));
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_FALSE(spinner->isAnimating());

    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(ui::testing::isShown(*spinner));
    const int first = spinner->leadingSpoke();
    ui::testing::advance(ui::ActivityIndicatorView::kTurnDuration / 4);
    // A quarter of a turn moves the leading spoke on by three, and the remainder wraps it past the
    // last spoke.
    EXPECT_EQ(spinner->leadingSpoke(), (first + 3) % ui::ActivityIndicatorView::kSpokes);

    // Gray spokes on the white window, only inside the wheel.
    auto image = ui::renderToImage(*window, 1);
    // The window is white, so a red component below 0.9 means that something darker was drawn
    // there.
    auto gray = [&](int x, int y) { return image->pixelAt(x, y).r < 0.9; };
    bool anyGray = false;
    for (int y = 100; y < 120; ++y)
        for (int x = 100; x < 120; ++x) anyGray = anyGray || gray(x, y);
    EXPECT_TRUE(anyGray);
    // The wheel ends at x = 120, so this point lies ten points to its right.
    EXPECT_FALSE(gray(130, 110));

    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    // Clearing the flag shows a spinner that has already stopped, without starting it again.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());

    // A larger style keeps the wheel's centre.
    spinner->setStyle(ui::ActivityIndicatorViewStyle::WhiteLarge);
    // The centre stays at (110, 110): 110 - 37 / 2 = 91.5 on both axes.
    EXPECT_EQ(spinner->frame(), gfx::Rect(91.5, 91.5, 37, 37));
}

// The guide's page control: pictures of its own on the dots, the current one larger and numbered.
class NumberedPageControl : public ui::PageControl {
public:
    using ui::PageControl::PageControl;
    // Two separate pictures, so the checks can tell by identity which one a dot carries.
    gfx::Image::Ptr normal = gfx::Image::blank(6, 6), highlighted = gfx::Image::blank(18, 18);

    void setCurrentPage(int page) override {
        // The base class goes first because it sets the dots' own pictures, which would otherwise
        // replace these. It also limits the page, so the loop compares with currentPage() and not
        // with the argument. The subviews must be the dots, in page order.
        ui::PageControl::setCurrentPage(page);
        for (std::size_t i = 0; i < subviews().size(); ++i) {
            auto dot = std::dynamic_pointer_cast<ui::ImageView>(subviews()[i]);
            const bool current = static_cast<int>(i) == currentPage();
            dot->setImage(current ? highlighted : normal);
            // The origin is kept, so a dot that becomes current grows to the right and downwards.
            dot->setFrame(gfx::Rect(dot->frame().origin, current ? gfx::Size{18, 18} : gfx::Size{6, 6}));
        }
    }
};

// Follows one control through layout, taps, a page out of range, deferred display and hiding, each
// step starting from the page the last one left. The subclass is then checked on a control of its
// own.
TEST(Indicators, PageControlDotsFollowThePageAndTapsStepOnePage) {
    auto window = ui::testing::startApplication();
    auto pages = std::make_shared<ui::PageControl>(gfx::Rect(0, 420, 320, 30));
    int changes = 0;
    pages->addTarget([&](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
    pages->setNumberOfPages(3);
    window->addSubview(pages);
    ASSERT_EQ(pages->subviews().size(), 3u);
    // Centred in the control, the current one bright.
    const gfx::Rect first = pages->dots()[0]->frame(), last = pages->dots()[2]->frame();
    // The two edges add up to the control's width of 320 only when the gaps left and right of the
    // dots are equal.
    EXPECT_DOUBLE_EQ(first.minX() + last.maxX(), 320);
    EXPECT_DOUBLE_EQ(first.midY(), 15);
    // The current dot has a picture of its own, while the other dots share one.
    EXPECT_NE(pages->dots()[0]->image(), pages->dots()[1]->image());
    EXPECT_EQ(pages->dots()[1]->image(), pages->dots()[2]->image());

    // A tap right of the current dot goes on a page, left goes back; the ends stop it.
    ui::testing::tapAt(*window, {300, 435});
    EXPECT_EQ(pages->currentPage(), 1);
    ui::testing::tapAt(*window, {300, 435});
    // Page 2 is the last of three, so this tap changes nothing and is not reported: three taps,
    // two changes.
    ui::testing::tapAt(*window, {300, 435});
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(changes, 2);
    ui::testing::tapAt(*window, {20, 435});
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_NE(pages->dots()[1]->image(), pages->dots()[0]->image());
    EXPECT_EQ(pages->dots()[0]->image(), pages->dots()[2]->image());
    // Setting a page past the end is limited to the last one, so 7 becomes 2.
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 2);

    // Deferred: the page changes at once, the dots when told.
    pages->defersCurrentPageDisplay = true;
    ui::testing::tapAt(*window, {20, 435});
    EXPECT_EQ(pages->currentPage(), 1);
    // Page 2 was current before the tap, and its dot stays bright until the update below.
    EXPECT_NE(pages->dots()[2]->image(), pages->dots()[0]->image());
    pages->updateCurrentPageDisplay();
    EXPECT_NE(pages->dots()[1]->image(), pages->dots()[0]->image());

    pages->setHidesForSinglePage(true);
    pages->setNumberOfPages(1);
    EXPECT_FALSE(ui::testing::isShown(*pages->dots()[0]));

    // A subclass dresses the dots after the control has set them.
    auto guide = std::make_shared<NumberedPageControl>(gfx::Rect(0, 0, 320, 30));
    guide->setNumberOfPages(3);
    // Reaches the override, which runs the base class and then puts its own pictures and sizes on
    // the dots.
    guide->setCurrentPage(1);
    EXPECT_EQ(guide->dots()[1]->image(), guide->highlighted);
    EXPECT_EQ(guide->dots()[1]->frame().size, (gfx::Size{18, 18}));
    EXPECT_EQ(guide->dots()[0]->image(), guide->normal);
}

TEST(Indicators, ProgressViewFillsFromTheLeft) {
    auto window = ui::testing::startApplication();
    auto bar = std::make_shared<ui::ProgressView>(gfx::Rect(10, 100, 200, 0), ui::ProgressViewStyle::Default);
    bar->setProgressTintColor(gfx::Color::red());
    bar->setTrackTintColor(gfx::Color::blue());
    window->addSubview(bar);
    // The height of 0 passed above is replaced by the bar's own.
    EXPECT_EQ(bar->frame().height(), 9);

    // Progress is limited to 1 at the top.
    bar->setProgress(1.7);
    EXPECT_EQ(bar->progress(), 1);
    bar->setProgress(0.25);
    auto image = ui::renderToImage(*window, 1);
    // A quarter of 200 points is 50, so the fill runs from x = 10 to x = 60: x = 40 lies in it,
    // and the two points below lie on the track.
    EXPECT_EQ(image->pixelAt(40, 104), gfx::Color::red());
    EXPECT_EQ(image->pixelAt(100, 104), gfx::Color::blue());
    EXPECT_EQ(image->pixelAt(200, 104), gfx::Color::blue());
}

}  // namespace
