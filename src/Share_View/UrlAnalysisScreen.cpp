/*
 * Builds the navigation bar items and the progress panel for the screens derived from it, with HUD
 * holding the one panel that may be up at a time.
 */
#include "Share_View/UrlAnalysisScreen.h"

#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"

UrlAnalysisScreen::~UrlAnalysisScreen() {
    // The panel may hang in the navigation controller's view, which can outlive this screen and
    // would go on showing it.
    if (HUD) HUD->removeFromSuperview();
}

void UrlAnalysisScreen::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void UrlAnalysisScreen::dress(const std::string& title) {
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(title));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
}

void UrlAnalysisScreen::showProgress() {
    if (HUD) HUD->removeFromSuperview();
    ui::View* host = navigationController() ? navigationController()->view().get() : view().get();
    HUD = kit::ProgressOverlay::initWithView(*host);
    HUD->setSquare(true);
    HUD->setLabelText("正在分析");
    HUD->setDetailsLabelText("请稍后...");
    // shared_from_this needs a screen already owned by a shared_ptr, so this cannot run from a
    // constructor.
    HUD->setDelegate(std::static_pointer_cast<UrlAnalysisScreen>(shared_from_this()));
    host->addSubview(HUD);
    HUD->show(true);
}
