#pragma once

#include <memory>
#include <vector>

#include "ui/TabBar.h"
#include "ui/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    // Asked when the user taps a tab; false keeps the current one.
    virtual bool tabBarController_shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void tabBarController_didSelectViewController(TabBarController&, ViewController&) {}
};

// Tabs of controllers with a tab bar at the bottom. The tab bar hides while the selected navigation stack's top
// controller asks for it (hidesBottomBarWhenPushed, not at the root).
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    const std::vector<Ptr>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<Ptr> controllers, bool animated = false);
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    Ptr selectedViewController() const { return selected_ < tabs_.size() ? tabs_[selected_] : nullptr; }
    void setSelectedViewController(const ViewController* controller);
    TabBar& tabBar() { return *tabBar_; }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // A tap on tab `index`: asks the delegate, selects, tells the delegate.
    void userSelectedTab(std::size_t index);
    void updateTabBarVisibility();

protected:
    void loadView() override;
    std::vector<ViewController*> appearanceChildren() const override;

private:
    std::vector<Ptr> tabs_;
    std::size_t selected_ = 0;
    std::shared_ptr<TabBar> tabBar_;
    std::shared_ptr<View> content_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;

    void select(std::size_t index);
    void layout();
};

}  // namespace ui
