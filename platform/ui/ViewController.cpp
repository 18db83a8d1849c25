/*
 * Keeps each screen's view, containment, presentation and appearance state in step. A view is
 * loaded on first request, and that same request reloads one dropped by a memory warning. Child
 * swaps, presenting and dismissing share one pattern: begin the appearance transition on both
 * sides, change the view tree, then end both through a callback that runs at once or after the
 * animation. Parents own children and presenters own what they present, while the links back are
 * raw pointers that must be cleared when either side goes.
 */
#include "ui/ViewController.h"

#include <algorithm>
#include <mutex>

#include "foundation/RunLoop.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "ui/MainThreadCheck.h"
#include "ui/detail/ContainerView.h"

namespace ui {

namespace detail {
// When not animated, `fn` runs before this returns, so callers must finish their own state changes
// before calling it.
void afterTransition(bool animated, double seconds, std::function<void()> fn) {
    if (animated)
        ns::performAfter(seconds, std::move(fn));
    else
        fn();
}
}  // namespace detail

namespace {
// Every controller alive, for memory warnings; each removes itself when it ends. A worker that held the last
// reference to a controller ends it on its own thread, so the list has a lock.
std::mutex registryLock;
// Holds raw pointers in order of construction. Take `registryLock` before touching it, since
// controllers may end on worker threads.
std::vector<ViewController*>& registry() {
    static std::vector<ViewController*> all;
    return all;
}
}  // namespace

ViewController::ViewController(const CallSite& where) {
    requireMainThread(typeid(*this), where);
    std::lock_guard lock(registryLock);
    registry().push_back(this);
}

ViewController::~ViewController() {
    {
        std::lock_guard lock(registryLock);
        auto& all = registry();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    // The view, the children and the presented controller are shared and may outlive this object,
    // so their raw pointers back to it are cleared here.
    if (view_) view_->controller_ = nullptr;
    for (auto& child : children_) child->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
}

// `view_` stays null until `loadView` sets it, so an override that calls `view()` before `setView`
// would recurse. An override that sets nothing gets a plain view, and `viewDidLoad` can already
// use `view()`.
const View::Ptr& ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) setView(std::make_shared<View>(Screen::main().applicationFrame()));
        viewDidLoad();
    }
    return view_;
}

// Only the back pointers and ownership change here; the old view keeps its place in the view tree.
void ViewController::setView(View::Ptr view) {
    if (view_ == view) return;
    if (view_) view_->controller_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->controller_ = this;
}

void ViewController::loadView() {
    auto view = std::make_shared<View>(Screen::main().applicationFrame());
    view->setBackgroundColor(gfx::Color::white());
    setView(view);
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    // Only items that already exist are updated. One made later takes `title_` when it is created.
    if (navigationItem_) navigationItem_->setTitle(title);
    if (tabBarItem_) tabBarItem_->setTitle(title);
}

NavigationItem& ViewController::navigationItem() { return *navigationItemPtr(); }

std::shared_ptr<NavigationItem> ViewController::navigationItemPtr() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

TabBarItem& ViewController::tabBarItem() { return *tabBarItemPtr(); }

std::shared_ptr<TabBarItem> ViewController::tabBarItemPtr() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr, 0);
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    toolbarItems_ = std::move(items);
    // The call goes through the base type because the hook is protected there; being virtual, it
    // still reaches the navigation controller's override.
    if (auto* nav = navigationController()) static_cast<ViewController*>(nav)->toolbarItemsDidChange();
}

void ViewController::setEditing(bool editing, bool) { editing_ = editing; }

// ----- containment -----

void ViewController::addChildViewController(const Ptr& child) {
    // Adding a child twice to the same parent does nothing. A child of another parent leaves that
    // one first, so it is never in two lists.
    if (!child || child->parent_ == this) return;
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const Ptr& p) { return p.get() == this; });
    // The parent's list may hold the last reference. `keep` holds this controller alive through
    // the erase, the write to `parent_` and the callback.
    Ptr keep;
    if (it != siblings.end()) {
        keep = *it;
        siblings.erase(it);
    }
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

