/*
 * Keeps a stack of view controllers and shows the last one in a content view that shares the
 * container with a navigation bar and a toolbar. Push, the pops and setViewControllers first
 * change stack_ and then hand the old and new top to transition, which swaps the views, lays out,
 * refreshes the bars and sends the appearance and delegate calls. With animation the closing calls
 * wait in pendingFinish_ until a timer or the next stack operation runs them through
 * finishPending.
 */
#include "ui/NavigationController.h"

#include <algorithm>

#include "foundation/RunLoop.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/detail/ContainerView.h"

namespace ui {

NavigationController::NavigationController() {
    // Both bars are made here and not in loadView, because syncBar and the public accessors
    // dereference them before a view is loaded.
    bar_ = std::make_shared<NavigationBar>();
    toolbar_ = std::make_shared<Toolbar>();
    // The bar lives exactly as long as this controller.
    bar_->setBackHandler([this] { popViewController(true); });
}

NavigationController::NavigationController(Ptr root) : NavigationController() {
    if (root) {
        // The child is added before the move in the next line leaves root empty.
        addChildViewController(root);
        stack_.push_back(std::move(root));
        syncBar();
    }
}

// The container view also holds the bar, so the bar can outlast this object; clearing the handler
// drops its raw `this`.
NavigationController::~NavigationController() { bar_->setBackHandler(nullptr); }

std::shared_ptr<TabBarItem> NavigationController::tabBarItemPtr() {
    if (!hasOwnTabBarItem() && !stack_.empty()) return stack_.front()->tabBarItemPtr();
    return ViewController::tabBarItemPtr();
}

void NavigationController::loadView() {
    auto view = std::make_shared<detail::ContainerView>();
    view->setFrame(Screen::main().applicationFrame());
    view->setBackgroundColor(gfx::Color::white());
    view->onLayout = [this] { layout(); };
    content_ = std::make_shared<View>();
    // Subview order is drawing order: content_ goes in first so that both bars lie over it.
    view->addSubview(content_);
    view->addSubview(bar_);
    view->addSubview(toolbar_);
    // Must precede layout(), which returns at once while no view is loaded.
    setView(view);
    if (auto top = topViewController()) content_->addSubview(top->view());
    layout();
}

ViewController::Ptr NavigationController::visibleViewController() const {
    Ptr top = topViewController();
    if (presentedViewController()) return presentedViewController();
    return top;
}

std::vector<ViewController*> NavigationController::appearanceChildren() const {
    if (auto top = topViewController()) return {top.get()};
    return {};
}

void NavigationController::layout() {
    if (!isViewLoaded()) return;
    const gfx::Rect b = view()->bounds();
    bar_->setHidden(barHidden_);
    bar_->setFrame(gfx::Rect(0, 0, b.width(), NavigationBar::kHeight));
    // A screen that wants the whole screen runs under the translucent bars, which then lie over it.
    const auto shown = topViewController();
    const bool underBars = shown && shown->wantsFullScreenLayout();
    // A bar takes room only when it is visible and the top screen does not run under it. If both
    // bars were 44 high in a view of 480, the content would start at 44 with height 392; with the
    // toolbar hidden, the height would be 436.
    const double top = barHidden_ || (underBars && bar_->translucent) ? 0 : NavigationBar::kHeight;
    const double bottom = toolbarHidden_ || (underBars && toolbar_->translucent) ? 0 : Toolbar::kHeight;
    toolbar_->setHidden(toolbarHidden_);
    toolbar_->setFrame(gfx::Rect(0, b.height() - Toolbar::kHeight, b.width(), Toolbar::kHeight));
    content_->setFrame(gfx::Rect(0, top, b.width(), std::max(0.0, b.height() - top - bottom)));
    // The isViewLoaded check keeps a mere layout from loading the screen's view, which view()
    // would do.
    if (auto c = topViewController(); c && c->isViewLoaded()) c->view()->setFrame(content_->bounds());
}

void NavigationController::syncBar() {
    std::vector<std::shared_ptr<NavigationItem>> items;
    // The list is rebuilt from the whole stack, so the bar matches it after any operation,
    // whichever way the stack changed.
    for (auto& c : stack_) items.push_back(c->navigationItemPtr());
    bar_->setItems(items);
    if (auto top = topViewController()) toolbar_->setItems(top->toolbarItems());
}

void NavigationController::toolbarItemsDidChange() { syncBar(); }

void NavigationController::finishPending() {
    // The callback is taken out and the member cleared before the call, because the delegate may
    // start another transition from inside it; clearing afterwards would throw away that
    // transition's own callback.
    if (auto finish = std::move(pendingFinish_)) {
        pendingFinish_ = nullptr;
        finish();
    }
}

void NavigationController::transition(const Ptr& from, const Ptr& to, bool animated) {
    // Read once and captured by finish, so each begin call gets its matching end call even if this
    // controller leaves the screen in between.
    const bool shown = isBeingShown();
    if (to) to->view();  // loads before the appearance calls, as the platform does
    if (auto d = delegate_.lock(); d && to) d->navigationController_willShowViewController_animated(*this, *to, animated);
    if (shown && from && from != to) from->beginAppearanceTransition(false, animated);
    if (shown && to && from != to) to->beginAppearanceTransition(true, animated);
    // While this controller's own view is not loaded there is nothing to swap; loadView adds the
    // top screen's view later.
    if (isViewLoaded()) {
        if (from && from != to && from->isViewLoaded()) from->view()->removeFromSuperview();
        if (to) {
            to->view()->setFrame(content_->bounds());
            content_->addSubview(to->view());
        }
        // Runs after the swap, since the new top may differ in wantsFullScreenLayout and so change
        // the content frame.
        layout();
    }
    syncBar();
    if (auto* tabs = tabBarController()) tabs->updateTabBarVisibility();
    std::weak_ptr<Responder> weak = weak_from_this();
    // from and to are held strongly, so a popped screen lives until its end call. The controller
    // is held weakly: the callback is stored in its own pendingFinish_, and a strong pointer would
    // be a cycle.
    auto finish = [weak, from, to, shown, animated] {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        if (shown && from && from != to) from->endAppearanceTransition();
        if (shown && to && from != to) to->endAppearanceTransition();
        if (self && to)
            if (auto d = self->delegate_.lock()) d->navigationController_didShowViewController_animated(*self, *to, animated);
    };
    if (animated) {
        pendingFinish_ = finish;
        ns::performAfter(kTransitionDuration, [weak] {
            if (auto self = std::static_pointer_cast<NavigationController>(weak.lock())) self->finishPending();
        });
    } else {
        finish();
    }
}

void NavigationController::pushViewController(const Ptr& controller, bool animated) {
    // Null, or a controller already on the stack, is ignored; a controller appears at most once.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    finishPending();
    // Read after finishPending, whose delegate call may have changed the stack.
    Ptr from = topViewController();
    addChildViewController(controller);
    stack_.push_back(controller);
    controller->didMoveToParentViewController(this);
    transition(from, controller, animated);
}

ViewController::Ptr NavigationController::popViewController(bool animated) {
    // The root is not popped: a stack of one or none returns null.
    if (stack_.size() < 2) return nullptr;
    finishPending();
    Ptr popped = stack_.back();
    stack_.pop_back();
    transition(popped, topViewController(), animated);
    // Comes after transition, so the screen is still a child when its disappearance begins.
    popped->removeFromParentViewController();
    return popped;
}

std::vector<ViewController::Ptr> NavigationController::popToViewController(const ViewController* target,
                                                                          bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const Ptr& p) { return p.get() == target; });
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    finishPending();
    Ptr from = topViewController();
    // For a stack A, B, C, D and target B, popped is C, D from lower to upper, and the transition
    // runs from D to B; C gets no appearance calls from it.
    std::vector<Ptr> popped(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    transition(from, topViewController(), animated);
    for (auto& p : popped) p->removeFromParentViewController();
    return popped;
}

std::vector<ViewController::Ptr> NavigationController::popToRootViewController(bool animated) {
    // front() on an empty vector is undefined, hence the check.
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<Ptr> controllers, bool animated) {
    finishPending();
    Ptr from = topViewController();
    std::vector<Ptr> old = std::move(stack_);
    stack_.clear();
    for (auto& c : controllers) {
        // Nulls are skipped, and of duplicates the first one stays.
        if (!c || std::find(stack_.begin(), stack_.end(), c) != stack_.end()) continue;
        addChildViewController(c);
        stack_.push_back(c);
    }
    // Only controllers missing from the new stack lose their parent.
    for (auto& c : old)
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) c->removeFromParentViewController();
    transition(from, topViewController(), animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    // The animated argument is unused, so the change is immediate. Before the view loads only the
    // flag is kept, and the layout in loadView applies it.
    barHidden_ = hidden;
    layout();
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    toolbarHidden_ = hidden;
    layout();
}

}  // namespace ui
