#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/MainThreadCheck.h"
#include "ui/Responder.h"
#include "ui/View.h"

namespace ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class BarButtonItem;

enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext };

// Manages one screen's view: loads it on first use (loadView, then viewDidLoad), lets it go on a memory warning
// while it is off screen (viewDidUnload), and tells the subclass when it appears and disappears. The containers
// (navigation and tab bar controllers, presentation) drive the appearance calls in the order
// willAppear/willDisappear → didDisappear/didAppear; animated transitions finish in run-loop time.
class ViewController : public Responder {
public:
    using Ptr = std::shared_ptr<ViewController>;

    // Made on the main thread only (see MainThreadCheck.h).
    ViewController(const CallSite& where = CallSite::current());
    ~ViewController() override;

    // The view, loaded on first use.
    const View::Ptr& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // The view when it is loaded, else null: for looking without loading it.
    View* viewIfLoaded() const { return view_.get(); }
    // Replaces the view; null unloads it (without the unload callbacks).
    void setView(View::Ptr view);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    NavigationItem& navigationItem();
    std::shared_ptr<NavigationItem> navigationItemPtr();
    TabBarItem& tabBarItem();
    virtual std::shared_ptr<TabBarItem> tabBarItemPtr();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
    void setWantsFullScreenLayout(bool on) { wantsFullScreenLayout_ = on; }
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::FullScreen;

    // Containment.
    ViewController* parentViewController() const { return parent_; }
    const std::vector<Ptr>& childViewControllers() const { return children_; }
    void addChildViewController(const Ptr& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController*) {}
    virtual void didMoveToParentViewController(ViewController*) {}
    // Swaps two children's views inside this controller with their appearance calls; `animations` run at once and
    // `completion` after `duration`.
    void transitionFromViewController(const Ptr& from, const Ptr& to, double duration, unsigned options,
                                      const std::function<void()>& animations,
                                      std::function<void(bool finished)> completion);
    // The nearest enclosing navigation or tab bar controller.
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Presentation. The presented controller's view covers the window; the presenting one disappears.
    void presentViewController(const Ptr& controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller presented (or, when it presents nothing, itself, or the presented stack it
    // is a screen of).
    void dismissViewController(bool animated, std::function<void()> completion = {});
    Ptr presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }
    static constexpr double kPresentationDuration = 0.4;

    // The appearance state, and the calls containers use to drive it.
    bool isVisible() const { return appearance_ == Appearance::Appeared; }
    bool isBeingShown() const { return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // A memory warning: by default an off-screen view is let go (viewWillUnload, viewDidUnload).
    virtual void didReceiveMemoryWarning();
    // Sends the memory warning to every controller alive.
    static void broadcastMemoryWarning();
    // Every controller alive, oldest first.
    static std::vector<Ptr> aliveControllers();

    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
        return orientation == InterfaceOrientation::Portrait;
    }

    Responder* nextResponder() const override;

protected:
    bool hasOwnTabBarItem() const { return tabBarItem_ != nullptr; }
    // Creates the view; the default is an empty view filling the application frame.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillUnload() {}
    virtual void viewDidUnload() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // Containers forward their own appearance to the children they show.
    virtual std::vector<ViewController*> appearanceChildren() const;
    virtual void toolbarItemsDidChange() {}

private:
    friend class NavigationController;
    friend class TabBarController;
    friend class Window;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    View::Ptr view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    bool hidesBottomBarWhenPushed_ = false;
    bool wantsFullScreenLayout_ = false;
    bool editing_ = false;
    ViewController* parent_ = nullptr;  // cleared by the parent when it lets go
    std::vector<Ptr> children_;
    Ptr presented_;
    ViewController* presenting_ = nullptr;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;

    void unloadViewForMemoryWarning();
};

}  // namespace ui
