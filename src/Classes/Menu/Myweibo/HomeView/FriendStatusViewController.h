#pragma once

#include <memory>
#include <string>

#include "Classes/Menu/Myweibo/HomeView/StatusTimeline.h"
#include "Share_View/CustomTableCellTargets.h"
#include "Share_View/ListLoads.h"
#include "Share_View/RefreshTableViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/ProgressOverlay.h"

// The posts of one user of the current account's service, newest first: a pull puts the newer posts in front, the
// more row appends older ones, a tapped post opens its detail page. The user is a Sina id in decimal or a Tencent
// account name, set before the screen is pushed.
class FriendStatusViewController : public RefreshTableViewController,
                                   public StatusRowTarget,
                                   public kit::ProgressOverlayDelegate {
public:
    FriendStatusViewController() = default;
    ~FriendStatusViewController() override;

    enum LoadKind { kRefresh = 0, kMore = 1 };
    static constexpr int kPageSize = 20;

    const std::string& nsUid() const { return nsUid_; }
    void setNsUid(std::string uid) { nsUid_ = std::move(uid); }

    void beginLoadData(int kind);
    void reloadTableViewDataSource() override;
    void cancelButtonClick();
    // A post was deleted somewhere: the list loads again from the newest post.
    void deleteDone();

    bool isLoading() const { return loads_.isLoading(); }
    std::size_t postCount() const { return rows_.postCount(); }
    std::shared_ptr<Status> postAt(std::size_t row) const { return rows_.postAt(row); }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void showImage(ui::Button& sender) override;
    void hudWasHidden(kit::ProgressOverlay&) override {}

    std::shared_ptr<kit::ProgressOverlay> HUD;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    std::string nsUid_;
    AccountTimeline rows_;
    ListLoads loads_;
    ns::ObserverToken deleted_;

    void endLoadData();
};
