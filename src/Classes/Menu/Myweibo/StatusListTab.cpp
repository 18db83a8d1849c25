/*
 * Runs the paging of a post list. beginLoadData issues a ticket, the subclass's loadSina or
 * loadTencent chooses the request, and the page fetched on a worker comes back with that ticket to
 * be merged into rows_. The merge happens only if loads_ accepts the ticket for the current list,
 * while the table is reloaded either way. The table methods read the same rows_, asking for the
 * more row before they look for a post.
 */
#include "Classes/Menu/Myweibo/StatusListTab.h"

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_View/CustomTableCellView.h"
#include "ui/NavigationController.h"

void StatusListTab::reloadTableViewDataSource() {
    weiboBaseViewController::reloadTableViewDataSource();
    beginLoadData(kRefresh);
    _reloading = false;
}

void StatusListTab::beginLoadData(int kind) {
    if (kind != kRefresh && kind != kMore) return;
    if (kind == kMore && loads_.isLoading()) return;
    // Must come before issue: starting over drops the loads known so far, so in the other order
    // this refresh would be dropped with them.
    if (kind == kRefresh) loads_.startOver();
    if (HUD) HUD->show(true);
    const ListLoadTicket ticket = loads_.issue(listKind());
    if (AccountTimeline::showsTencent())
        loadTencent(kind, ticket);
    else
        loadSina(kind, ticket);
}

void StatusListTab::startOver() {
    loads_.startOver();
    rows_.clear();
    // The emptied list is shown at once; otherwise the old rows would stay on screen until the new
    // page arrives.
    if (table_list) table_list->reloadData();
    beginLoadData(kRefresh);
}

void StatusListTab::fetchSinaPage(int kind, const ListLoadTicket& ticket,
                                  std::function<std::optional<StatusList>()> fetch) {
    fetchOnWorker<StatusListTab, StatusList>(
        std::static_pointer_cast<StatusListTab>(shared_from_this()), std::move(fetch),
        [ticket, kind](StatusListTab& self, std::optional<StatusList> page) {
            // listKind() is asked again on arrival, so a page for a list the tab has since left is
            // not merged.
            if (self.loads_.finish(ticket, self.listKind())) self.mergeArrived(self.rows_.sina, kind, std::move(page));
            self.endLoadData();
        });
}

void StatusListTab::fetchTencentPage(int kind, const ListLoadTicket& ticket,
                                     std::function<std::optional<SourceList>()> fetch) {
    fetchOnWorker<StatusListTab, SourceList>(
        std::static_pointer_cast<StatusListTab>(shared_from_this()), std::move(fetch),
        [ticket, kind](StatusListTab& self, std::optional<SourceList> page) {
            if (self.loads_.finish(ticket, self.listKind())) self.mergeArrived(self.rows_.tencent, kind, std::move(page));
            self.endLoadData();
        });
}

void StatusListTab::endLoadData() {
    if (table_list) table_list->reloadData();
    // A dropped load can come back while its successor still runs, so the overlay stays until
    // nothing is loading.
    if (HUD && !loads_.isLoading()) HUD->hide(true);
}

int StatusListTab::tableView_numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(rows_.rowCount()); }

double StatusListTab::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) return kMoreRowHeight;
    const auto post = rows_.postAt(row);
    return post ? postHeight(*post) : 0;
}

std::shared_ptr<ui::TableViewCell> StatusListTab::tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) {
        resetBottomCellView(PagedList<int>::kMoreText);
        return _moreBottomCellView;
    }
    auto cell = CustomTableCellView::dequeue(table, kCellReuseIdentifier);
    if (const auto post = rows_.postAt(row)) {
        fillPostCell(*cell, *post, indexPath.row);
        cell->contentView().setBackgroundColor(GlobalMethods::backgroundColor());
    }
    return cell;
}

void StatusListTab::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) {
        // Leaves before loadMoreDataSource, because beginLoadData refuses a further page during a
        // load and no fetch would follow that call.
        if (loads_.isLoading()) return;
        loadMoreDataSource();
        beginLoadData(kMore);
        return;
    }
    if (auto post = rows_.postAt(row)) openPost(post);
}

void StatusListTab::openPost(const std::shared_ptr<Status>& post) { DetialWeiboViewController::openStatus(*this, post); }
