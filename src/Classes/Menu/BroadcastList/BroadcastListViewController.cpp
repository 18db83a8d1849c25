/*
 * Shows the current account's contacts in sections, searches them and opens a chosen contact's
 * timeline. beginLoadData takes a stored contact book or fetches every page on a worker, and
 * endLoadData puts the book into friends and keyArray, which the table methods read together.
 * While bSearch is set, they read searchfriendslist instead. A worker gets a ContactSource filled
 * beforehand, so it need not ask the shared account data, which may change meanwhile. Loads and
 * searches share one waiting display, which their completions hide only when neither kind is still
 * running.
 */
#include "Classes/Menu/BroadcastList/BroadcastListViewController.h"

#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "Classes/Menu/Myweibo/SinaClientChoice.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/SearchList.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/adt/FriendShip.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/NavigationController.h"

namespace {

constexpr const char* kCellIdentifier = "Cell";
// The kind under which loads_ issues a ticket; the same value has to be given when that ticket is
// finished.
constexpr int kContactsList = 1;

// What a fetch or a search asks of which client, read on the main thread.
struct ContactSource {
    // Tested before sinaVersion1 in both methods, so that flag has no effect while this one is
    // set.
    bool tencent = false;
    bool sinaVersion1 = false;
    std::string account;
    std::shared_ptr<QQWeibo> qq;
    std::shared_ptr<Weibo> v1;
    // Two clients of the same type with different work: v2 answers searches, v2Reads pages through
    // the followings.
    std::shared_ptr<sinaWeibo20> v2;
    std::shared_ptr<sinaWeibo20> v2Reads;

    static ContactSource current() {
        const auto data = OverallData::sharedOverallData();
        // These values fill the members by position. The order must follow the declarations, since
        // swapping the two flags or the two sinaWeibo20 clients would still compile.
        return {data->nUsedType() == 0,
                readsThroughSinaVersion1(*data),
                ListLoads::currentAccount(),
                data->tencentWeibo_tools(),
                data->sinaWeibo_tools(),
                data->sinaWeibo2_tools(),
                data->sinaREVodez2_tools()};
    }

    // Every page of the followings; nothing when a page could not be had.
    std::optional<ContactBook> followings() const {
        // All or nothing: one failed page discards what was gathered, so a partial list is never
        // stored or shown as the whole.
        ContactBook book;
        if (tencent) {
            for (int page = 0;; ++page) {
                const auto users = qq->getUserFanAndFriend_reqnum_startindex_flag(
                    account, BroadcastListViewController::kTencentPage, BroadcastListViewController::kTencentPage * page, 0);
                if (!users) return std::nullopt;
                // Null entries and users without a name are left out of the book.
                for (const auto& user : *users)
                    if (user && !user->name.value_or("").empty()) book.add(ContactBook::contactFromTencent(*user));
                // Counts the users as delivered, including those skipped above, so skipping cannot
                // end the paging early. If the total is an exact multiple of the page size, one
                // more request brings an empty page and ends the loop.
                if (static_cast<int>(users->size()) < BroadcastListViewController::kTencentPage) return book;
            }
        }
        // The version 1 client supplies its own user id, while for the other client the account
        // string is read as an unsigned 64-bit number.
        const std::uint64_t userId = sinaVersion1 ? v1->_userid() : ns::Value(account).unsignedLongLongValue();
        // The two interfaces start from different cursors: -1 for version 1 and 0 for version 2.
        // Afterwards both follow nextCursor.
        std::int32_t cursor = sinaVersion1 ? -1 : 0;
        for (;;) {
            const auto page = sinaVersion1
                                  ? v1->getUserFriends_cursor_count(userId, cursor, BroadcastListViewController::kSinaPage)
                                  : v2Reads->getUserFriends_cursor_count(userId, cursor,
                                                                         BroadcastListViewController::kSinaPage);
            if (!page) return std::nullopt;
            for (const auto& user : page->userList)
                if (user) book.add(ContactBook::contactFromSina(*user));
            // A cursor that does not move on ends the list as well.
            if (page->nextCursor == 0 || page->nextCursor == cursor) return book;
            cursor = page->nextCursor;
        }
    }

