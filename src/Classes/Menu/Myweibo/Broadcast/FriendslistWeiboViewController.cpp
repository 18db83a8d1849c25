/*
 * Lets the user tick contacts and gives the chosen ones back through a value shared with the
 * opener. present prepares the list before its view loads, and viewDidLoad takes the favourites as
 * the starting selection. Each tick then changes two things together, a set of marks by uid and an
 * array of contacts in order. Confirming writes the array into the shared value and saves or posts
 * it, while the back item just closes and leaves that value as it was.
 */
#include "Classes/Menu/Myweibo/Broadcast/FriendslistWeiboViewController.h"

#include "Classes/Menu/Myweibo/Broadcast/RegularContactsList.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/ShowUserViewController.h"
#include "foundation/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {
constexpr const char* kCellIdentifier = "Cell";
}

std::shared_ptr<FriendslistWeiboViewController> FriendslistWeiboViewController::present(
    ui::ViewController& opener, std::shared_ptr<ns::Value> favourites, bool storesItself) {
    auto list = std::make_shared<FriendslistWeiboViewController>();
    list->setBCheckShowAccount(false);
    list->setTitle("联系人");
    list->setBCheck(storesItself);
    // The ticks are read from favourites before the next line moves the pointer away; in the other
    // order this would dereference null. The caller must therefore pass a non-null pointer.
    list->setFriendsRemberDic(RegularContactsList::ticks(*favourites));
    list->setFriendsRemeberArray(std::move(favourites));
    list->setHidesBottomBarWhenPushed(true);
    // The opener's navigation controller presents the list when there is one, otherwise the opener
    // does so itself.
    ui::ViewController* presenter = opener.navigationController();
    (presenter ? *presenter : opener).presentViewController(std::make_shared<ui::NavigationController>(list), true);
    return list;
}

void FriendslistWeiboViewController::viewDidLoad() {
    BroadcastListViewController::viewDidLoad();
    auto& images = OVerallimage::sharedOVerallimage();
    images.getMenuImage();
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancleButtonClick(); }, weak_from_this()));
    auto confirm = tappableImageItem("", images.mnu_confirmImage(), {10, 0, 29, 29}, [this] { selectFriendSurce(); },
                                     weak_from_this());
    confirm->customView()->setTag(1);
    navigationItem().setRightBarButtonItem(confirm);
    // The plain title "联系人" stands in the bar instead.
    navigationItem().setTitleView(nullptr);
    // Only the first load takes the favourites. When the view loads again the selection is already
    // set, so ticks made before an unload are kept.
    if (friendselectArray_.isAbsent()) friendselectArray_ = *friendsRemeberArray_;
    // The contacts and a search's results stay across an unload of the view.
    if (!keyArray && !isLoading()) beginLoadData(false);
}

// The marks are keyed by uid, so a contact shows as ticked wherever it appears, in the full list
// or among search results. Anything but the text "YES" counts as not ticked.
bool FriendslistWeiboViewController::isTicked(const ns::Value& contact) const {
    return friendsRemberDic_[contact["uid"].stringValue()].stringValue() == "YES";
}

std::shared_ptr<ui::TableViewCell> FriendslistWeiboViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // Scrolling the list ends the typing.
    if (_searchBar) _searchBar->resignFirstResponder();
    auto cell = CustomTableCellView::dequeue(table, kCellIdentifier);
    const ns::Value contact = contactAt(indexPath);
    cell->setweiboFriendsEditListCell_ContenText_ImageLog_nType_Row_Section_target(
        contact["imageurl"].stringValue(), contact["name"].stringValue(),
        OVerallimage::sharedOVerallimage().broad_LogImage(), isTicked(contact) ? 1 : 0, indexPath.row,
        indexPath.section, sharedAs<FriendPickerRowTarget>());
    cell->contentView().setBackgroundColor(gfx::Color::white(0.96));
    return cell;
}

void FriendslistWeiboViewController::editButton(ui::Button& sender) {
    // The button carries the contact's position in two parts, a number written as its title and
    // its tag, which together make the index path.
    const ns::Value contact = contactAt({ns::Value(sender.titleLabel().text()).intValue(), sender.tag()});
    const std::string uid = contact["uid"].stringValue();
    // The uid is the key of the marks, so a contact without one cannot be ticked; otherwise all
    // such contacts would share one tick.
    if (!contact.isDictionary() || uid.empty()) return;
    if (isTicked(contact)) {
        friendsRemberDic_.remove(uid);
        const auto& chosen = friendselectArray_.items();
        for (std::size_t i = 0; i < chosen.size(); ++i)
            if (chosen[i]["uid"].stringValue() == uid) {
                // The loop ends at the first match, because the removal shifts the entries behind
                // it.
                friendselectArray_.removeAt(i);
                break;
            }
    } else {
        friendsRemberDic_.set(uid, "YES");
        // Appending keeps the order of ticking: with A, B and C chosen, unticking B and ticking it
        // again gives A, C, B.
        friendselectArray_.append(contact);
    }
    // The cells read their tick only when they are filled, so the table is reloaded to show the
    // change.
    if (table_list) table_list->reloadData();
}

void FriendslistWeiboViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const ns::Value contact = contactAt(indexPath);
    auto* navigation = navigationController();
    if (!contact.isDictionary() || !navigation) return;
    auto profile = std::make_shared<ShowUserViewController>();
    profile->setTUserName(contact["uid"].stringValue());
    navigation->pushViewController(profile, true);
}

void FriendslistWeiboViewController::cancleButtonClick() {
    if (auto* navigation = navigationController()) navigation->dismissViewController(true);
}

void FriendslistWeiboViewController::selectFriendSurce() {
    *friendsRemeberArray_ = friendselectArray_;
    // The shared value has been refilled by now, so whoever receives the notice finds the new
    // selection in its object.
    if (bCheck_)
        RegularContactsList::save(ListLoads::currentAccount(), friendselectArray_);
    else
        ns::NotificationCenter::defaultCenter().post(kAddFriends, friendsRemeberArray_);
    // Closes the list the same way as the back item, after the selection has been saved or posted.
    cancleButtonClick();
}
