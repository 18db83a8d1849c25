#pragma once

#include <memory>

#include "Classes/Menu/BroadcastList/BroadcastListViewController.h"
#include "Share_View/CustomTableCellTargets.h"
#include "foundation/Value.h"

namespace ui {
class Button;
}

// The contacts of the current account with a tick box on every row, for choosing the favourite repost contacts.
// It opens with the opener's favourites ticked; ticks change only its own selection, which the confirm item
// publishes (the opener's list is refilled with it in tick order, then the list stores it itself or hands it back
// with "Add_Friends", whose object is the opener's list) and the back item drops. A tapped row opens the profile.
class FriendslistWeiboViewController : public BroadcastListViewController, public FriendPickerRowTarget {
public:
    FriendslistWeiboViewController() = default;

    static constexpr const char* kAddFriends = "Add_Friends";

    // Presents the list modally in a navigation controller of its own over `opener`, with `favourites` ticked;
    // `storesItself` says whether its confirmation stores the selection or hands it back.
    static std::shared_ptr<FriendslistWeiboViewController> present(ui::ViewController& opener,
                                                                   std::shared_ptr<ns::Value> favourites,
                                                                   bool storesItself);

    const std::shared_ptr<ns::Value>& friendsRemeberArray() const { return friendsRemeberArray_; }
    void setFriendsRemeberArray(std::shared_ptr<ns::Value> list) { friendsRemeberArray_ = std::move(list); }
    const ns::Value& friendsRemberDic() const { return friendsRemberDic_; }
    void setFriendsRemberDic(ns::Value marks) { friendsRemberDic_ = std::move(marks); }
    bool bCheck() const { return bCheck_; }
    void setBCheck(bool storesItself) { bCheck_ = storesItself; }
    const ns::Value& friendselectArray() const { return friendselectArray_; }

    void editButton(ui::Button& sender) override;
    void cancleButtonClick();
    void selectFriendSurce();

    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ns::Value> friendsRemeberArray_ = std::make_shared<ns::Value>(ns::Value::array({}));
    ns::Value friendsRemberDic_ = ns::Value::dictionary({});
    ns::Value friendselectArray_;
    bool bCheck_ = false;

    bool isTicked(const ns::Value& contact) const;
};
