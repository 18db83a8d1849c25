#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Share_View/EGORefreshTableHeaderView.h"
#include "foundation/RunLoop.h"

namespace ui {
class ActivityIndicatorView;
class ScrollView;
class TableViewCell;
}  // namespace ui

// What both list screen bases share: the pull-to-refresh cycle and the more row at the end of a paged list.
//
// A pull released deep enough calls reloadTableViewDataSource (a subclass calls the base first, then starts its
// load); the header closes exactly 3.0 s later, whatever the load does, and a further pull meanwhile does nothing.
// The more row is one cell per screen, never dequeued: resetBottomCellView shows a text in it with the spinner
// stopped, loadMoreDataSource turns the spinner while the next page loads. Main thread only.
class RefreshListSupport : public EGORefreshTableHeaderDelegate {
public:
    ~RefreshListSupport() override;

    virtual void reloadTableViewDataSource();
    void doneLoadingTableViewData();

    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    std::optional<double> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView& view) override;

    void resetBottomCellView(const std::string& text);
    int getBottomCellViewHeight() const;
    void loadMoreDataSource();
    // Stops the spinner with the row left as it is.
    void doneLoadMoreDataSource();

    static constexpr double kRefreshSeconds = 3.0;
    static constexpr const char* kMoreReuseIdentifier = "more";

    std::shared_ptr<EGORefreshTableHeaderView> _refreshHeaderView;
    bool _reloading = false;
    std::shared_ptr<ui::TableViewCell> _moreBottomCellView;
    std::shared_ptr<ui::ActivityIndicatorView> spinner;

protected:
    // The table the header sits in.
    virtual ui::ScrollView* refreshedTable() = 0;
    // Makes the more row and its spinner.
    void makeMoreRow();
    // Takes the header, the more row and the spinner out of their views and forgets them.
    void releaseListViews();
    // What the table's scroll callbacks hand on to the header.
    void forwardScroll(ui::ScrollView& scrollView);
    void forwardEndDragging(ui::ScrollView& scrollView);

private:
    ns::TimerToken refreshEnd_;
};

// A paged list as the list screens keep it: the items loaded so far, then the more row ("更多") while a further
// page can be loaded, that is while the last page loaded brought items. A page that fails to load changes nothing,
// so the rows stay and the user can choose the more row again.
template <class Item>
class PagedList {
public:
    static constexpr const char* kMoreText = "更多";

    const std::vector<Item>& items() const { return items_; }
    std::size_t rowCount() const { return items_.size() + (more_ ? 1 : 0); }
    bool isMoreRow(std::size_t row) const { return more_ && row == items_.size(); }

    // The first page, in place of everything (after a refresh).
    void replaceWithPage(std::vector<Item> page) {
        items_ = std::move(page);
        more_ = !items_.empty();
    }
    // A further page after the ones loaded.
    void appendPage(std::vector<Item> page) {
        const bool more = !page.empty();
        appendPage(std::move(page), more);
    }
    // A further page, where the service says whether another may follow.
    void appendPage(std::vector<Item> page, bool more) {
        more_ = more;
        items_.insert(items_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    }
    // The service said no further page follows.
    void endList() { more_ = false; }
    // The more row follows the items, whatever the last page held.
    void continueList() { more_ = true; }
    // Takes one item out (a deleted post); the more row stays as it was.
    void removeAt(std::size_t index) {
        if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }

private:
    std::vector<Item> items_;
    bool more_ = false;
};
