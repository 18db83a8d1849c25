/*
 * Lists the addresses it was given in a table and opens the analysis of the one tapped. The table
 * is built in viewDidLoad and dropped in viewDidUnload, while the addresses stay in the screen, so
 * a new view shows the same rows.
 */
#include "Share_View/ShortUrlAnalyseViewController.h"

#include "Share_View/ResultOfUrlAnalyseViewController.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

void ShortUrlAnalyseViewController::viewDidLoad() {
    UrlAnalysisScreen::viewDidLoad();
    dress("网址列表");
    table_ = std::make_shared<ui::TableView>(view()->bounds());
    table_->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(table_);
}

void ShortUrlAnalyseViewController::viewDidUnload() {
    table_.reset();
    UrlAnalysisScreen::viewDidUnload();
}

std::shared_ptr<ui::TableViewCell> ShortUrlAnalyseViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The label is written in both cases, because a reused cell still carries its former row's
    // text. A negative row becomes a huge unsigned number and so also fails the bounds check.
    cell->textLabel().setText(row < urlArray_.size() ? urlArray_[row] : "");
    cell->textLabel().setFont(gfx::Font::systemFontOfSize(16));
    return cell;
}

void ShortUrlAnalyseViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= urlArray_.size()) return;
    auto result = std::make_shared<ResultOfUrlAnalyseViewController>();
    result->setShortUrlStr(urlArray_[row]);
    if (auto* navigation = navigationController()) navigation->pushViewController(result, true);
}
