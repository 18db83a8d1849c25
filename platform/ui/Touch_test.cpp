// Hit testing, touch routing through recognizers and controls, and scrolling by dragging.
#include <gtest/gtest.h>

#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using ui::testing::tapAt;

// The button's actions hold a reference to this struct, so it has to be alive whenever that button
// gets a touch.
struct Counts {
    int down = 0, upInside = 0, cancel = 0;
};

std::shared_ptr<ui::Button> countingButton(const gfx::Rect& frame, Counts& counts) {
    auto button = std::make_shared<ui::Button>(frame);
    button->addTarget([&counts](ui::Control&) { ++counts.down; }, ui::ControlEventTouchDown);
    button->addTarget([&counts](ui::Control&) { ++counts.upInside; }, ui::ControlEventTouchUpInside);
    button->addTarget([&counts](ui::Control&) { ++counts.cancel; }, ui::ControlEventTouchCancel);
    return button;
}

TEST(TouchRouting, HitTestingSkipsHiddenTransparentAndNonInteractiveViews) {
    auto window = ui::testing::startApplication();
    // The container sits 100 points down, so the button at (10, 10) inside it covers window points
    // (10, 110) to (110, 160), and a tap at (60, 135) lands on its centre.
    auto container = std::make_shared<ui::View>(gfx::Rect(0, 100, 320, 200));
    window->addSubview(container);
    Counts counts;
    auto button = countingButton(gfx::Rect(10, 10, 100, 50), counts);
    container->addSubview(button);
    auto label = std::make_shared<ui::Label>(gfx::Rect(10, 10, 100, 50));  // over the button, takes no touches
    container->addSubview(label);
    auto hidden = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 200));
    hidden->setHidden(true);
    container->addSubview(hidden);
    // At alpha 0 this view falls under the 0.01 limit of hitTest, so it takes nothing although it
    // covers the whole container in front of the button.
    auto clear = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 200));
    clear->setAlpha(0);
    container->addSubview(clear);
    // In window points this view spans y 350 to 400, which holds the tap at (20, 370). The
    // container ends at y 300 and refuses the point before it asks its subviews, so the window
    // itself is hit.
    auto outside = std::make_shared<ui::View>(gfx::Rect(0, 250, 50, 50));  // beyond the container's bounds
    container->addSubview(outside);

    EXPECT_EQ(tapAt(*window, {60, 135}), button.get());
    EXPECT_EQ(counts.down, 1);
    EXPECT_EQ(counts.upInside, 1);
    EXPECT_EQ(tapAt(*window, {20, 370}), window.get());

    // Added after the button, the label lies in front of it. Once interactive it takes the tap,
    // and the button's count stays at 1.
    label->setUserInteractionEnabled(true);
    EXPECT_EQ(tapAt(*window, {60, 135}), label.get());
    EXPECT_EQ(counts.upInside, 1);

    // Scaled about its centre, the container's corner moves.
    label->setUserInteractionEnabled(false);
    // The centre stays at (160, 200) while the half size shrinks from 160 x 100 to 80 x 50, which
    // puts the corner at (80, 150).
    container->setTransform(gfx::AffineTransform::scale(0.5, 0.5));
    EXPECT_EQ(container->convertPoint({0, 0}, nullptr), (gfx::Point{80, 150}));
    // Undoing the scale takes (90, 160) to (-70, -40) from the centre, then (-140, -80), then (20,
    // 20) in the container, which is inside the button.
    EXPECT_EQ(tapAt(*window, {90, 160}), button.get());
}

TEST(TouchRouting, ControlsKeepTheirTapsFromRecognizersAbove) {
    auto window = ui::testing::startApplication();
    auto container = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 480));
    window->addSubview(container);
    Counts counts;
    auto button = countingButton(gfx::Rect(10, 10, 100, 50), counts);
    container->addSubview(button);
    int taps = 0;
    auto tapRecognizer = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer& r) {
        if (r.state() == ui::GestureState::Ended) ++taps;
    });
    container->addGestureRecognizer(tapRecognizer);

    tapAt(*window, {50, 30});
    EXPECT_EQ(counts.upInside, 1);
    EXPECT_EQ(taps, 0);
    // A tap on the bare container shows that the recognizer does work, so the zero above comes
    // from the button keeping its tap.
    tapAt(*window, {200, 300});
    EXPECT_EQ(taps, 1);

    // A recognizer on the control's own view does take the tap and cancels the control's touch.
    auto own = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; });
    button->addGestureRecognizer(own);
    tapAt(*window, {50, 30});
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(counts.upInside, 1);
    EXPECT_EQ(counts.cancel, 1);
}

