/*
 * Follows one notice from its first slide in to its release. The test keeps mostly a weak pointer,
 * so the bar's survival while shown, and its end after hiding, depend on what the window and the
 * timer hold.
 */
#include "kits/NotificationBar.h"

#include "ui/ImageView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

using kit::NotificationBar;
using ui::testing::advance;

// Locks the bar first, so an expired one counts as not in the window.
bool inWindow(const ui::Window& window, const std::weak_ptr<NotificationBar>& bar) {
    auto shown = bar.lock();
    const auto& subviews = window.subviews();
    return shown && std::find(subviews.begin(), subviews.end(), shown) != subviews.end();
}

TEST(NotificationBar, OutlivesItsPageShowsTheResultAndHidesAfterItsDelay) {
    auto window = ui::testing::startApplication();
    std::weak_ptr<NotificationBar> weakBar;
    {
        // The page that shows the bar lets go of it at once, as a popped page would.
        auto bar = std::make_shared<NotificationBar>();
        bar->setAccessoryView(std::make_shared<ui::View>(gfx::Rect(0, 0, 14, 14)));
        bar->setTitle("正在删除...");
        bar->show();
        weakBar = bar;
    }
    advance(NotificationBar::kSlideSeconds);
    ASSERT_TRUE(inWindow(*window, weakBar));
    auto bar = weakBar.lock();
    EXPECT_EQ(bar->frame(), gfx::Rect(0, 0, 320, NotificationBar::kHeight));
    EXPECT_TRUE(ui::testing::isDrawn(*window, "正在删除...")) << "the bar stands over the status bar";

    auto tick = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 14, 14));
    // Swaps spinner for tick while the bar is up, as a page would when its work is done.
    bar->setAccessoryView(tick, true);
    bar->setTitle("删除成功", true);
    bar->hideAfter(1.5);
    // From here the test holds no lasting reference of its own.
    bar.reset();
    ui::testing::settle();
    EXPECT_TRUE(ui::testing::isDrawn(*window, "删除成功"));
    ui::testing::snapshot(*window, "notification-bar");
    EXPECT_TRUE(tick->isDescendantOf(weakBar.lock().get()));
    const gfx::Rect label = ui::testing::findByText(*window, "删除成功")->frame();
    // Both frames are in the bar's coordinates, so they compare directly.
    EXPECT_GE(label.x(), tick->frame().maxX()) << "the accessory stands before the title";

    // Stops just short of the 1.5 s delay, then steps onto it.
    advance(1.49);
    EXPECT_TRUE(weakBar.lock()->isShowing());
    advance(0.01);
    // isShowing() turns false as the slide out starts; the bar leaves the window 0.3 s later.
    EXPECT_FALSE(weakBar.lock()->isShowing());
    advance(NotificationBar::kSlideSeconds);
    EXPECT_FALSE(inWindow(*window, weakBar));
    EXPECT_FALSE(ui::testing::isDrawn(*window, "删除成功"));
    EXPECT_TRUE(weakBar.expired()) << "nothing keeps a hidden bar";
}

}  // namespace
