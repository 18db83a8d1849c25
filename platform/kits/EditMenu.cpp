/*
 * Builds, shows and hides one shared menu over the key window. Showing asks the first responder
 * which items it can perform, lays them out as buttons in a bar and puts the bar inside a
 * window-sized catcher view. shown_ holds that catcher and doubles as the visibility flag, while
 * shownItems_ is the list that taps are matched against. A tap on a button goes through tapItem,
 * one beside the bar through the catcher, and both end by hiding the menu. The target must be set
 * before showing, because the position is computed only then.
 */
#include "kits/EditMenu.h"

#include "foundation/NotificationCenter.h"
#include "foundation/TestingReset.h"
#include "graphics/Text.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kBarHeight = 36;
constexpr double kItemPadding = 12;
constexpr double kGap = 4;

// Null both when there is no first responder and when it does not implement the menu interface;
// callers treat the two alike.
EditMenuResponder* menuResponder() { return dynamic_cast<EditMenuResponder*>(ui::Responder::firstResponder()); }

}  // namespace

// Covers the key window while the menu shows, so that a tap beside the menu closes it.
class EditMenu::Catcher : public ui::View {
public:
    using ui::View::View;
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override {
        // Hiding drops the menu's references to this view while this method still runs, so one is
        // held here until it returns.
        auto keep = sharedAs<ui::View>();
        EditMenu::shared().setMenuVisible(false, true);
    }
    void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}
    void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}
};

EditMenu& EditMenu::shared() {
    static ns::SharedInstance<EditMenu> menu([] { return std::unique_ptr<EditMenu>(new EditMenu); });
    return menu.get();
}

// Converted to window coordinates at once, so a view that moves later does not take the target
// with it.
void EditMenu::setTargetRect(const gfx::Rect& rect, const ui::View& view) { target_ = view.convertRect(rect, nullptr); }

std::vector<MenuItem> EditMenu::offeredItems() const {
    std::vector<MenuItem> offered;
    const EditMenuResponder* responder = menuResponder();
    if (!responder) return offered;
    std::vector<MenuItem> candidates{{kCopyTitle, kCopyAction}};
    candidates.insert(candidates.end(), items_.begin(), items_.end());
    for (const MenuItem& item : candidates)
        if (responder->canPerformAction(item.action)) offered.push_back(item);
    return offered;
}

bool EditMenu::isMenuVisible() const { return shown_ != nullptr; }

std::vector<MenuItem> EditMenu::visibleItems() const { return shown_ ? shownItems_ : std::vector<MenuItem>{}; }

void EditMenu::setMenuVisible(bool visible, bool) {
    if (!visible) {
        // Hiding a hidden menu posts nothing, so observers do not hear of the same menu twice.
        if (!shown_) return;
        shown_->removeFromSuperview();
        shown_.reset();
        shownItems_.clear();
        ns::NotificationCenter::defaultCenter().post(kEditMenuDidHideNotification);
        return;
    }
    ui::Window* window = ui::Application::shared().keyWindow();
    std::vector<MenuItem> offered = offeredItems();
    if (!window || offered.empty()) return;
    if (shown_) shown_->removeFromSuperview();

    auto catcher = std::make_shared<Catcher>(window->bounds());
    catcher->setBackgroundColor(gfx::Color::clear());
    catcher->setOpaque(false);
    auto bar = std::make_shared<ui::View>();
    bar->setBackgroundColor(gfx::Color::black().withAlpha(0.85));
    bar->layer().setCornerRadius(6);
    bar->setClipsToBounds(true);
    const gfx::Font font = gfx::Font::boldSystemFontOfSize(14);
    double x = 0;
    for (const MenuItem& item : offered) {
        const double width = gfx::measureText(item.title, font).width + 2 * kItemPadding;
        auto button = std::make_shared<ui::Button>(gfx::Rect(x, 0, width, kBarHeight));
        button->setTitle(item.title);
        button->setTitleColor(gfx::Color::white());
        button->titleLabel().setFont(font);
        // The handler needs its own copy, as the loop reference does not outlive this call.
        const std::string title = item.title;
        button->addTarget([title](ui::Control&) { EditMenu::shared().tapItem(title); }, ui::ControlEventTouchUpInside);
        bar->addSubview(button);
        x += width;
    }
    // Above the target, or below it when there is no room above.
    const gfx::Rect area = window->bounds();
    // A target starting at y 210 puts the bar at 210 - 4 - 36 = 170, so it ends at 206.
    double top = target_.minY() - kGap - kBarHeight;
    if (top < ui::Screen::kStatusBarHeight) top = target_.maxY() + kGap;
    // Centred on the target but kept inside the window; a bar wider than the window starts at 0,
    // and the inner max keeps the upper bound valid for std::clamp.
    const double left = std::clamp(target_.midX() - x / 2, 0.0, std::max(0.0, area.width() - x));
    bar->setFrame({left, std::min(top, area.height() - kBarHeight), x, kBarHeight});
    catcher->addSubview(bar);
    window->addSubview(catcher);
    shown_ = catcher;
    shownItems_ = std::move(offered);
}

bool EditMenu::tapItem(const std::string& title) {
    auto item = std::find_if(shownItems_.begin(), shownItems_.end(), [&](const MenuItem& i) { return i.title == title; });
    if (!shown_ || item == shownItems_.end()) return false;
    // Copied because the action may hide the menu, which clears shownItems_ and would leave the
    // iterator dangling.
    const std::string action = item->action;
    // The action runs while the menu still shows (it may hide it itself), then the menu goes.
    if (EditMenuResponder* responder = menuResponder(); responder && responder->canPerformAction(action))
        responder->performAction(action);
    setMenuVisible(false, true);
    // True means a shown item matched, even if the first responder changed meanwhile and nothing
    // was performed.
    return true;
}

}  // namespace kit
