// Activity indicators: shown while animating, a wheel that turns with run-loop time.
#include <gtest/gtest.h>

#include "ui/ActivityIndicatorView.h"
#include "ui/Renderer.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

TEST(Indicators, ActivityIndicatorShowsWhileAnimatingAndTurnsWithTime) {
    auto window = ui::testing::startApplication();
    window->setBackgroundColor(gfx::Color::white());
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
    EXPECT_EQ(spinner->leadingSpoke(), (first + 3) % ui::ActivityIndicatorView::kSpokes);

    // Gray spokes on the white window, only inside the wheel.
    auto image = ui::renderToImage(*window, 1);
    auto gray = [&](int x, int y) { return image->pixelAt(x, y).r < 0.9; };
    bool anyGray = false;
    for (int y = 100; y < 120; ++y)
        for (int x = 100; x < 120; ++x) anyGray = anyGray || gray(x, y);
    EXPECT_TRUE(anyGray);
    EXPECT_FALSE(gray(130, 110));

    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());

    // A larger style keeps the wheel's centre.
    spinner->setStyle(ui::ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_EQ(spinner->frame(), gfx::Rect(91.5, 91.5, 37, 37));
}

}  // namespace
