/*
 * Shows a grid of picture tiles, each opening its own screen, under a field that searches for
 * users. A tile's id travels as its button's tag to SquareButtonClick, which picks the screen to
 * push. A search runs on a worker thread: searchResult asks the client of the current account's
 * service, the reply becomes records of one shape, and these return to the main thread as
 * searchfriendslist_, which showResults and the table methods read. The search bar's state is kept
 * in searchLeft_ between one view and the next.
 */
#include "Classes/Menu/Myweibo/Broadcast/SquareViewController.h"

#include <exception>

#include "Classes/Menu/Myweibo/Broadcast/FriendslistWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/HotBroadcastViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/HotTopicViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/NearByUserViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/NearByWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/RegularContactsList.h"
#include "Classes/Menu/Myweibo/Broadcast/RegularContactsViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/UrlBroadcastViewController.h"
#include "Classes/Menu/Myweibo/SinaClientChoice.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/ListLoads.h"
#include "Share_View/ShowUserViewController.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace {

constexpr const char* kResultIdentifier = "SearchResult";

// Empty entries are skipped and missing fields become empty text. The nick is what the list shows,
// while the account name goes under "uid", the key by which the profile is opened.
std::vector<ns::Value> tencentRecords(const SourceList& found) {
    std::vector<ns::Value> records;
    for (const auto& user : found)
        if (user)
            records.push_back(ns::Value::dictionary({{"name", user->nick.value_or("")},
                                                     {"uid", user->name.value_or("")},
                                                     {"imageurl", user->head.value_or("")},
                                                     {"isVip", std::to_string(user->isvip)}}));
    return records;
}

// Gives the same four keys as tencentRecords, so the table need not know the service. The numeric
// uid is turned into text; "imageurl" and "isVip" are fixed values, not read from the reply.
std::vector<ns::Value> sinaRecords(const ns::Value& found) {
    std::vector<ns::Value> records;
    for (const ns::Value& user : found.items())
        records.push_back(ns::Value::dictionary({{"name", user["screen_name"].stringValue()},
                                                 {"imageurl", "nullimage"},
                                                 {"uid", std::to_string(user["uid"].longLongValue())},
                                                 {"isVip", "no"}}));
    return records;
}

}  // namespace

// A bar still held elsewhere must not call back into a screen that is gone.
SquareViewController::~SquareViewController() {
    if (_searchBar) _searchBar->setDelegate({});
}

void SquareViewController::viewDidLoad() {
    weiboBaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    OVerallimage::sharedOVerallimage().getWeiboBcImage();
    // The order here is the order in the grid, and the id decides which screen opens. The list has
    // to be filled before refreshFriendsView runs below, since the tiles are made from it.
    SquareArray = {{"常用转播", kRegularContacts, "Repos.png"},
                   {"URL转播", kUrlRepost, "urlRepos.png"},
                   {"周边的微博", kNearbyPosts, "nearbyweibo.png"},
                   {"热门话题", kHotTopics, "hotTopic.png"}};

    // The grid starts right under the 40 high search bar and leaves 48 points free at the bottom:
    // a view 460 high gives a grid 372 high, ending at 412.
    SquareView = std::make_shared<ui::ScrollView>(gfx::Rect{0, 40, 320, view()->bounds().height() - 88});
    SquareView->showsHorizontalScrollIndicator = false;
    SquareView->showsVerticalScrollIndicator = false;
    SquareView->setScrollEnabled(true);
    SquareView->scrollsToTop = false;
    SquareView->setUserInteractionEnabled(true);
    SquareView->setBackgroundColor(gfx::Color::rgb(0.8, 0.84, 0.88));
    SquareView->setOpaque(true);
    view()->addSubview(SquareView);
    refreshFriendsView();

    _searchBar = std::make_shared<ui::SearchBar>(gfx::Rect{0, 0, 320, 40});
    _searchBar->setDelegate(sharedAs<ui::SearchBarDelegate>());
    _searchBar->setShowsCancelButton(false);
    _searchBar->setPlaceholder("搜索好友名称");
    _searchBar->setKeyboardType(ui::KeyboardType::NamePhonePad);
    // Comes after the defaults set above, so that they do not overwrite what was kept from the
    // previous view.
    searchLeft_.showOn(*_searchBar);
    view()->addSubview(_searchBar);

    // The list of found users lies under the field while there are any.
    if (table_list) {
        table_list->setFrame({0, 40, 320, view()->bounds().height() - 88});
        // The grid was added to the view just above and would otherwise cover the results.
        view()->bringSubviewToFront(table_list.get());
    }
    showResults();
}

void SquareViewController::viewDidUnload() {
    if (SquareView) SquareView->removeFromSuperview();
    SquareView.reset();
    if (_searchBar) {
        // The state has to be read before the bar is released; viewDidLoad puts it on the next
        // bar.
        searchLeft_ = SearchBarShowing::of(*_searchBar);
        _searchBar->setDelegate({});
        _searchBar->removeFromSuperview();
    }
    _searchBar.reset();
    SquareArray.clear();
    weiboBaseViewController::viewDidUnload();
}

