/*
 * Fills a two-row settings menu and pushes the choice screen behind the tapped row. The captions
 * in temp_ give both the row count and the cell texts, while the tap handler picks its target by
 * row number alone. The order of the captions and the row tests in the handler therefore have to
 * change together.
 */
#include "Classes/Menu/Config/ShowConfigViewController.h"

#include "Classes/Menu/Config/SettingChoiceViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_View/BarItems.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

void ShowConfigViewController::viewDidLoad() {
    // Set before the base class's viewDidLoad, so the rows are there should the table be asked for
    // them during that call.
    temp_ = {"字体设置", "图片显示设置"};
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    ui::TableViewController::viewDidLoad();
    tableView().setBackgroundView(nullptr);
    tableView().setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
}

void ShowConfigViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

std::shared_ptr<ui::TableViewCell> ShowConfigViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    // A row outside temp_ gets the cell without new text, which keeps the lookup below within
    // bounds.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(temp_.size())) return cell;
    cell->textLabel().setText(temp_[static_cast<std::size_t>(indexPath.row)]);
    cell->textLabel().setTextColor(gfx::Color::white(117.0 / 255));
    return cell;
}

void ShowConfigViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    auto* navigation = navigationController();
    if (!navigation) return;
    if (indexPath.row == 0) navigation->pushViewController(std::make_shared<FontConfigViewController>(), true);
    if (indexPath.row == 1) navigation->pushViewController(std::make_shared<PicDownloadViewController>(), true);
}
