#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Share_View/ListLoads.h"
#include "Share_View/RefreshListSupport.h"
#include "foundation/Value.h"
#include "kits/ProgressOverlay.h"
#include "ui/TableViewController.h"

// One user's following or follower list on the current account's service, twenty users a page with the more row
// after them while the service has further ones; a tapped user opens that user's profile. The opener says whose
// list (the account name for Tencent, the numeric id in decimal for Sina) and which one. A page that arrives after
// the current account changed is dropped.
class GetFriendListViewController : public ui::TableViewController, public kit::ProgressOverlayDelegate {
public:
    GetFriendListViewController() = default;
    ~GetFriendListViewController() override;

    static constexpr int kPageSize = 20;
    static constexpr double kRowHeight = 60;

    const std::string& userName() const { return userName_; }
    void setUserName(std::string name) { userName_ = std::move(name); }
    const std::string& nsUid() const { return nsUid_; }
    void setNsUid(std::string uid) { nsUid_ = std::move(uid); }
    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(std::string title) { titleStr_ = std::move(title); }
    bool getFollower() const { return getFollower_; }
    void setGetFollower(bool followers) { getFollower_ = followers; }

    void cancelButtonClick();
    void startGetFriendinfo();
    bool isLoading() const { return loads_.isLoading(); }
    // The user records listed ("name", "nick", "imageurl", "uid", "isVip").
    const std::vector<ns::Value>& users() const { return rows_.items(); }
    bool hasMoreRow() const { return rows_.rowCount() > rows_.items().size(); }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void hudWasHidden(kit::ProgressOverlay&) override {}

    std::shared_ptr<kit::ProgressOverlay> HUD;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    std::string userName_;
    std::string nsUid_;
    std::string titleStr_;
    bool getFollower_ = false;

    PagedList<ns::Value> rows_;
    bool listMade_ = false;
    int nextCursor = 0;
    int tFriendPage = 0;
    int tFriend_startindex = 0;
    ListLoads loads_;

    void didFinishload();
};