void SquareViewController::refreshFriendsView() {
    if (!SquareView) return;
    // Walks a copy of the list, because removing a view changes the list of subviews itself.
    for (const auto& view : std::vector(SquareView->subviews())) view->removeFromSuperview();
    for (std::size_t i = 0; i < SquareArray.size(); ++i) {
        const Tile& tile = SquareArray[i];
        // Three tiles to a row, each in a cell 100 wide and 120 high. Index 4 is column 1 of row
        // 1, so its cell starts at x 111 and y 140.
        auto container = std::make_shared<ui::View>(
            gfx::Rect{static_cast<double>(i % 3) * 100 + 11, static_cast<double>(i / 3) * 120 + 20, 100, 120});
        container->setBackgroundColor(gfx::Color::clear());
        auto button = std::make_shared<ui::Button>(gfx::Rect{5, 5, 80, 80});
        button->setBackgroundColor(gfx::Color::clear());
        button->setTag(tile.id);
        button->setImage(gfx::imageNamed(tile.image));
        button->addTarget([this](ui::Control& sender) { SquareButtonClick(sender.tag()); },
                          ui::ControlEventTouchUpInside, weak_from_this());
        container->addSubview(button);
        SquareView->addSubview(container);
    }
}

// Accepts every Action, including those without a tile in SquareArray; an unknown tag opens
// nothing.
void SquareViewController::SquareButtonClick(int tag) {
    std::shared_ptr<ui::ViewController> screen;
    switch (tag) {
        case kRegularContacts: screen = std::make_shared<RegularContactsViewController>(); break;
        case kUrlRepost: screen = std::make_shared<UrlBroadcastViewController>(); break;
        case kNearbyUsers: screen = std::make_shared<NearByUserViewController>(); break;
        case kNearbyPosts: screen = std::make_shared<NearByWeiboViewController>(); break;
        case kHotTopics: screen = std::make_shared<HotTopicViewController>(); break;
        case kHotReposts: screen = std::make_shared<HotBroadcastViewController>(); break;
        default: return;
    }
    auto* navigation = navigationController();
    if (!navigation) return;
    // Has to be set before the push, which is when the bottom bar is hidden.
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
}

// The search.

void SquareViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.setShowsCancelButton(true, true);
    if (HUD) HUD->show(true);
    searchResult(bar.text());
    bar.resignFirstResponder();
}

bool SquareViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
    // Choosing the favourites comes first; the field is left editing behind the list for a user search.
    FriendslistWeiboViewController::present(
        *this, std::make_shared<ns::Value>(RegularContactsList::load(ListLoads::currentAccount())), true);
    return true;
}

void SquareViewController::searchBarTextDidEndEditing(ui::SearchBar& bar) { bar.setShowsCancelButton(false, true); }

// Cancel only gives up the focus: the text and the results stay, and the end of editing takes the
// button away.
void SquareViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) { bar.resignFirstResponder(); }

// Typing does not search; that waits for the search button. Only emptying the field acts here, by
// dropping the results so that the grid shows again.
void SquareViewController::searchBar_textDidChange(ui::SearchBar&, const std::string& text) {
    if (!text.empty()) return;
    searchfriendslist_.clear();
    showResults();
}

// Collects all it needs from the shared data on the calling thread, sends the request on a worker
// and applies the result on the main thread.
void SquareViewController::searchResult(const std::string& text) {
    // Raised here and lowered when the result is applied on the main thread, so isSearching stays
    // true until the last overlapping search has ended.
    ++searching_;
    const auto data = OverallData::sharedOverallData();
    // Type 0 is the Tencent account; any other type is handled as Sina.
    const bool tencent = data->nUsedType() == 0;
    // An account that reads through Sina's version 1 sends no request, and its search ends with an
    // empty list.
    const bool noRequest = !tencent && readsThroughSinaVersion1(*data);
    // A weak pointer, so a running request does not keep a closed screen alive; its result is then
    // dropped.
    std::weak_ptr<SquareViewController> self = std::static_pointer_cast<SquareViewController>(shared_from_this());
    // The clients are taken now, so a change of account during the request does not change which
    // one is asked.
    ns::startWorker([self, text, tencent, noRequest, sina = data->sinaREVodez2_tools(),
                     qq = data->tencentREVodez_tools()] {
        std::vector<ns::Value> records;
        // An exception is logged and leaves the records empty, so a failed search looks like one
        // without a match. The step on the main thread still runs, which lowers the count and
        // hides the overlay.
        try {
            if (tencent) {
                if (const auto found = qq->searchFriend_PageSize(text, 15)) records = tencentRecords(*found);
            } else if (!noRequest) {
                records = sinaRecords(sina->searchFriend(text));
            }
        } catch (const std::exception& e) {
            ns::log::debug("exception:{}", e.what());
        }
        ns::performOnMainAndWait([self, records = std::move(records)]() mutable {
            auto screen = self.lock();
            if (!screen) return;
            --screen->searching_;
            screen->searchfriendslist_ = std::move(records);
            screen->showResults();
            if (screen->HUD) screen->HUD->hide(true);
        });
    });
}

// An empty list hides the table and uncovers the tiles beneath it. Without a table there is
// nothing to show, but the records stay for the next view.
void SquareViewController::showResults() {
    if (!table_list) return;
    table_list->setHidden(searchfriendslist_.empty());
    table_list->reloadData();
}

int SquareViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(searchfriendslist_.size());
}

std::shared_ptr<ui::TableViewCell> SquareViewController::tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kResultIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kResultIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < searchfriendslist_.size()) cell->textLabel().setText(searchfriendslist_[row]["name"].stringValue());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void SquareViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto* navigation = navigationController();
    // The row is checked against the present list, since a new search may have replaced it with a
    // shorter one.
    if (row >= searchfriendslist_.size() || !navigation) return;
    auto profile = std::make_shared<ShowUserViewController>();
    // This is the account name for a Tencent user and the number as text for a Sina user, as the
    // record functions stored it.
    profile->setTUserName(searchfriendslist_[row]["uid"].stringValue());
    profile->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(profile, true);
}
