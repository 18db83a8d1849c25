/*
 * Lets the user pick how many items an offline download fetches, in steps of 20, and resets stored
 * progress when the number goes up. A tap writes the count to OverallData and saves it, and the
 * cells derive their checkmark from that shared value. viewDidLoad remembers the count on entry,
 * and viewWillDisappear compares against it, so the effect of a change comes on leaving and not
 * with each tap.
 */
#include "Classes/Menu/SourcesInformation/NumberOfDownViewController.h"

#include "Classes/Menu/SourcesInformation/OfflineChoices.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// A count of zero or less reads as 20, so an unset value behaves like the smallest choice.
int currentCount() {
    const int count = OverallData::sharedOverallData()->nDowncount();
    return count > 0 ? count : 20;
}

}  // namespace

int NumberOfDownViewController::rowOfCount(int count) {
    // 60 gives 60 / 20 - 1 = 2. 30 is no multiple of 20 and 120 is above the range, so both give
    // row 0; the lower bound keeps a count of 0 from giving -1.
    return count % 20 == 0 && count >= 20 && count <= 100 ? count / 20 - 1 : 0;
}

void NumberOfDownViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    // Taken before a row can be tapped, as the baseline for viewWillDisappear.
    rememberCont = currentCount();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("离线下载条数设置"));
    auto self = std::static_pointer_cast<NumberOfDownViewController>(shared_from_this());
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 460}, ui::TableViewStyle::Grouped);
    table_list->setBackgroundColor(gfx::Color::white(245.0 / 255));
    table_list->setDataSource(self);
    table_list->setDelegate(self);
    view()->addSubview(table_list);
}

void NumberOfDownViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

std::shared_ptr<ui::TableViewCell> NumberOfDownViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("SimpleTableIdentifier");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "SimpleTableIdentifier");
    cell->textLabel().setText(std::to_string((indexPath.row + 1) * 20));
    cell->textLabel().setTextColor(gfx::Color::white(117.0 / 255));
    // A reused cell may still carry a checkmark, so the other rows are set to None explicitly.
    cell->setAccessoryType(indexPath.row == rowOfCount(currentCount()) ? ui::TableViewCellAccessoryType::Checkmark
                                                                      : ui::TableViewCellAccessoryType::None);
    return cell;
}

void NumberOfDownViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
    // The inverse of rowOfCount: row 2 stands for 60.
    const int count = (indexPath.row + 1) * 20;
    // The shared value has to change before the delayed reload, since the cells read it to place
    // the checkmark.
    OverallData::sharedOverallData()->setNDowncount(count);
    OverallMsg::sharedOverallMsg().saveDownloadcount(count);
    // The weak pointer keeps the pending reload from holding the table after the page is gone.
    std::weak_ptr<ui::TableView> reload = table_list;
    ns::performAfter(0.4, [reload] {
        if (auto shown = reload.lock()) shown->reloadData();
    });
    table.deselectRowAtIndexPath(indexPath, true);
}

void NumberOfDownViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Only a raise goes on: from 20 to 60 it does, from 60 to 40 or with no change it stops here.
    if (rememberCont >= currentCount()) return;
    const ns::Value stored = OfflineChoices::stored();
    // Without a stored list there is no progress to reset, but the notification below is still
    // posted.
    if (stored.isArray()) OfflineChoices::store(OfflineChoices::withProgressReset(stored));
    // Posted after the store, so observers that read the list find the reset progress.
    ns::NotificationCenter::defaultCenter().post(OfflineChoices::kChanged);
    // Moves the baseline up, so disappearing again does not reset the progress a second time.
    rememberCont = currentCount();
}
