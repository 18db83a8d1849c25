#pragma once

#include <memory>
#include <vector>

#include "ui/NavigationBar.h"
#include "ui/Toolbar.h"
#include "ui/ViewController.h"

namespace ui {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationController_willShowViewController_animated(NavigationController&, ViewController&, bool) {}
    virtual void navigationController_didShowViewController_animated(NavigationController&, ViewController&, bool) {}
};

// A stack of controllers with a navigation bar on top (and an optional toolbar below); a controller that wants
// full-screen layout runs under the bars that are translucent when it is shown. Pushing and popping swap
// the shown controller at once; with animation the did-appear and did-disappear calls come after the slide, in
// run-loop time. An operation that arrives during a slide first finishes the slide.
class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(Ptr root);
    ~NavigationController() override;

    const std::vector<Ptr>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<Ptr> controllers, bool animated = false);
    Ptr topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top controller, or what it presents.
    Ptr visibleViewController() const;

    void pushViewController(const Ptr& controller, bool animated);
    Ptr popViewController(bool animated);
    std::vector<Ptr> popToRootViewController(bool animated);
    std::vector<Ptr> popToViewController(const ViewController* controller, bool animated);

    NavigationBar& navigationBar() { return *bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    Toolbar& toolbar() { return *toolbar_; }
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);

    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    static constexpr double kTransitionDuration = 0.35;

protected:
    // Without an item of its own, a navigation controller shows its root screen's item on a tab bar.
    std::shared_ptr<TabBarItem> tabBarItemPtr() override;
    void loadView() override;
    std::vector<ViewController*> appearanceChildren() const override;
    void toolbarItemsDidChange() override;

private:
    std::vector<Ptr> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<View> content_;
    bool barHidden_ = false, toolbarHidden_ = true;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::function<void()> pendingFinish_;

    void finishPending();
    // Shows `to` in place of `from` with the appearance calls.
    void transition(const Ptr& from, const Ptr& to, bool animated);
    void layout();
    void syncBar();
};

}  // namespace ui