void ViewController::transitionFromViewController(const Ptr& from, const Ptr& to, double duration, unsigned,
                                                  const std::function<void()>& animations,
                                                  std::function<void(bool finished)> completion) {
    if (!from || !to) return;
    // While this controller is off screen the views are swapped without appearance calls; its own
    // next appearance reaches the child whose view is then inside it.
    const bool shown = isBeingShown();
    View::Ptr fromView = from->view();
    View::Ptr toView = to->view();
    toView->setFrame(fromView->frame());
    if (shown) from->beginAppearanceTransition(false, duration > 0);
    if (shown) to->beginAppearanceTransition(true, duration > 0);
    if (auto host = fromView->superview()) host->insertSubviewAbove(toView, fromView.get());
    if (animations) animations();
    // The captured pointers keep both controllers and the outgoing view alive until the transition
    // ends, even if the container drops them meanwhile.
    detail::afterTransition(duration > 0, duration, [from, to, fromView, shown, completion = std::move(completion)] {
        fromView->removeFromSuperview();
        if (shown) from->endAppearanceTransition();
        if (shown) to->endAppearanceTransition();
        if (completion) completion(true);
    });
}

NavigationController* ViewController::navigationController() const {
    // The walk starts at the parent, so a navigation controller does not find itself, and it
    // follows containment only, not presentation.
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* tab = dynamic_cast<TabBarController*>(p)) return tab;
    return nullptr;
}

// ----- presentation -----

