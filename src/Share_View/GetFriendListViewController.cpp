/*
 * Lists the followers or friends of a user, a page at a time, and opens the profile of a tapped
 * one. startGetFriendinfo fetches on a worker, turns the users of either service into records with
 * the same keys and appends them to rows_ on the main thread, after which didFinishload redraws.
 * The two services page differently: Tencent by a start index, Sina by the cursor of the last
 * reply. Both positions are members that move on just when a page has arrived.
 */
#include "Share_View/GetFriendListViewController.h"

#include <exception>

#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/LoadingOverlay.h"
#include "Share_View/ShowUserViewController.h"
#include "WeiBoSDK/SinaWeibo/adt/FriendShip.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "kits/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

constexpr const char* kCellIdentifier = "Cell";

// Sina users have one name here, so it fills both name and nick; the numeric uid is kept as text.
// Missing fields become empty strings.
ns::Value userRecord(const User& user) {
    return ns::Value::dictionary({{"name", user.screen_name.value_or("")},
                                  {"nick", user.screen_name.value_or("")},
                                  {"imageurl", user.profile_image_url.value_or("")},
                                  {"uid", std::to_string(static_cast<std::int64_t>(user.uid))},
                                  {"isVip", user.verified ? "1" : "0"}});
}

// Gives the same keys as the Sina record so that the table need not know the service. The uid here
// is the account name, not a number.
ns::Value userRecord(const qqUser& user) {
    return ns::Value::dictionary({{"name", user.name.value_or("")},
                                  {"nick", user.nick.value_or("")},
                                  {"imageurl", user.head.value_or("")},
                                  {"uid", user.name.value_or("")},
                                  {"isVip", std::to_string(user.isvip)}});
}

// A page as the worker got it: the records and whether another page may follow; nothing when the request failed.
struct FriendPage {
    std::vector<ns::Value> users;
    bool more = false;
    // Used for Sina; a Tencent page leaves it at 0.
    int nextCursor = 0;
};

}  // namespace

// Takes the overlay down with the screen, as it may hang in the navigation controller's view.
// Clearing the delegate first keeps the removal from calling back here.
GetFriendListViewController::~GetFriendListViewController() {
    if (HUD) {
        HUD->setDelegate({});
        HUD->removeFromSuperview();
    }
}

void GetFriendListViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(titleStr_));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    ui::View& host = navigationController() ? *navigationController()->view() : *view();
    HUD = addLoadingOverlay(host, sharedAs<kit::ProgressOverlayDelegate>());
    HUD->setLabelText("正在拉取");
    // The overlay has to exist by now because the load shows it. When the view is loaded a second
    // time the rows are still there and nothing is fetched.
    if (!listMade_) {
        listMade_ = true;
        startGetFriendinfo();
    }
    tableView().setBackgroundColor(GlobalMethods::backgroundColor());
    tableView().setSeparatorColor(GlobalMethods::separatorColor());
}

void GetFriendListViewController::viewDidUnload() {
    if (HUD) HUD->removeFromSuperview();
    HUD.reset();
    ui::TableViewController::viewDidUnload();
}

void GetFriendListViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void GetFriendListViewController::startGetFriendinfo() {
    // One load at a time: a second tap on the more row during a load is ignored.
    if (loads_.isLoading()) return;
    const ListLoadTicket ticket = loads_.issue(0);
    if (HUD) HUD->show(true);
    const auto data = OverallData::sharedOverallData();
    const bool tencent = data->nUsedType() == 0;
    // Held weakly so that a running request does not keep a closed screen alive.
    std::weak_ptr<GetFriendListViewController> self =
        std::static_pointer_cast<GetFriendListViewController>(shared_from_this());
    // Everything the request needs is copied on the main thread, so the worker touches no member
    // of the screen.
    ns::startWorker([self, ticket, tencent, followers = getFollower_, name = userName_,
                     uid = static_cast<std::uint64_t>(ns::Value(nsUid_).longLongValue()), cursor = nextCursor,
                     start = tFriend_startindex, sina = data->sinaWeibo2_tools(), qq = data->tencentWeibo_tools()] {
        // Stays empty when the request fails, which the main-thread step tells apart from a page
        // without users.
        std::optional<FriendPage> page;
        try {
            if (tencent) {
                if (auto users = qq->getUserFanAndFriend_reqnum_startindex_flag(name, kPageSize, start, followers ? 1 : 0)) {
                    page.emplace();
                    // Users without a name are left out, as the name is also what opens a Tencent
                    // profile.
                    for (const auto& user : *users)
                        if (user && user->name && !user->name->empty()) page->users.push_back(userRecord(*user));
                    // Counts the users as received, before nameless ones are dropped: a full reply
                    // with one nameless user gives one record less but still says more may follow.
                    page->more = users->size() >= static_cast<std::size_t>(kPageSize);
                }
            } else {
                const auto reply = followers ? sina->getUserFollowers_cursor_count(uid, cursor, kPageSize)
                                             : sina->getUserFriends_cursor_count(uid, cursor, kPageSize);
                if (reply) {
                    page.emplace();
                    for (const auto& user : reply->userList)
                        if (user) page->users.push_back(userRecord(*user));
                    page->nextCursor = reply->nextCursor;
                    // A next cursor of 0 marks the last Sina page.
                    page->more = reply->nextCursor != 0;
                }
            }
        } catch (const std::exception& e) {
            ns::log::debug("exception:{}", e.what());
        }
        ns::performOnMainAndWait([self, ticket, tencent, page = std::move(page)]() mutable {
            auto screen = self.lock();
            // The screen was closed in the meantime; the page is dropped.
            if (!screen) return;
            // A failed page keeps the rows and the more row for another try; an empty one ends the list.
            if (screen->loads_.finish(ticket, 0) && page) {
                // Worked out before the users are moved into rows_ on the next line. A page that
                // left no records ends the list even if the service promised more.
                const bool more = page->more && !page->users.empty();
                screen->rows_.appendPage(std::move(page->users), more);
                if (tencent) {
                    ++screen->tFriendPage;
                    // Counts pages asked for, not rows kept: after two pages the next start is 2 *
                    // kPageSize, whatever was left out of them.
                    screen->tFriend_startindex = kPageSize * screen->tFriendPage;
                } else {
                    screen->nextCursor = page->nextCursor;
                }
            }
            // Runs after a failed page as well, so the overlay does not stay up.
            screen->didFinishload();
        });
    });
}

void GetFriendListViewController::didFinishload() {
    if (HUD) HUD->hide(true);
    // The answer may come while the view is unloaded; the rows are kept all the same.
    if (isViewLoaded()) tableView().reloadData();
}

int GetFriendListViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(rows_.rowCount());
}

std::shared_ptr<ui::TableViewCell> GetFriendListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Both kinds of row share one cell identifier, so a reused cell may come from the other kind.
    // Each branch therefore sets text, alignment, font, colour, picture and accessory.
    if (rows_.isMoreRow(row)) {
        cell->textLabel().setText(PagedList<ns::Value>::kMoreText);
        cell->textLabel().setTextAlignment(gfx::TextAlignment::Center);
        cell->textLabel().setFont(gfx::Font::boldSystemFontOfSize(17));
        cell->textLabel().setTextColor(gfx::Color::black());
        // A picture still loading for the cell's former user could otherwise appear in the more
        // row.
        kit::ImageCache::shared().cancelCurrentImageLoad(cell->imageView());
        cell->imageView().setImage(nullptr);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        return cell;
    }
    if (row >= rows_.items().size()) return cell;
    const ns::Value& user = rows_.items()[row];
    cell->textLabel().setText(user["nick"].stringValue());
    cell->textLabel().setTextAlignment(gfx::TextAlignment::Left);
    cell->textLabel().setFont(gfx::Font::systemFontOfSize(16));
    cell->textLabel().setTextColor(GlobalMethods::usernameColor());
    // The stock picture from OVerallimage is passed along as the placeholder.
    kit::ImageCache::shared().setImageWithURL(cell->imageView(), user["imageurl"].stringValue(),
                                              OVerallimage::sharedOVerallimage().broad_LogImage());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void GetFriendListViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (rows_.isMoreRow(row)) {
        startGetFriendinfo();
        return;
    }
    auto* navigation = navigationController();
    // Without a navigation controller there is nothing to push onto, and a row past the end has no
    // user.
    if (row >= rows_.items().size() || !navigation) return;
    const ns::Value& user = rows_.items()[row];
    auto profile = std::make_shared<ShowUserViewController>();
    const bool tencent = OverallData::sharedOverallData()->nUsedType() == 0;
    // Tencent profiles are opened by account name and Sina ones by numeric id, matching what
    // userRecord stored.
    profile->setTUserName(user[tencent ? "name" : "uid"].stringValue());
    navigation->pushViewController(profile, true);
}
