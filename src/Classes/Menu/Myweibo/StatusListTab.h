#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Classes/Menu/Myweibo/HomeView/StatusTimeline.h"
#include "Classes/Menu/Myweibo/weiboBaseViewController.h"
#include "Share_View/ListLoads.h"

class CustomTableCellView;

// A tab of the five-tab area that lists posts of the current account's service a page at a time: the overlay
// while a page loads on a worker, the more row after the posts, a pull for the newest page. A refresh drops a
// load still running; a further page is not asked while one runs. Subclasses say what they fetch and how a row
// looks.
class StatusListTab : public weiboBaseViewController {
public:
    enum LoadKind { kRefresh = 0, kMore = 1 };
    static constexpr double kMoreRowHeight = 50;

    void beginLoadData(int kind);
    // The pull: a refresh; the header closes by the base's timer.
    void reloadTableViewDataSource() override;

    bool isLoading() const { return loads_.isLoading(); }
    // The posts as the rows show them, Tencent items converted.
    std::size_t postCount() const { return rows_.postCount(); }
    std::shared_ptr<Status> postAt(std::size_t row) const { return rows_.postAt(row); }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    // Which list the loads fill; a result for another list is dropped.
    virtual int listKind() const = 0;
    // A refresh that puts the newer posts in front of the list rather than replacing it.
    virtual bool refreshKeepsOlderPosts() const = 0;
    virtual void loadSina(int kind, const ListLoadTicket& ticket) = 0;
    virtual void loadTencent(int kind, const ListLoadTicket& ticket) = 0;
    // A page for the shown list arrived with `count` posts, or failed (none): the subclass keeps its own paging
    // state and says whether a further page may follow. By default only an empty further page ends the list: a
    // refresh that found nothing new says nothing about older posts.
    virtual bool pageArrived(int kind, std::optional<std::size_t> count) {
        return count && (kind == kRefresh || *count > 0);
    }
    // A list whose more row follows every page that arrived, even an empty one.
    virtual bool moreRowAfterEveryPage() const { return false; }
    virtual double postHeight(const Status& post) = 0;
    virtual void fillPostCell(CustomTableCellView& cell, const Status& post, int row) = 0;
    // The post's detail page, pushed without the tab bar.
    virtual void openPost(const std::shared_ptr<Status>& post);

    // Empties the list, drops running loads and loads the newest page.
    void startOver();
    // Fetches a page on a worker and merges it into the list when it still belongs there.
    void fetchSinaPage(int kind, const ListLoadTicket& ticket, std::function<std::optional<StatusList>()> fetch);
    void fetchTencentPage(int kind, const ListLoadTicket& ticket, std::function<std::optional<SourceList>()> fetch);

    AccountTimeline rows_;
    ListLoads loads_;

private:
    void endLoadData();
    // Merges a page that arrived for the shown list and ends the list where the subclass says so.
    template <class Paging>
    void mergeArrived(StatusTimeline<Paging>& timeline, int kind,
                      std::optional<std::vector<typename StatusTimeline<Paging>::Ptr>> page) {
        const bool more = pageArrived(kind, page ? std::optional<std::size_t>(page->size()) : std::nullopt);
        if (!page) return;
        mergePage(timeline, std::move(*page), kind == kRefresh, refreshKeepsOlderPosts());
        if (moreRowAfterEveryPage())
            timeline.continueList();
        else if (!more)
            timeline.endList();
    }
};