// Writes the delegate calls down as words in the order they come, so one comparison checks both
// which calls were made and their sequence. The deceleration flag becomes part of the word.
class DragLog : public ui::ScrollViewDelegate {
public:
    std::vector<std::string> events;
    void scrollViewWillBeginDragging(ui::ScrollView&) override { events.push_back("begin"); }
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "end+decelerate" : "end");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { events.push_back("stopped"); }
};

TEST(TouchRouting, DraggingScrollsAndCancelsTheTouchedButton) {
    auto window = ui::testing::startApplication();
    auto scroll = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, 320, 400));
    scroll->setContentSize({320, 1000});
    auto log = std::make_shared<DragLog>();
    scroll->setDelegate(log);
    window->addSubview(scroll);
    Counts counts;
    auto button = countingButton(gfx::Rect(0, 150, 320, 100), counts);
    scroll->addSubview(button);

    // The finger goes down on the button and moves up 120 points, which raises the offset by 120.
    // That is well inside the range of 0 to 600 (1000 of content less 400 shown), so the drag ends
    // with no settling.
    ui::testing::drag(*button, 0, -120);
    EXPECT_EQ(counts.down, 1);
    EXPECT_EQ(counts.cancel, 1);
    EXPECT_EQ(counts.upInside, 0);
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 120}));
    EXPECT_EQ(log->events, (std::vector<std::string>{"begin", "end"}));

    // Pulled past the top, it springs back to rest in run-loop time.
    log->events.clear();
    scroll->setContentOffset({0, 0});
    // Pulling down from offset 0 goes past the top. The offset already reads as its resting value
    // while the view still counts as decelerating; "stopped" is logged only once the settle time
    // has been advanced.
    ui::testing::drag(*scroll, 0, 100);
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 0}));
    EXPECT_TRUE(scroll->isDecelerating());
    ui::testing::advance(ui::ScrollView::kSettleDuration);
    EXPECT_EQ(log->events, (std::vector<std::string>{"begin", "end+decelerate", "stopped"}));

    // Paging settles on the nearest page.
    scroll->pagingEnabled = true;
    // A page is as high as the view, 400 points. Dragging 250 passes the half-way mark of 200, so
    // the nearest page is the second, at 400.
    ui::testing::drag(*scroll, 0, -250);
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 400}));
}

// Content that grows above what is shown moves the offset by as much; the finger holding it carries on from there
// rather than snapping back to where the drag began.
TEST(TouchRouting, ADragCarriesOnFromWhereItsOwnerMovedTheContent) {
    auto window = ui::testing::startApplication();
    auto scroll = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, 320, 400));
    scroll->setContentSize({320, 2000});
    scroll->setContentOffset({0, 500});
    window->addSubview(scroll);
    window->touchDown(0, {160, 200});
    // Five moves from y 200 to 150 add 50 points to the starting offset: 500 + 50 = 550.
    for (int y = 190; y >= 150; y -= 10) window->touchMove(0, {160, static_cast<double>(y)});
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 550}));
    // Stands for 30 points of content added above while the finger is still down.
    scroll->setContentOffset({0, 580});
    // Another 50 points of travel must add to the new offset: 580 + 50 = 630. Measured from the
    // start of the drag, the 100 points in all would give 600 instead.
    for (int y = 140; y >= 100; y -= 10) window->touchMove(0, {160, static_cast<double>(y)});
    window->touchUp(0, {160, 100});
    ui::testing::settle();
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 630}));
}

