/*
 * Drives the shared menu against a fake text view that offers either Copy or the link item, never
 * both. MenuScreen starts an application, puts the view in its window, sets the custom item and
 * counts hide notifications. The tests make the view first responder, set a target, show the menu
 * and tap, then check the performed actions and the hidden count.
 */
#include "kits/EditMenu.h"

#include "foundation/NotificationCenter.h"
#include "services/Pasteboard.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

using kit::EditMenu;
using kit::MenuItem;

// A text view in the way the rich text view uses the menu: Copy for the whole text, or "复制链接" for a touched
// link, which is forgotten whenever the menu hides.
class LinkTextView : public ui::View, public kit::EditMenuResponder {
public:
    using ui::View::View;
    std::string text = "看这里 http://t.cn/abc";
    // Switches the offer: empty gives Copy, anything else gives the link item.
    std::string linkToCopy;
    std::vector<std::string> performed;

    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(const std::string& action) const override {
        if (action == EditMenu::kCopyAction) return linkToCopy.empty();
        if (action == "copyLink:") return !linkToCopy.empty();
        return false;
    }
    void performAction(const std::string& action) override {
        performed.push_back(action);
        kit::Pasteboard::general().setString(action == "copyLink:" ? linkToCopy : text);
        // Cleared only after the pasteboard has its string; from here on Copy is offered again.
        linkToCopy.clear();
    }
};

struct MenuScreen {
    // Members initialise in this order, so the application runs before the view and the observer
    // are made.
    std::shared_ptr<ui::Window> window = ui::testing::startApplication();
    std::shared_ptr<LinkTextView> view = std::make_shared<LinkTextView>(gfx::Rect(10, 200, 300, 60));
    int hidden = 0;
    // The callback captures this, so the struct must stay where it was built.
    ns::ObserverToken observer = ns::NotificationCenter::defaultCenter().addObserver(
        kit::kEditMenuDidHideNotification, [this](const ns::Notification&) { ++hidden; });

    MenuScreen() {
        window->addSubview(view);
        EditMenu::shared().setMenuItems({{"复制链接", "copyLink:"}});
    }
};

TEST(EditMenu, OffersOnlyWhatTheFirstResponderCanDoAndPerformsTheTappedItem) {
    MenuScreen screen;
    auto& menu = EditMenu::shared();
    menu.setTargetRect({40, 10, 1, 1}, *screen.view);
    menu.setMenuVisible(true, true);
    EXPECT_FALSE(menu.isMenuVisible()) << "no first responder, no menu";

    ASSERT_TRUE(screen.view->becomeFirstResponder());
    screen.view->linkToCopy = "http://t.cn/abc";
    menu.setMenuVisible(true, true);
    EXPECT_EQ(menu.visibleItems(), (std::vector<MenuItem>{{"复制链接", "copyLink:"}}));
    // The view's origin (10, 200) plus the rectangle's (40, 10) gives (50, 210).
    EXPECT_EQ(menu.targetRectInWindow(), gfx::Rect(50, 210, 1, 1));
    ui::testing::settle();
    ui::View* item = ui::testing::findByText(*screen.window, "复制链接");
    ASSERT_NE(item, nullptr);
    EXPECT_LT(item->convertRect(item->bounds(), nullptr).maxY(), 210) << "the menu stands above its target";

    ASSERT_TRUE(ui::testing::tapText("复制链接"));
    EXPECT_EQ(screen.view->performed, std::vector<std::string>{"copyLink:"});
    EXPECT_EQ(kit::Pasteboard::general().string(), "http://t.cn/abc");
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(screen.hidden, 1);
}

TEST(EditMenu, ATapBesideTheMenuHidesItWithoutPerformingAnything) {
    MenuScreen screen;
    auto& menu = EditMenu::shared();
    ASSERT_TRUE(screen.view->becomeFirstResponder());
    // A frame is in the superview's coordinates, hence the window as the reference view and not
    // the view itself.
    menu.setTargetRect(screen.view->frame(), *screen.window);
    menu.setMenuVisible(true, true);
    EXPECT_EQ(menu.visibleItems(), (std::vector<MenuItem>{{EditMenu::kCopyTitle, EditMenu::kCopyAction}}));

    // Below the view, which ends at y 260, and clear of the bar above it, so the catcher gets the
    // touch.
    ui::testing::tapAt(*screen.window, {300, 450});
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_TRUE(screen.view->performed.empty());
    EXPECT_EQ(screen.hidden, 1);
    EXPECT_FALSE(menu.tapItem(EditMenu::kCopyTitle)) << "nothing shows";
}

}  // namespace
