/*
 * Follows the base's overlay through one load: made hidden with the view, blocking touches while
 * shown, letting them through after hiding, and gone once the view is unloaded. The subclass
 * exposes the protected HUD and counts the reports of its hiding.
 */
#include "Share_View/BaseMenuViewController.h"

#include <gtest/gtest.h>

#include "Share_Logic/OverallData.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// A section screen as its subclasses are: it shows the base's overlay while it loads.
class LoadingScreen : public BaseMenuViewController {
public:
    int hiddenReports = 0;
    kit::ProgressOverlay* overlay() const { return HUD.get(); }
    void hudWasHidden(kit::ProgressOverlay&) override { ++hiddenReports; }
};

TEST(BaseMenuViewController, ItsOverlayCoversTheNavigationViewWhileALoadRuns) {
    auto window = ui::testing::startApplication();
    OverallData::ClearOverallData();
    auto screen = std::make_shared<LoadingScreen>();
    // The stack exists before view() is first asked for, so the overlay finds the navigation view
    // as its host and not the screen's own.
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    window->addSubview(navigation->view());
    ASSERT_TRUE(screen->view());
    ui::testing::settle();

    auto* overlay = screen->overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->superview(), navigation->view());
    EXPECT_EQ(overlay->frame(), navigation->view()->bounds());
    EXPECT_TRUE(overlay->isSquare());
    EXPECT_FALSE(overlay->isShowing());
    const gfx::Point middle{160, 240};
    // A hidden overlay covers the same area but must not catch touches.
    EXPECT_NE(window->hitTest(middle, nullptr), overlay);

    overlay->setLabelText("获取新信息");
    overlay->show(true);
    ui::testing::advance(0.5);
    EXPECT_EQ(window->hitTest(middle, nullptr), overlay) << "nothing below can be tapped while it loads";
    EXPECT_NE(ui::testing::findByText(*window, "获取新信息"), nullptr);
    overlay->hide(true);
    // The report comes once the animated hide is over, hence the wait before counting.
    ui::testing::advance(0.5);
    EXPECT_EQ(screen->hiddenReports, 1);
    EXPECT_NE(window->hitTest(middle, nullptr), overlay);

    // Off screen, a memory warning lets the view go and the overlay with it.
    navigation->view()->removeFromSuperview();
    screen->didReceiveMemoryWarning();
    EXPECT_EQ(screen->overlay(), nullptr);
    // The overlay may already be destroyed, so the old pointer is only compared as an address,
    // never followed.
    EXPECT_EQ(navigation->view()->subviews().end(),
              std::find_if(navigation->view()->subviews().begin(), navigation->view()->subviews().end(),
                           [&](const auto& view) { return view.get() == overlay; }));
}

}  // namespace