void ViewController::presentViewController(const Ptr& controller, bool animated, std::function<void()> completion) {
    if (!controller) return;
    // Full-screen presentation happens from the outermost container; on top of what that already presents.
    ViewController* presenter = this;
    while (presenter->parent_) presenter = presenter->parent_;
    while (presenter->presented_) presenter = presenter->presented_.get();
    if (presenter == controller.get()) return;

    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    // With no window the presentation is only recorded: no view is added and no appearance calls
    // are made.
    Window* window = presenter->isViewLoaded() ? presenter->view_->window() : nullptr;
    const bool shown = presenter->isBeingShown() && window;
    View::Ptr view = controller->view();
    if (window) {
        view->setFrame(window->convertRectFrom(Screen::main().applicationFrame(), nullptr));
        window->addSubview(view);
    }
    if (shown) {
        presenter->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    // The callback may run after the caller has let go of the presenter, so a shared reference
    // travels with the raw pointer.
    Ptr keepPresenter = std::static_pointer_cast<ViewController>(presenter->weak_from_this().lock());
    detail::afterTransition(animated, kPresentationDuration,
                            [keepPresenter, presenter, controller, shown, completion = std::move(completion)] {
                                // A dismissal during the animation has already cleared
                                // `presented_`. Going on would take away the presenter's view just
                                // as it is needed again.
                                if (presenter->presented_ != controller) return;
                                if (presenter->isViewLoaded()) presenter->view_->removeFromSuperview();
                                if (shown) {
                                    presenter->endAppearanceTransition();
                                    controller->endAppearanceTransition();
                                }
                                if (completion) completion();
                            });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    // If A presents B and B presents C, dismissing from A closes C and B, from B closes only C,
    // and from C closes C through `presenting_`.
    ViewController* presenter = presented_ ? this : presenting_;
    // A controller inside a presented stack (a navigation controller's screen, say) closes the stack it is in.
    if (!presenter && parent_) {
        parent_->dismissViewController(animated, std::move(completion));
        return;
    }
    if (!presenter) {
        if (completion) completion();
        return;
    }
    Ptr dismissed = presenter->presented_;
    // This runs unanimated and before the window is read: B's view left the window while C covered
    // it, and closing C puts it back so that B can make its own transition.
    if (dismissed->presented_) dismissed->dismissViewController(false);  // everything above goes too
    View::Ptr dismissedView = dismissed->isViewLoaded() ? dismissed->view_ : nullptr;
    Window* window = dismissedView ? dismissedView->window() : nullptr;
    const bool shown = dismissed->isBeingShown() && window;
    if (window) {
        // A memory warning may have unloaded the covered view, so `view()` loads it again if
        // needed. It still has a superview when the presentation had not finished, and then stays
        // where it is.
        View::Ptr back = presenter->view();
        if (!back->superviewPointer()) {
            back->setFrame(window->convertRectFrom(Screen::main().applicationFrame(), nullptr));
            window->insertSubviewBelow(back, dismissedView.get());
        }
    }
    if (shown) {
        dismissed->beginAppearanceTransition(false, animated);
        presenter->beginAppearanceTransition(true, animated);
    }
    // The links are cut before the animation ends, so a pending presentation callback sees the
    // change. `dismissed` keeps the controller alive until then.
    presenter->presented_.reset();
    dismissed->presenting_ = nullptr;
    Ptr keepPresenter = std::static_pointer_cast<ViewController>(presenter->weak_from_this().lock());
    detail::afterTransition(animated, kPresentationDuration,
                            [keepPresenter, presenter, dismissed, dismissedView, shown,
                             completion = std::move(completion)] {
                                if (dismissedView) dismissedView->removeFromSuperview();
                                if (shown) {
                                    dismissed->endAppearanceTransition();
                                    presenter->endAppearanceTransition();
                                }
                                if (completion) completion();
                            });
}

// ----- appearance -----

std::vector<ViewController*> ViewController::appearanceChildren() const {
    std::vector<ViewController*> out;
    // Children whose views are not loaded, or not inside this view, are skipped, so a hidden child
    // gets no appearance calls and is not loaded by the check.
    for (const auto& child : children_)
        if (child->view_ && view_ && child->view_->isDescendantOf(view_.get())) out.push_back(child.get());
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    appearanceAnimated_ = animated;
    if (appearing) {
        // A repeated begin in the same direction stops here, before the children, so the will
        // callbacks run once per change. An opposite begin midway is accepted, and the next end
        // finishes that newer direction.
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        appearance_ = Appearance::Appearing;
        // The view must exist before `viewWillAppear`, and before the children are looked up by
        // their place in it.
        view();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    for (ViewController* child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

// Finishes whichever direction was begun last. Without a begin it does nothing, for the children
// as well.
void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (ViewController* child : appearanceChildren()) child->endAppearanceTransition();
}

// ----- memory -----

void ViewController::didReceiveMemoryWarning() {
    // All three conditions matter: a controller still `Disappearing` keeps its view until the
    // transition ends. One loaded but never shown also qualifies, as `Disappeared` is the starting
    // state.
    if (view_ && !view_->window() && appearance_ == Appearance::Disappeared) unloadViewForMemoryWarning();
}

void ViewController::unloadViewForMemoryWarning() {
    // `viewWillUnload` can still use the view; by `viewDidUnload` it is gone, and the next
    // `view()` starts over with `loadView`.
    viewWillUnload();
    setView(nullptr);
    viewDidUnload();
}

std::vector<ViewController::Ptr> ViewController::aliveControllers() {
    std::vector<Ptr> alive;
    std::lock_guard lock(registryLock);
    // A destructor needs the same lock to leave the list, so each pointer here is still valid. A
    // controller already ending cannot be locked and is skipped. `alive` takes a copy, so dropping
    // `p` does not end a controller while the lock is held.
    for (ViewController* c : registry())
        if (auto p = std::static_pointer_cast<ViewController>(c->weak_from_this().lock())) alive.push_back(p);
    return alive;
}

void ViewController::broadcastMemoryWarning() {
    // Works on a snapshot with the lock released, so a handler may create or end controllers, and
    // each one listed stays alive until the loop is over.
    for (auto& c : aliveControllers()) c->didReceiveMemoryWarning();
}

// The chain goes on from the view's superview, and stops here when the view is not loaded or has
// no superview.
Responder* ViewController::nextResponder() const { return view_ ? view_->superviewPointer() : nullptr; }

}  // namespace ui