TEST(TouchRouting, ScrollIndicatorsShowWhileDraggingAndGoAMomentAfter) {
    auto window = ui::testing::startApplication();
    auto scroll = std::make_shared<ui::ScrollView>(gfx::Rect(0, 0, 320, 400));
    scroll->setBackgroundColor(gfx::Color::white());
    scroll->setContentSize({320, 1600});
    window->addSubview(scroll);
    ui::testing::settle();
    EXPECT_FALSE(scroll->areScrollIndicatorsShown());
    // A quarter of the content is in sight: the bar is a quarter of the track, at its top.
    const gfx::Rect atTop = scroll->verticalScrollIndicatorRect();
    // The track is the height of 400 less 2 points at each end, so 396, and a quarter of that is
    // 99.
    EXPECT_NEAR(atTop.height(), 396 / 4.0, 1e-9);
    EXPECT_EQ(atTop.minY(), 2);
    // The content is just as wide as the view, so there is nothing to scroll sideways and no bar.
    EXPECT_TRUE(scroll->horizontalScrollIndicatorRect().isEmpty());

    // Renders the window anew on each call, at one pixel to the point, so window points serve as
    // pixel positions. The scroll view is white, and a red value below 0.8 means that something
    // darker was painted there.
    auto darkAt = [&](gfx::Point p) {
        auto image = ui::renderToImage(*window, 1);
        return image->pixelAt(static_cast<int>(p.x), static_cast<int>(p.y)).r < 0.8;
    };
    // Half way through a drag the bar stands further down, drawn over the content.
    window->touchDown(0, {160, 300});
    for (int y = 290; y >= 0; y -= 10) window->touchMove(0, {160, static_cast<double>(y)});
    ui::testing::settle();
    // Settling with the finger still down must not hide the bars, and the checks below mean
    // nothing without them, hence the assertion that stops the test.
    ASSERT_TRUE(scroll->areScrollIndicatorsShown());
    const gfx::Rect moved = scroll->verticalScrollIndicatorRect();
    const double offset = scroll->contentOffset().y;
    // The bar's rectangle is in content coordinates, so the offset is taken off to get its place
    // on screen. It travels the track left over by its own height while the offset goes from 0 to
    // 1200 (1600 - 400): at offset 300 it stands at 2 + 297 * 300 / 1200 = 76.25.
    EXPECT_NEAR(moved.minY() - offset, 2 + (396 - moved.height()) * offset / 1200, 1e-9);
    EXPECT_TRUE(darkAt({moved.midX(), moved.midY() - offset}));
    // The end of the track is still light, so the dark pixel above belongs to the bar and not to
    // the whole edge.
    EXPECT_FALSE(darkAt({moved.midX(), 398}));

    window->touchUp(0, {160, 0});
    ui::testing::settle();
    // Lifting the finger does not hide the bars by itself; they go once the linger time has
    // passed.
    EXPECT_TRUE(scroll->areScrollIndicatorsShown());
    ui::testing::advance(ui::ScrollView::kIndicatorLinger);
    EXPECT_FALSE(scroll->areScrollIndicatorsShown());
    EXPECT_FALSE(darkAt({moved.midX(), moved.midY() - offset}));

    // Switched off, or asked to flash.
    scroll->flashScrollIndicators();
    EXPECT_TRUE(scroll->areScrollIndicatorsShown());
    // Switching the bar off empties its rectangle at once, even while a flash is showing the
    // indicators.
    scroll->showsVerticalScrollIndicator = false;
    EXPECT_TRUE(scroll->verticalScrollIndicatorRect().isEmpty());
}

// Remembers whether a touch is down on it.
struct TouchedView : ui::View {
    using ui::View::View;
    bool down = false;
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override { down = true; }
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override { down = false; }
    // A recognizer that takes the touch away clears the flag just as a lift does, which lets the
    // test see when the view loses its touch.
    void touchesCancelled(const ui::TouchSet&, const ui::Event&) override { down = false; }
};

TEST(TouchRouting, LongPressAndSwipeRecognizeInVirtualTime) {
    auto window = ui::testing::startApplication();
    auto view = std::make_shared<TouchedView>(gfx::Rect(0, 0, 320, 480));
    window->addSubview(view);
    std::vector<ui::GestureState> states;
    std::vector<bool> viewTouched;
    // Both vectors grow in the same call, so entry n of one tells whether the view still had its
    // touch at state n of the other.
    view->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([&](ui::GestureRecognizer& r) {
        states.push_back(r.state());
        viewTouched.push_back(view->down);
    }));
    int swipes = 0;
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([&](ui::GestureRecognizer&) { ++swipes; });
    swipe->direction = ui::SwipeLeft;
    view->addGestureRecognizer(swipe);

    // Holding for 0.4 seconds is too short and must not call the action at all; 0.6 is long enough
    // for one beginning and one end.
    ui::testing::longPress(*view, 0.4);
    EXPECT_TRUE(states.empty());
    ui::testing::longPress(*view, 0.6);
    EXPECT_EQ(states, (std::vector<ui::GestureState>{ui::GestureState::Began, ui::GestureState::Ended}));
    // The view loses the touch only after the action that began the press has seen it.
    EXPECT_EQ(viewTouched, (std::vector<bool>{true, false}));
    EXPECT_FALSE(view->down);
    // The same distance to the right is ignored because the recognizer asks for a swipe to the
    // left.
    ui::testing::drag(*view, 100, 0);
    EXPECT_EQ(swipes, 0);
    ui::testing::drag(*view, -100, 0);
    EXPECT_EQ(swipes, 1);
}

}  // namespace
