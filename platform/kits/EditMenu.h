#pragma once

#include "graphics/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class View;
}

namespace kit {

// One entry of the edit menu: its title and the action (a name such as "copyLink:") it asks the first
// responder to perform.
struct MenuItem {
    std::string title;
    std::string action;
    bool operator==(const MenuItem&) const = default;
};

// What the first responder implements to take part in the edit menu.
class EditMenuResponder {
public:
    virtual ~EditMenuResponder() = default;
    virtual bool canPerformAction(const std::string& action) const = 0;
    virtual void performAction(const std::string& action) = 0;
};

// Posted (no object) whenever the menu goes away, whatever the reason.
inline constexpr const char* kEditMenuDidHideNotification = "MenuControllerDidHideMenuNotification";

// The shared edit menu: the platform's Copy item (action "copy:") followed by the custom items, each offered
// only when the first responder can perform its action. It shows as a dark bar above its target rectangle in the
// key window; a tap on an item performs the action and hides the menu; a tap anywhere else just hides it.
// Used from the main thread.
class EditMenu {
public:
    static EditMenu& shared();
    static constexpr const char* kCopyTitle = "拷贝";
    static constexpr const char* kCopyAction = "copy:";

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    // `rect` is in `view`'s coordinates.
    void setTargetRect(const gfx::Rect& rect, const ui::View& view);
    const gfx::Rect& targetRectInWindow() const { return target_; }

    // Showing needs a first responder that takes part and at least one item it can perform.
    void setMenuVisible(bool visible, bool animated);
    bool isMenuVisible() const;
    // The items shown now.
    std::vector<MenuItem> visibleItems() const;
    // Performs the shown item with that title, as a tap on it would; false when none shows.
    bool tapItem(const std::string& title);

private:
    class Catcher;
    EditMenu() = default;
    std::vector<MenuItem> offeredItems() const;

    std::vector<MenuItem> items_;
    gfx::Rect target_;
    std::shared_ptr<ui::View> shown_;  // the catcher over the key window that holds the bar
    std::vector<MenuItem> shownItems_;
};

}  // namespace kit
