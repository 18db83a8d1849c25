#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Share_View/ListLoads.h"
#include "Share_View/TTTQuadrantControl.h"
#include "foundation/Value.h"
#include "kits/ProgressOverlay.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class User;
class qqUser;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// Another user's profile as the current account sees it: avatar, nickname, sex and verification marks and a follow
// button in the header, the self-introduction, location and verification text, the figures panel opening the
// lists, and buttons to mention the user or write a letter. The opener sets which user (a Sina id in decimal or a
// Tencent account name) and, holding a Sina user already, that user, which is then shown without a request. A
// profile that arrives after the current account changed is dropped: its follow state was the earlier account's.
class ShowUserViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public TTTQuadrantControlDelegate,
                               public kit::ProgressOverlayDelegate {
public:
    ShowUserViewController() = default;
    ~ShowUserViewController() override;

    const std::shared_ptr<User>& userInfo() const { return userInfo_; }
    void setUserInfo(std::shared_ptr<User> user) { userInfo_ = std::move(user); }
    const std::shared_ptr<qqUser>& tUserInfo() const { return tUserInfo_; }
    const std::string& tUserName() const { return tUserName_; }
    void setTUserName(std::string name) { tUserName_ = std::move(name); }
    const ns::Value& userInfoDic() const { return userInfoDic_; }
    bool following() const;
    bool followme() const;
    bool isLoading() const { return loads_.isLoading(); }
    bool isOperating() const { return operating_; }

    void cancelButtonClick();
    void getNewUserInfoThred();
    void operFriendShip();
    void atBtnPressed();
    // The conversation with the user (Tencent users who take letters).
    void pirvateSendPressed();

    void didSelectFollowingQuadrant() override;
    void didSelectTweetsQuadrant() override;
    void didSelectFollowersQuadrant() override;
    void didSelectListedQuadrant() override;

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::View> tableView_viewForFooterInSection(ui::TableView&, int) override;
    double tableView_heightForFooterInSection(ui::TableView&, int) override;
    void hudWasHidden(kit::ProgressOverlay&) override {}

    std::shared_ptr<ui::TableView> table_list;
    std::shared_ptr<ui::Button> addButton;
    std::shared_ptr<ui::Button> privateButton;
    std::shared_ptr<ui::ImageView> sexView;
    std::shared_ptr<ui::Label> labelScreenNameString;
    std::shared_ptr<TTTQuadrantControl> quadrantControl;
    std::shared_ptr<kit::ProgressOverlay> HUD;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    // The follow state: a toggle's worker holds the lock from reading it until it has written the new value.
    struct FollowState {
        std::mutex lockFollowing;
        bool following = false;
        bool followme = false;
    };

    std::shared_ptr<User> userInfo_;
    std::shared_ptr<qqUser> tUserInfo_;
    std::string tUserName_;
    ns::Value userInfoDic_;
    double instroHeight = 0;
    std::shared_ptr<FollowState> follow_ = std::make_shared<FollowState>();
    bool loadStarted_ = false;
    ListLoads loads_;
    bool operating_ = false;

    void endGetNewUserInfo(const std::string& outcome);
    void getUserInfo();
    void initView();
    void initData();
    void endLoadData(int outcome);
    void setFollowImage();
    bool isTencent() const;
    bool isOwnProfile() const;
    // The Sina id as the lists and the timeline take it: the user's uid in decimal, "0" without a Sina user.
    std::string sinaUidText() const;
};