    // The service's users for a search text.
    ns::Value search(const std::string& text) const {
        // Starts as an empty array so that a null Tencent answer, or Sina version 1, for which no
        // request is made here, gives no hits instead of a failure.
        ns::Value found = ns::Value::array({});
        if (tencent) {
            if (const auto users = qq->searchFriend_PageSize(text, 15))
                for (const auto& user : *users)
                    if (user) found.append(ContactBook::contactFromTencent(*user));
        } else if (!sinaVersion1) {
            const ns::Value suggestions = v2->searchFriend(text);
            for (const auto& suggestion : suggestions.items())
                found.append(ContactBook::contactFromSinaSuggestion(suggestion));
        }
        return found;
    }
};

}  // namespace

BroadcastListViewController::BroadcastListViewController() = default;

void BroadcastListViewController::viewDidLoad() {
    BaseMenuViewController::viewDidLoad();
    initView();
}

void BroadcastListViewController::initView() {
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("联系人"));
    view()->setBackgroundColor(gfx::Color::gray());
    auto& images = OVerallimage::sharedOVerallimage();
    images.getMyWeibo();
    images.getBroadImage();
    navigationItem().setRightBarButtonItem(tappableImageItem("", images.mwb_home_refreshlogImage(), {0, 0, 47, 31},
                                                             [this] { reslfhButtonClick(); }, weak_from_this()));

    _searchBar = std::make_shared<ui::SearchBar>(gfx::Rect{0, 0, 320, 40});
    _searchBar->setDelegate(sharedAs<ui::SearchBarDelegate>());
    _searchBar->setPlaceholder("搜索好友名称");
    _searchBar->setKeyboardType(ui::KeyboardType::NamePhonePad);
    // Applies to the new bar what viewWillUnload took from the previous one.
    searchLeft_.showOn(*_searchBar);
    view()->addSubview(_searchBar);

    // Starts at 40, directly below the search bar. The height follows the view's bounds, while the
    // width is fixed.
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 40, 320, view()->bounds().height() - 84});
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    view()->addSubview(table_list);

    if (HUD) {
        HUD->setLabelText("获取新信息");
        HUD->setDetailsLabelText("请稍后...");
    }
    nTypeChange = 1;
    // Paired with the removal in viewDidUnload, because initView runs again each time the view is
    // loaded.
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), "ChangeBase_broad",
                                                        [this](const ns::Notification&) { changeAccount(); });
}

void BroadcastListViewController::viewWillAppear(bool animated) {
    if (table_list) table_list->reloadData();
    BaseMenuViewController::viewWillAppear(animated);
}

void BroadcastListViewController::viewWillUnload() {
    // Must happen here, before viewDidUnload drops the bar.
    if (_searchBar) searchLeft_ = SearchBarShowing::of(*_searchBar);
    BaseMenuViewController::viewWillUnload();
}

void BroadcastListViewController::viewDidUnload() {
    // Without this, loading the view again would register a second observer and one account change
    // would start two loads. The contacts and search results are not cleared here, so a rebuilt
    // table can be filled from them.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (table_list) table_list->removeFromSuperview();
    table_list.reset();
    if (_searchBar) _searchBar->removeFromSuperview();
    _searchBar.reset();
    BaseMenuViewController::viewDidUnload();
}

void BroadcastListViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void BroadcastListViewController::leftBarBtnTapped() {
    BaseMenuViewController::leftBarBtnTapped();
    if (_searchBar) _searchBar->resignFirstResponder();
}

void BroadcastListViewController::accountListButton() {
    nTypeChange = 1;
    if (_searchBar) _searchBar->resignFirstResponder();
    BaseMenuViewController::accountListButton();
}

void BroadcastListViewController::changeAccount() {
    // Search mode has to end before the reload below, or the table would go on showing hits found
    // among the earlier account's contacts.
    bSearch = false;
    // The earlier account's contacts go at once: they never show under the new one, even when its fetch fails.
    friends = {};
    // The keys are read again whenever friends is replaced: the table uses a section number as an
    // index into them, and old keys would point at sections the new book may not have.
    keyArray = friends.keyArray();
    if (table_list) {
        table_list->setContentOffset({0, 0}, false);
        table_list->reloadData();
    }
    beginLoadData(false);
}

// Passing true skips the stored book, so the button goes to the service even when a stored copy
// exists.
void BroadcastListViewController::reslfhButtonClick() {
    if (_searchBar) _searchBar->resignFirstResponder();
    if (table_list) table_list->setContentOffset({0, 30}, false);
    beginLoadData(true);
}

