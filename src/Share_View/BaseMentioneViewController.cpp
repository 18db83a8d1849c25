/*
 * Gives list screens their overlay, their more row and a plain reusable cell, and ties the
 * overlay's life to the loaded view. viewDidLoad makes the overlay and the more row; viewDidUnload
 * and the destructor both end in releaseOverlay.
 */
#include "Share_View/BaseMentioneViewController.h"
#include "Share_View/LoadingOverlay.h"

#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "foundation/Log.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

BaseMentioneViewController::~BaseMentioneViewController() { releaseOverlay(); }

void BaseMentioneViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    ns::log::debug("BaseMentionViewController=====加载");
    view()->setBackgroundColor(gfx::Color::gray());
    // A screen outside a navigation stack gets no overlay, so HUD stays null and must be checked
    // before use.
    if (ui::NavigationController* navigation = navigationController()) {
        ui::View& host = *navigation->view();
        HUD = addLoadingOverlay(host, sharedAs<kit::ProgressOverlayDelegate>());
    }
    makeMoreRow();
}

void BaseMentioneViewController::viewDidUnload() {
    releaseListViews();
    releaseOverlay();
    ns::log::debug("BaseMentionViewController=====Unload");
    ui::ViewController::viewDidUnload();
}

// The overlay lies on the navigation controller's view, which outlives this one, so it has to be
// taken off by hand or the next load would add a second. The null check lets the destructor run
// this again after an unload.
void BaseMentioneViewController::releaseOverlay() {
    if (!HUD) return;
    HUD->setDelegate({});
    HUD->removeFromSuperview();
    HUD.reset();
}

std::shared_ptr<ui::TableViewCell> BaseMentioneViewController::tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                                              const ui::IndexPath&) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellReuseIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellReuseIdentifier);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    return cell;
}

void BaseMentioneViewController::showImage(ui::Button& sender) {
    EGOPhotoViewController::showPhotoOfAddress(*this, sender.titleLabel().text());
}

void BaseMentioneViewController::getTop() {
    if (table_list) table_list->setContentOffset({0, 0}, false);
}
