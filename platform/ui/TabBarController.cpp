/*
 * Holds a set of child controllers and shows the view of one of them at a time above a tab bar.
 * Calls from code go straight to select, while a tap arrives through userSelectedTab, which
 * consults the delegate and then uses select too. Both paths finish in layout, which finds the
 * child through selected_, so selected_ has to be updated before layout runs.
 */
#include "ui/TabBarController.h"

#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/detail/ContainerView.h"

namespace ui {

TabBarController::TabBarController() {
    tabBar_ = std::make_shared<TabBar>();
    // The bar lives exactly as long as this controller.
    tabBar_->setTapHandler([this](std::size_t i) { userSelectedTab(i); });
}

// The handler captures this, so it is cleared here in case the shared bar is still held elsewhere.
TabBarController::~TabBarController() { tabBar_->setTapHandler(nullptr); }

void TabBarController::loadView() {
    auto view = std::make_shared<detail::ContainerView>();
    view->setFrame(Screen::main().applicationFrame());
    view->onLayout = [this] { layout(); };
    content_ = std::make_shared<View>();
    view->addSubview(content_);
    view->addSubview(tabBar_);
    setView(view);
    // Before the view is loaded, select and setViewControllers leave content_ alone, so the
    // selected child is attached here.
    if (auto c = selectedViewController()) content_->addSubview(c->view());
    layout();
}

std::vector<ViewController*> TabBarController::appearanceChildren() const {
    if (auto c = selectedViewController()) return {c.get()};
    return {};
}

void TabBarController::updateTabBarVisibility() { layout(); }

void TabBarController::layout() {
    if (!isViewLoaded()) return;
    bool hide = false;
    if (auto* nav = dynamic_cast<NavigationController*>(selectedViewController().get())) {
        const auto& stack = nav->viewControllers();
        // Starts at 1 to skip the root. One asking controller anywhere above it is enough: with
        // root, A (asks), B (does not), the bar stays hidden.
        for (std::size_t i = 1; i < stack.size(); ++i)
            if (stack[i]->hidesBottomBarWhenPushed()) hide = true;
    }
    const gfx::Rect b = view()->bounds();
    tabBar_->setHidden(hide);
    tabBar_->setFrame(gfx::Rect(0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight));
    content_->setFrame(gfx::Rect(0, 0, b.width(), hide ? b.height() : b.height() - TabBar::kHeight));
    if (auto c = selectedViewController(); c && c->isViewLoaded()) c->view()->setFrame(content_->bounds());
}

void TabBarController::setViewControllers(std::vector<Ptr> controllers, bool) {
    // Read once, so that each begin call below is matched by its end call.
    const bool shown = isBeingShown();
    Ptr old = selectedViewController();
    if (shown && old) old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (shown && old) old->endAppearanceTransition();
    // Old children are detached before new ones are added, so a controller present in both lists
    // ends up attached.
    for (auto& c : tabs_) c->removeFromParentViewController();
    tabs_.clear();
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : controllers) {
        if (!c) continue;
        addChildViewController(c);
        tabs_.push_back(c);
        items.push_back(c->tabBarItemPtr());
    }
    tabBar_->setItems(items);
    selected_ = 0;
    if (auto c = selectedViewController()) {
        tabBar_->setSelectedItem(c->tabBarItemPtr());
        if (shown) c->beginAppearanceTransition(true, false);
        if (isViewLoaded()) content_->addSubview(c->view());
        layout();
        if (shown) c->endAppearanceTransition();
    }
}

void TabBarController::select(std::size_t index) {
    if (index >= tabs_.size() || index == selected_) return;
    const bool shown = isBeingShown();
    Ptr from = selectedViewController();
    Ptr to = tabs_[index];
    // Asks for the incoming view before its appearance transition begins, not in the middle of it.
    to->view();
    if (shown && from) from->beginAppearanceTransition(false, false);
    if (shown) to->beginAppearanceTransition(true, false);
    if (from && from->isViewLoaded()) from->view()->removeFromSuperview();
    // Must precede layout, which sizes the selected child and checks its stack for the bar.
    selected_ = index;
    tabBar_->setSelectedItem(to->tabBarItemPtr());
    if (isViewLoaded()) content_->addSubview(to->view());
    layout();
    if (shown && from) from->endAppearanceTransition();
    if (shown) to->endAppearanceTransition();
}

void TabBarController::setSelectedIndex(std::size_t index) { select(index); }

void TabBarController::setSelectedViewController(const ViewController* controller) {
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].get() == controller) select(i);
}

void TabBarController::userSelectedTab(std::size_t index) {
    if (index >= tabs_.size()) return;
    Ptr target = tabs_[index];
    // The delegate is asked, and told afterwards, even when the tapped tab is already selected;
    // select itself then does nothing.
    auto d = delegate_.lock();
    if (d && !d->tabBarController_shouldSelectViewController(*this, *target)) return;
    // Tapping the tab already shown takes its navigation stack back to the root.
    if (index == selected_) {
        if (auto* nav = dynamic_cast<NavigationController*>(target.get())) nav->popToRootViewController(true);
    }
    select(index);
    if (d) d->tabBarController_didSelectViewController(*this, *target);
}

}  // namespace ui