void BroadcastListViewController::beginLoadData(bool refresh) {
    // Whatever runs for an earlier account or an earlier request is superseded.
    loads_.startOver();
    // A stored book is shown at once, within this call: no ticket is issued and no worker starts.
    if (!refresh) {
        if (auto stored = ContactBook::stored(ListLoads::currentAccount())) {
            endLoadData(std::move(*stored));
            return;
        }
    }
    if (HUD) HUD->show(true);
    // Issued after startOver, so that the completion can tell whether a later request has replaced
    // this one.
    const ListLoadTicket ticket = loads_.issue(kContactsList);
    const ContactSource source = ContactSource::current();
    // The worker captures the source by value and never touches the controller, which is handed to
    // the completion as an argument.
    fetchOnWorker<BroadcastListViewController, ContactBook>(
        std::static_pointer_cast<BroadcastListViewController>(shared_from_this()),
        [source] { return source.followings(); },
        [ticket](BroadcastListViewController& self, std::optional<ContactBook> book) {
            // Called for failed and superseded loads too, ahead of the isLoading test below. A
            // superseded book is neither stored nor shown, and after a failure the contacts on
            // screen stay as they are.
            const bool current = self.loads_.finish(ticket, kContactsList);
            if (current && book) {
                // Filed under the ticket's account instead of asking for the current one again.
                // Storing comes before the move, which gives the book's contents away.
                book->store(ticket.account);
                self.endLoadData(std::move(*book));
                return;
            }
            // The display is shared, so the end of one load must not hide it while another load or
            // a search is running.
            if (self.HUD && !self.loads_.isLoading() && !self.isSearching()) self.HUD->hide(true);
        });
}

// Stored and fetched books both arrive here. The list goes back to the top because the old offset
// means nothing in a different book.
void BroadcastListViewController::endLoadData(ContactBook book) {
    friends = std::move(book);
    keyArray = friends.keyArray();
    if (table_list) {
        table_list->setContentOffset({0, 0}, false);
        table_list->reloadData();
    }
    if (HUD && !loads_.isLoading()) HUD->hide(true);
}

// The updated list replaces the old one in memory and is saved per account: account "123" gives a
// key of "123_" followed by rememberName.
void BroadcastListViewController::rememberList(const ns::Value& contact) {
    RememberfriendsList = ContactBook::remembered(RememberfriendsList, contact);
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(ListLoads::currentAccount() + "_" + rememberName, RememberfriendsList);
    defaults.synchronize();
}

void BroadcastListViewController::showStatusButtonClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= RememberfriendsList.size()) return;
    // Taken out before rememberList assigns a new list, in which the same index may hold another
    // contact.
    const ns::Value contact = RememberfriendsList[static_cast<std::size_t>(index)];
    if (auto* navigation = navigationController()) {
        auto timeline = std::make_shared<FriendStatusViewController>();
        timeline->setNsUid(contact["uid"].stringValue());
        navigation->pushViewController(timeline, true);
    }
    rememberList(contact);
}

// The one lookup behind both drawing and selecting a row, so the two cannot disagree. While
// searching, the section is ignored. A section without a key gives an empty value, which the
// selection method recognises because it is not a dictionary.
ns::Value BroadcastListViewController::contactAt(const ui::IndexPath& indexPath) const {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (bSearch) return searchfriendslist[row];
    if (!keyArray || indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= keyArray->size())
        return {};
    return friends.friendsDic()[(*keyArray)[static_cast<std::size_t>(indexPath.section)]][row];
}

int BroadcastListViewController::numberOfSectionsInTableView(ui::TableView&) {
    // The number comes from friendsDic, while the other methods go through keyArray, so the two
    // must have the same length. A section beyond the keys would show no rows and an empty title.
    return bSearch ? 1 : static_cast<int>(friends.friendsDic().size());
}

int BroadcastListViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (bSearch) return static_cast<int>(searchfriendslist.size());
    // The negative test comes before the cast, since -1 turned into an unsigned number would be a
    // huge index.
    if (!keyArray || section < 0 || static_cast<std::size_t>(section) >= keyArray->size()) return 0;
    return static_cast<int>(friends.friendsDic()[(*keyArray)[static_cast<std::size_t>(section)]].size());
}

