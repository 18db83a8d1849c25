#pragma once

#include <memory>
#include <vector>

#include "foundation/Value.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class GestureRecognizer;
class NavigationController;
class ScrollView;
}  // namespace ui

// "常用转播": the current account's favourite repost contacts as a grid of avatars, three to a row, with an add tile
// after them. A tile opens that friend's posts; the add tile opens the contacts with the favourites ticked. A long
// press on an avatar shows its delete mark; a tap on a mark deletes that favourite, a tap on a tile takes the marks
// away (and acts, unless its own mark was showing). Every change is stored at once; a change of account made from
// the repost page ("ChangeBase_weibobroadcast") shows the other account's favourites.
class RegularContactsViewController : public ui::ViewController {
public:
    RegularContactsViewController() = default;
    ~RegularContactsViewController() override;

    void cancelButtonClick();
    void refreshFriendsView();
    void changeAccount();
    void addNewFriendsView();
    void saveFriendslist();
    void getFriendslist();
    void BroadcastButtonClick(int tag);
    // Pushes a favourite's timeline ("name", "uid" of `entry`) on `navigation`, whose top screen's back item then
    // reads "返回".
    static void pushTimeline(ui::NavigationController& navigation, const ns::Value& entry);
    void deleteButtonClick(int tag);
    void longPressedOncell(ui::GestureRecognizer& recognizer);

    std::shared_ptr<ui::ScrollView> friendsView;
    // Shared with the contacts list while it is open: its confirmation refills this very list.
    const std::shared_ptr<ns::Value> friendsArray = std::make_shared<ns::Value>(ns::Value::array({}));
    std::vector<std::shared_ptr<ui::Button>> deleteButtonArray;
    int indexdelete = 0;
    int nCheckDelete = 0;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    void initView();
    std::shared_ptr<ui::View> addTile(int index);
    std::shared_ptr<ui::View> friendTile(int index, const ns::Value& entry);
};
