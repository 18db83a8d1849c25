#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/Menu/Myweibo/weiboBaseViewController.h"
#include "Share_View/ListLoads.h"
#include "Share_View/TTTQuadrantControl.h"
#include "foundation/Value.h"

class User;
class qqUser;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The profile of the current account, tab 2 ("我的资料") of the five-tab area: avatar, badge and nickname in a
// header strip, the self-introduction, location and verification rows and the figures panel opening the lists and
// the favourites. It loads again when the account changes, here or in another tab; a profile fetched for an
// earlier account is dropped.
class myInfoViewController : public weiboBaseViewController, public TTTQuadrantControlDelegate {
public:
    myInfoViewController() = default;
    ~myInfoViewController() override;

    void getNewUserInfoThred();
    void changeAccount();
    void accountListButton() override;
    void updateTheme() override;

    const ns::Value& userInfoDic() const { return userInfoDic_; }
    bool isLoading() const { return loads_.isLoading(); }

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

    std::shared_ptr<ui::ImageView> titleView;
    std::shared_ptr<ui::Label> labelScreenNameString;
    std::shared_ptr<TTTQuadrantControl> quadrantControl;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    std::shared_ptr<User> userInfo;
    std::shared_ptr<qqUser> tUserInfo;
    ns::Value userInfoDic_;
    double instroHeight = 0;
    std::string oldUserName;
    // Serialises the fetches: a second load waits for the first.
    std::shared_ptr<std::mutex> lockFollowing = std::make_shared<std::mutex>();
    ListLoads loads_;
    // The avatar and badge of the shown profile, replaced when another is shown.
    std::vector<std::shared_ptr<ui::View>> headerMarks_;

    void initView();
    // Takes the avatar, badge and name of the header away.
    void clearHeader();
    void initData();
    void getUserInfo();
    void endGetUserInfo(const ListLoadTicket& ticket, std::shared_ptr<User> user, std::shared_ptr<qqUser> tUser);
    // Forgets the shown profile and loads the current account's.
    void reloadForCurrentAccount();
    std::string sinaUidText() const;
};