std::optional<std::string> BroadcastListViewController::tableView_titleForHeaderInSection(ui::TableView&,
                                                                                         int section) {
    if (bSearch) return std::string("搜索结果");
    if (!keyArray || section < 0 || static_cast<std::size_t>(section) >= keyArray->size()) return std::string();
    return (*keyArray)[static_cast<std::size_t>(section)];
}

std::vector<std::string> BroadcastListViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    // Search hits form a single section without keys, so there is nothing for the index to jump
    // to.
    if (bSearch || !keyArray) return {};
    return *keyArray;
}

std::shared_ptr<ui::TableViewCell> BroadcastListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // Scrolling the list ends the typing.
    if (_searchBar) _searchBar->resignFirstResponder();
    auto cell = CustomTableCellView::dequeue(table, kCellIdentifier);
    const ns::Value contact = contactAt(indexPath);
    cell->setFriendsListCell_ContenText_ImageLog(contact["imageurl"].stringValue(), contact["name"].stringValue(),
                                                 OVerallimage::sharedOVerallimage().broad_LogImage());
    cell->contentView().setBackgroundColor(gfx::Color::white(0.96));
    return cell;
}

void BroadcastListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const ns::Value contact = contactAt(indexPath);
    auto* navigation = navigationController();
    // An empty value from contactAt opens nothing. Unlike showStatusButtonClick, this path leaves
    // the remembered list alone.
    if (!contact.isDictionary() || !navigation) return;
    auto timeline = std::make_shared<FriendStatusViewController>();
    timeline->setNsUid(contact["uid"].stringValue());
    navigation->pushViewController(timeline, true);
}

void BroadcastListViewController::searchBar_textDidChange(ui::SearchBar&, const std::string& searchText) {
    // Typing alone starts no search; only emptying the field matters here, as it brings the
    // sectioned contacts back.
    if (!searchText.empty()) return;
    bSearch = false;
    if (table_list) table_list->reloadData();
}

bool BroadcastListViewController::searchBarShouldBeginEditing(ui::SearchBar& searchBar) {
    searchBar.setShowsCancelButton(true);
    searchBar.cancelButton().setTitle("取消", ui::ControlStateNormal);
    return true;
}

void BroadcastListViewController::searchBarTextDidEndEditing(ui::SearchBar& searchBar) {
    searchBar.setShowsCancelButton(false);
}

void BroadcastListViewController::searchBarCancelButtonClicked(ui::SearchBar& searchBar) {
    // Ends the typing only. bSearch stays set, so hits remain on screen until the text is emptied.
    searchBar.resignFirstResponder();
}

void BroadcastListViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar) {
    searchBar.setShowsCancelButton(true);
    if (HUD) HUD->show(true);
    searchResult(searchBar.text());
    searchBar.resignFirstResponder();
}

void BroadcastListViewController::searchResult(const std::string& text) {
    const ContactSource source = ContactSource::current();
    // Taken before the worker starts, because an account change or a finished load may replace
    // friends while the search is running.
    const ns::Value everyone = friends.friendsList();
    // Raised before the worker starts, so that a load ending in the meantime keeps the waiting
    // display up for this search.
    ++searching_;
    fetchOnWorker<BroadcastListViewController, ns::Value>(
        std::static_pointer_cast<BroadcastListViewController>(shared_from_this()),
        [source, everyone, text]() -> std::optional<ns::Value> {
            ns::Value found = SearchList::SearchMix_ListData(text, everyone);
            // The service is asked only when the local contacts give no hit; a single local match
            // is enough to skip the request.
            if (found.empty()) found = source.search(text);
            return found;
        },
        [](BroadcastListViewController& self, std::optional<ns::Value> found) {
            // Lowered whatever the outcome, and before isSearching is asked below, so that this
            // search does not count itself as still running.
            --self.searching_;
            // A search without hits still delivers an array, so the table switches to an empty
            // result list instead of keeping the previous one.
            if (found) {
                self.searchfriendslist = std::move(*found);
                self.bSearch = true;
                if (self.table_list) self.table_list->reloadData();
            }
            if (self.HUD && !self.loads_.isLoading() && !self.isSearching()) self.HUD->hide(true);
        });
}
