/*
 * Runs the pull-to-refresh cycle and the "more" row that list screens share. A triggered refresh
 * sets _reloading and starts a timer, and the timer's end clears the flag and tells the header to
 * close; the load itself has no part in that timing. The header reads the flag back through its
 * delegate calls. The more row has its own path: makeMoreRow creates cell and spinner,
 * resetBottomCellView joins them, and the two load-more calls just start and stop the spinner.
 */
#include "Share_View/RefreshListSupport.h"

#include <cmath>

#include "foundation/Clock.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

RefreshListSupport::~RefreshListSupport() {
    refreshEnd_.cancel();
    // Safe to run here because releaseListViews touches the members alone and calls no virtual
    // such as refreshedTable, whose subclass part is already destroyed.
    releaseListViews();
}

void RefreshListSupport::reloadTableViewDataSource() { _reloading = true; }

void RefreshListSupport::doneLoadingTableViewData() {
    // Cleared before the check, so the flag resets even when there is no table or header to tell.
    _reloading = false;
    if (ui::ScrollView* table = refreshedTable(); table && _refreshHeaderView)
        _refreshHeaderView->egoRefreshScrollViewDataSourceDidFinishedLoading(*table);
}

void RefreshListSupport::egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView&) {
    // A virtual call: a subclass's override starts its load from here, before the closing timer is
    // set.
    reloadTableViewDataSource();
    // The timer goes with this screen: the destructor cancels it.
    refreshEnd_.cancel();
    refreshEnd_ = ns::performAfter(kRefreshSeconds, [this] { doneLoadingTableViewData(); });
}

bool RefreshListSupport::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&) { return _reloading; }

std::optional<double> RefreshListSupport::egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&) {
    return ns::Clock::now();
}

// The spinner isn't in the cell yet; resetBottomCellView puts it there, so call that before
// loadMoreDataSource if the spinner is to be seen.
void RefreshListSupport::makeMoreRow() {
    _moreBottomCellView = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kMoreReuseIdentifier);
    _moreBottomCellView->selectionStyle = ui::TableViewCellSelectionStyle::None;
    ui::Label& label = _moreBottomCellView->textLabel();
    label.setTextAlignment(gfx::TextAlignment::Center);
    label.setFont(gfx::Font::systemFontOfSize(14));
    label.setBackgroundColor(gfx::Color::clear());
    spinner = std::make_shared<ui::ActivityIndicatorView>(gfx::Rect(115, 10, 20, 20),
                                                          ui::ActivityIndicatorViewStyle::Gray);
}

// Can be called again, since released pointers are null and skipped. The header's delegate is
// cleared first, so a header still held elsewhere no longer calls this object.
void RefreshListSupport::releaseListViews() {
    if (_refreshHeaderView) {
        _refreshHeaderView->setDelegate({});
        _refreshHeaderView->removeFromSuperview();
        _refreshHeaderView.reset();
    }
    if (_moreBottomCellView) {
        _moreBottomCellView->removeFromSuperview();
        _moreBottomCellView.reset();
    }
    if (spinner) {
        spinner->removeFromSuperview();
        spinner.reset();
    }
}

void RefreshListSupport::forwardScroll(ui::ScrollView& scrollView) {
    if (_refreshHeaderView) _refreshHeaderView->egoRefreshScrollViewDidScroll(scrollView);
}

void RefreshListSupport::forwardEndDragging(ui::ScrollView& scrollView) {
    if (_refreshHeaderView) _refreshHeaderView->egoRefreshScrollViewDidEndDragging(scrollView);
}

void RefreshListSupport::resetBottomCellView(const std::string& text) {
    if (!_moreBottomCellView || !spinner) return;
    spinner->stopAnimating();
    // Taken out and added again below, so repeated resets leave one spinner in the cell.
    spinner->removeFromSuperview();
    _moreBottomCellView->textLabel().setText(text);
    _moreBottomCellView->contentView().addSubview(spinner);
}

int RefreshListSupport::getBottomCellViewHeight() const {
    // The cast drops a fraction, so 44.5 becomes 44; before makeMoreRow or after a release the
    // height is 0.
    return _moreBottomCellView ? static_cast<int>(_moreBottomCellView->bounds().height()) : 0;
}

void RefreshListSupport::loadMoreDataSource() {
    if (spinner) spinner->startAnimating();
}

void RefreshListSupport::doneLoadMoreDataSource() {
    if (spinner) spinner->stopAnimating();
}
