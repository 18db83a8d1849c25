/*
 * Builds a table of posts under a hint line and answers the table's questions from rows_, while
 * loads_ tells whether a load is running. A derived screen calls buildList once, fills rows_ by
 * its own loads and then calls endloadData to redraw. Besides the posts, rows_ may hold a "more"
 * row; tapping it runs the loadMore hook, and tapping a post opens its detail page.
 */
#include "Classes/Menu/Myweibo/Broadcast/SquarePostList.h"

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void SquarePostList::buildList(const std::string& title, const std::string& hint, double tableHeight) {
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(title));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));

    auto hintLabel = std::make_shared<ui::Label>(gfx::Rect{0, 0, 320, 40});
    hintLabel->setBackgroundColor(gfx::Color::white(233.0 / 255));
    hintLabel->setTextColor(gfx::Color::white(116.0 / 255));
    hintLabel->setText(hint);
    view()->addSubview(hintLabel);

    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 40, 320, tableHeight});
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    view()->addSubview(table_list);
    // The pull header lies directly above the first row, out of sight until the table is pulled
    // down: with a tableHeight of 300 it spans y -300 to 0.
    _refreshHeaderView = std::make_shared<EGORefreshTableHeaderView>(gfx::Rect{0, -tableHeight, 320, tableHeight});
    _refreshHeaderView->setDelegate(sharedAs<EGORefreshTableHeaderDelegate>());
    table_list->addSubview(_refreshHeaderView);
    _refreshHeaderView->refreshLastUpdatedDate();
    rowTarget_ = std::make_shared<PictureOnlyRowTarget>(sharedAs<PictureRowTarget>());
}

void SquarePostList::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// The overlay goes only when no load is left, so the first of two overlapping loads to end leaves
// it showing. The table is redrawn either way.
void SquarePostList::endloadData() {
    if (HUD && !loads_.isLoading()) HUD->hide(true);
    if (table_list) table_list->reloadData();
}

int SquarePostList::tableView_numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(rows_.rowCount()); }

// A row without a post gets height 0 and so takes no space.
double SquarePostList::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) return kMoreRowHeight;
    const auto post = rows_.postAt(row);
    return post ? CustomTableCellView::weiboHeight(*post) : 0;
}

std::shared_ptr<ui::TableViewCell> SquarePostList::tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) {
        // The "more" row uses one cell kept by the screen, not the reuse queue, so its text is set
        // back each time it is asked for.
        resetBottomCellView(PagedList<int>::kMoreText);
        return _moreBottomCellView;
    }
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier(kCellReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, kCellReuseIdentifier);
        // Only a new cell needs the selection background; a reused one already carries it.
        auto selected = std::make_shared<ui::View>(cell->bounds());
        selected->setBackgroundColor(gfx::Color::black().withAlpha(0.15));
        cell->setSelectedBackgroundView(selected);
    }
    if (const auto post = rows_.postAt(row)) {
        cell->setBackgroundColor(gfx::Color::white(0.97));
        cell->setweiboHomeListNewCell_LogImage_target_Index(*post, OVerallimage::sharedOVerallimage().broad_detaillogImage(),
                                                            rowTarget_, indexPath.row);
        cell->contentView().setBackgroundColor(gfx::Color::white(245.0 / 255));
    }
    return cell;
}

void SquarePostList::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) {
        // Taps are ignored while a load runs, so repeated taps do not ask for the next posts
        // twice.
        if (loads_.isLoading()) return;
        loadMoreDataSource();
        loadMore();
        return;
    }
    DetialWeiboViewController::openStatus(*this, rows_.postAt(row));
}
