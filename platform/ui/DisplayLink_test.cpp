#include "ui/DisplayLink.h"

#include <gtest/gtest.h>

#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// A window drawn by a display link, as the desktop host draws it, and the main loop's wake-ups over a second.
struct DisplayLinkTest : ::testing::Test {
    std::shared_ptr<ui::Window> window = ui::testing::startApplication();
    std::shared_ptr<ui::Label> label = std::make_shared<ui::Label>(gfx::Rect(10, 40, 200, 20));
    std::shared_ptr<ui::ActivityIndicatorView> spinner =
        std::make_shared<ui::ActivityIndicatorView>(gfx::Rect(100, 100, 0, 0), ui::ActivityIndicatorViewStyle::Gray);
    ui::DisplayLink link{[this](const ui::Damage&) { ui::renderToImage(*window, 1); }};

    DisplayLinkTest() {
        label->setText("首页");
        window->addSubview(label);
        window->addSubview(spinner);
        ui::testing::advance(0.1);
    }
    // Wake-ups and frames during one second of run-loop time.
    std::pair<std::uint64_t, unsigned long> quietSecond() {
        const auto wakes = ns::RunLoop::main().wakeups();
        const auto frames = link.frames();
        ns::RunLoop::main().advance(1.0);
        return {ns::RunLoop::main().wakeups() - wakes, link.frames() - frames};
    }
};

TEST_F(DisplayLinkTest, AQuietWindowWakesOnlyForWhatIsDue) {
    EXPECT_EQ(link.frames(), 1u);
    EXPECT_EQ(quietSecond(), std::make_pair(std::uint64_t{0}, 0ul));

    // A timer wakes the loop once: the change it makes is drawn in that wake, once however many views it touches.
    ns::performAfter(0.5, [this] {
        label->setText("消息");
        label->setTextColor(gfx::Color::red());
        window->setBackgroundColor(gfx::Color::white());
    });
    EXPECT_EQ(quietSecond(), std::make_pair(std::uint64_t{1}, 1ul));
    EXPECT_EQ(quietSecond(), std::make_pair(std::uint64_t{0}, 0ul));
}

TEST_F(DisplayLinkTest, ChangesComeToTheScreenAtMostOnceAFrame) {
    for (int i = 0; i < 100; ++i) ns::performAfter(i * 0.001, [this, i] { label->setText(std::to_string(i)); });
    const auto [wakes, frames] = quietSecond();
    EXPECT_LE(frames, 0.1 / ui::DisplayLink::kFrameSeconds + 1);
    EXPECT_GE(frames, 2u);
    EXPECT_EQ(label->text(), "99");
}

TEST_F(DisplayLinkTest, ATurningWheelDrawsItsStepsOnlyWhileItTurnsAndIsShown) {
    spinner->startAnimating();
    const auto [wakes, frames] = quietSecond();
    // One frame for each step of the wheel, the frame of the start included.
    EXPECT_NEAR(static_cast<double>(frames), ui::ActivityIndicatorView::kSpokes, 1);
    EXPECT_LE(wakes, frames);

    spinner->setHidesWhenStopped(false);
    spinner->stopAnimating();
    EXPECT_EQ(quietSecond().second, 1u);
    EXPECT_EQ(quietSecond(), std::make_pair(std::uint64_t{0}, 0ul));

    // Hidden, it is not drawn, so it asks for nothing.
    spinner->startAnimating();
    spinner->setHidden(true);
    ns::RunLoop::main().advance(0.1);
    EXPECT_EQ(quietSecond(), std::make_pair(std::uint64_t{0}, 0ul));
}

}  // namespace
