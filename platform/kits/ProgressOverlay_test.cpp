/*
 * Checks the progress overlay over a navigation stack with one button: it must swallow taps while
 * up, let them through once hidden, and tell its delegate when hiding has ended. Each test builds
 * its own Screen and reads the outcome from the overlay and from two counters, the button's taps
 * and the delegate's hidden calls. Delays and fades are stepped through with advance(); the last
 * test waits on the main run loop instead, because its work runs on a worker thread.
 */
#include "kits/ProgressOverlay.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

using kit::ProgressOverlay;
using kit::ProgressOverlayMode;
using ui::testing::advance;
using ui::testing::settle;

struct HiddenCount : kit::ProgressOverlayDelegate {
    int hidden = 0;
    void hudWasHidden(ProgressOverlay&) override { ++hidden; }
};

// A navigation stack whose screen has one button, with an overlay over the navigation controller's view.
struct Screen {
    std::shared_ptr<ui::Window> window = ui::testing::startApplication();
    std::shared_ptr<ui::ViewController> page = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::NavigationController> navigation = std::make_shared<ui::NavigationController>(page);
    std::shared_ptr<ui::Button> button = std::make_shared<ui::Button>(gfx::Rect(100, 200, 120, 44));
    std::shared_ptr<ProgressOverlay> hud;
    // The overlay holds its delegate weakly, so this member is what keeps the counter alive.
    std::shared_ptr<HiddenCount> delegate = std::make_shared<HiddenCount>();
    int taps = 0;

    Screen() {
        window->setRootViewController(navigation);
        button->setTitle("刷新");
        // The handler keeps this Screen's address, so a Screen must stay where it was built,
        // neither copied nor moved.
        button->addTarget([this](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
        page->view()->addSubview(button);
        hud = ProgressOverlay::initWithView(*navigation->view());
        navigation->view()->addSubview(hud);
        hud->setDelegate(delegate);
        hud->setLabelText("获取新信息");
        hud->setDetailsLabelText("请稍后...");
        settle();
    }
};

TEST(ProgressOverlay, SwallowsTouchesWhileShownAndHidesAfterItsDelayInVirtualTime) {
    Screen screen;
    // The overlay is in place but still hidden, so this tap must reach the button; only then does
    // a missed tap later say something about the overlay.
    ui::testing::tap(*screen.button);
    EXPECT_EQ(screen.taps, 1);

    screen.hud->show(true);
    settle();
    ui::testing::tap(*screen.button);
    EXPECT_EQ(screen.taps, 1) << "the overlay takes the tap";

    screen.hud->hide(true, 2.0);
    // Counted from the hide call: at 1.9 s the delay still runs and touches are taken, at 2.0 s
    // isShowing() turns false and the fade starts, at 2.3 s the fade is over and the delegate is
    // told.
    advance(1.9);
    EXPECT_TRUE(screen.hud->isShowing());
    ui::testing::tap(*screen.button);
    EXPECT_EQ(screen.taps, 1);

    advance(0.1);
    EXPECT_FALSE(screen.hud->isShowing());
    EXPECT_EQ(screen.delegate->hidden, 0) << "told only once the fade is over";
    advance(ProgressOverlay::kFadeSeconds);
    EXPECT_EQ(screen.delegate->hidden, 1);
    EXPECT_TRUE(screen.hud->isHidden());
    ui::testing::tap(*screen.button);
    EXPECT_EQ(screen.taps, 2);
}

TEST(ProgressOverlay, ShowingAgainKeepsAStaleFadeOrDelayFromHidingIt) {
    Screen screen;
    screen.hud->removeFromSuperViewOnHide = true;
    screen.hud->show(false);
    screen.hud->hide(true, 1.0);
    screen.hud->show(false);  // the delayed hide is off
    // 1.5 s runs past the 1.0 s at which the first hide would have struck.
    advance(1.5);
    EXPECT_TRUE(screen.hud->isShowing());

    screen.hud->hide(true);
    // Only 0.1 s of the 0.3 s fade has passed when show() comes, so the fade's end is still due;
    // the 1.0 s that follows gives it time to arrive and be ignored.
    advance(0.1);
    screen.hud->show(true);  // shown again during the fade
    advance(1.0);
    EXPECT_TRUE(screen.hud->isShowing());
    EXPECT_EQ(screen.delegate->hidden, 0);

    screen.hud->hide(false);
    // Without animation hiding ends inside the call, so no time is advanced before this check.
    EXPECT_EQ(screen.delegate->hidden, 1);
    EXPECT_EQ(screen.hud->superview(), nullptr) << "removed from its superview when hidden";
}

TEST(ProgressOverlay, LaysOutASquareBoxWithItsTextsInTheMiddle) {
    Screen screen;
    auto& hud = *screen.hud;
    hud.setSquare(true);
    hud.show(false);
    settle();
    const gfx::Rect box = hud.boxRect();
    EXPECT_DOUBLE_EQ(box.width(), box.height());
    EXPECT_NEAR(box.midX(), hud.bounds().midX(), 0.5);
    EXPECT_NEAR(box.midY(), hud.bounds().midY(), 0.5);
    for (const char* text : {"获取新信息", "请稍后..."}) {
        ui::View* label = ui::testing::findByText(*screen.window, text);
        ASSERT_NE(label, nullptr) << text;
        const gfx::Rect frame = label->convertRect(label->bounds(), &hud);
        EXPECT_TRUE(box.contains({frame.midX(), frame.midY()})) << text;
    }

    ui::testing::snapshot(*screen.window, "progress_overlay_square");

    // Text mode drops the spinner, and a long text widens the box but stays inside the screen.
    hud.setSquare(false);
    const double withSpinner = hud.boxRect().height();
    hud.setMode(ProgressOverlayMode::Text);
    // There is no settle() between the change and this reading, so boxRect() has to follow a new
    // mode or text at once.
    EXPECT_LT(hud.boxRect().height(), withSpinner);
    hud.setLabelText(std::string(200, 'W'));
    EXPECT_LE(hud.boxRect().width(), hud.bounds().width());

    // A custom view (a picture) stands where the spinner was.
    auto check = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 37, 37));
    hud.setCustomView(check);
    hud.setMode(ProgressOverlayMode::CustomView);
    settle();
    EXPECT_FALSE(check->isHidden());
    EXPECT_TRUE(hud.boxRect().contains(check->center()));
}

TEST(ProgressOverlay, ShowWhileExecutingHidesWhenTheWorkEndsEvenByAnException) {
    for (bool throws : {false, true}) {
        Screen screen;
        std::atomic<bool> ran{false};
        screen.hud->showWhileExecuting(
            [&ran, throws] {
                ran = true;
                if (throws) throw std::runtime_error("lost connection");
            },
            false);
        // Holds even if the work is already done, because the hiding happens on the main thread,
        // whose loop has not run since.
        EXPECT_TRUE(screen.hud->isShowing());
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return screen.delegate->hidden == 1; }, 20)) << throws;
        EXPECT_TRUE(ran);
    }
}

}  // namespace
