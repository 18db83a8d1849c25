/*
 * Fetches the current account's profile on a worker, turns it into the dictionary userInfoDic_ and
 * draws the header and the table from it. Control runs from getNewUserInfoThred through
 * endGetUserInfo to getUserInfo and initData. Two pieces of state decide what is fetched and kept:
 * oldUserName, the account the screen was last reset for, and the tickets of loads_, which tell a
 * late result from a current one. For another account, reloadForCurrentAccount has to run before
 * the fetch, because it renews both.
 */
#include "Classes/Menu/Myweibo/myInfoViewController.h"

#include <exception>

#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/FavListViewController.h"
#include "Share_View/ProfileRows.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "kits/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

myInfoViewController::~myInfoViewController() { ns::NotificationCenter::defaultCenter().removeObserver(this); }

void myInfoViewController::viewDidLoad() {
    weiboBaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
    if (HUD) {
        HUD->setLabelText("正在读取");
        HUD->setDetailsLabelText("请稍后...");
    }
    // The callback captures a bare this, so the registration is removed both when the view unloads
    // and in the destructor.
    ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), "ChangeBase_myweibo_userInfo",
                                                        [this](const ns::Notification&) { changeAccount(); });
    initView();
    // The profile stays across an unload of the view; it loads again for another account, or when none came and
    // none is on its way.
    const bool sameAccount = ListLoads::currentAccount() == oldUserName;
    if (sameAccount && userInfoDic_.isDictionary()) {
        initData();
    } else if (!sameAccount || !isLoading()) {
        // oldUserName starts empty, so the first load for a named account comes here. After an
        // account change this runs even with a load under way, since that load belongs to the
        // earlier account.
        reloadForCurrentAccount();
        getNewUserInfoThred();
    }
}

void myInfoViewController::viewDidUnload() {
    // viewDidLoad registers again, so without this a view loaded a second time would have
    // changeAccount registered twice.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    titleView.reset();
    labelScreenNameString.reset();
    quadrantControl.reset();
    headerMarks_.clear();
    weiboBaseViewController::viewDidUnload();
}

void myInfoViewController::initView() {
    // This tab has a table of its own, without the pull and the more row.
    releaseListViews();
    removeTable();
    // The table begins where the 60-point header strip ends: 60 + 398 reaches down to 458 on the
    // tall screen, 60 + 310 to 370 on others.
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 60, 320, isTallScreen() ? 398.0 : 310.0},
                                                 ui::TableViewStyle::Grouped);
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_list->setSeparatorColor(GlobalMethods::separatorColor());
    table_list->setBackgroundView(nullptr);
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_list->setBackgroundColor(GlobalMethods::backgroundColor());
    view()->addSubview(table_list);

    titleView = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, 60});
    titleView->setUserInteractionEnabled(true);
    titleView->setBackgroundColor(GlobalMethods::backgroundColor());
    labelScreenNameString = std::make_shared<ui::Label>(gfx::Rect{76, 19, 144, 21});
    labelScreenNameString->setBackgroundColor(gfx::Color::clear());
    titleView->addSubview(labelScreenNameString);
    view()->addSubview(titleView);
    // The base added the button before this table and strip existed, so they would otherwise lie
    // over it.
    if (topButton) view()->bringSubviewToFront(topButton.get());
}

void myInfoViewController::getNewUserInfoThred() {
    if (HUD) HUD->show(true);
    // The screen has a single list, so its kind is 0 both here and in finish.
    const ListLoadTicket ticket = loads_.issue(0);
    const auto data = OverallData::sharedOverallData();
    const bool tencent = data->nUsedType() == 0;
    // The worker holds the screen weakly and may outlive it. The mutex is captured as a shared
    // pointer for the same reason, and the service choice and clients are taken now so that an
    // account switch during the fetch cannot mix two services.
    std::weak_ptr<myInfoViewController> self = std::static_pointer_cast<myInfoViewController>(shared_from_this());
    ns::startWorker([self, ticket, tencent, lock = lockFollowing,
                     sina = data->sinaWeibo2_tools(), qq = data->tencentWeibo_tools()] {
        std::shared_ptr<User> user;
        std::shared_ptr<qqUser> tUser;
        {
            // The lock covers the request alone and is released before the wait for the main
            // thread, so the next fetch need not wait for this result to be shown.
            std::lock_guard guard(*lock);
            try {
                if (tencent)
                    tUser = qq->getUserForId(ticket.account);
                else
                    user = sina->getUserShow(static_cast<std::uint64_t>(ns::Value(ticket.account).longLongValue()));
            } catch (const std::exception& e) {
                // A failed request leaves both pointers null and still goes on to endGetUserInfo,
                // which finishes the ticket and lets the overlay close.
                ns::log::debug("exception:{}", e.what());
            }
        }
        ns::performOnMainAndWait([self, ticket, user, tUser] {
            if (auto screen = self.lock()) screen->endGetUserInfo(ticket, user, tUser);
        });
    });
}

void myInfoViewController::endGetUserInfo(const ListLoadTicket& ticket, std::shared_ptr<User> user,
                                          std::shared_ptr<qqUser> tUser) {
    // A profile fetched for an account that is no longer the current one is dropped.
    if (loads_.finish(ticket, 0)) {
        // A null result leaves the earlier object in place. After a reset both members are empty,
        // so a failed fetch then skips getUserInfo, which needs one of them.
        if (user) userInfo = std::move(user);
        if (tUser) tUserInfo = std::move(tUser);
        if (userInfo || tUserInfo) {
            getUserInfo();
            // The view may have been unloaded during the fetch; the dictionary is kept and
            // viewDidLoad draws the header from it later.
            if (isViewLoaded()) initData();
        }
    }
    if (table_list) table_list->reloadData();
    if (HUD && !loads_.isLoading()) HUD->hide(true);
}

// Needs at least one profile object, as tUserInfo is dereferenced whenever userInfo is empty. The
// Sina object wins if both are set, which is why an account change has to reset the two together.
void myInfoViewController::getUserInfo() {
    userInfoDic_ = userInfo ? profileDictionary(*userInfo) : profileDictionary(*tUserInfo);
    // Worked out once per profile, so that row heights and cells are given the same value.
    instroHeight = profileIntroductionHeight(userInfoDic_);
}

void myInfoViewController::clearHeader() {
    for (const auto& mark : headerMarks_) mark->removeFromSuperview();
    headerMarks_.clear();
    if (labelScreenNameString) labelScreenNameString->setText("");
}

void myInfoViewController::initData() {
    // Avatar and badge are added to the view afresh on each call; without clearing, a second call
    // would stack them over the first pair.
    clearHeader();

    auto avatar = std::make_shared<ui::ImageView>(gfx::Rect{12, 6, 50, 50});
    // An address that makes no picture leaves the placeholder.
    kit::ImageCache::shared().setImageWithURL(*avatar, userInfoDic_["headimg"].stringValue(),
                                              OVerallimage::sharedOVerallimage().broad_LogImage());
    view()->addSubview(avatar);
    headerMarks_.push_back(avatar);
    if (profileIsVip(userInfoDic_)) {
        // The badge covers 51 to 68 across and 43 to 60 down, so it overlaps the lower right
        // corner of the avatar, which ends at 62 and 56.
        auto badge = std::make_shared<ui::ImageView>(gfx::Rect{51, 43, 17, 17});
        badge->setImage(gfx::imageNamed("mwb_isvip.png"));
        view()->addSubview(badge);
        headerMarks_.push_back(badge);
    }
    if (labelScreenNameString) labelScreenNameString->setText(userInfoDic_["nick"].stringValue());
}

// Account changes.

void myInfoViewController::accountListButton() {
    nTypeChange = 10;
    weiboBaseViewController::accountListButton();
}

// Only resets the state; each caller starts the fetch itself.
void myInfoViewController::reloadForCurrentAccount() {
    oldUserName = ListLoads::currentAccount();
    loads_.startOver();
    userInfoDic_ = ns::Value();
    userInfo.reset();
    tUserInfo.reset();
    instroHeight = 0;
    // The earlier account's name, avatar and badge go with it, whether or not the new fetch succeeds.
    clearHeader();
}

void myInfoViewController::changeAccount() {
    reloadForCurrentAccount();
    std::weak_ptr<myInfoViewController> self = std::static_pointer_cast<myInfoViewController>(shared_from_this());
    ns::performOnMain([self] {
        if (auto screen = self.lock()) screen->getNewUserInfoThred();
    });
    // Reloads from the emptied dictionary, so the earlier account's rows do not stay while the new
    // profile is fetched.
    if (table_list) table_list->reloadData();
}

void myInfoViewController::viewWillAppear(bool animated) {
    weiboBaseViewController::viewWillAppear(animated);
    // viewDidLoad and changeAccount have already stored the account they reset for, so appearing
    // afterwards starts no second fetch. A difference here means a change this screen has not yet
    // handled.
    if (ListLoads::currentAccount() == oldUserName) return;
    reloadForCurrentAccount();
    getNewUserInfoThred();
}

// Replaces the base version without calling it, as the header strip needs the new background too.
void myInfoViewController::updateTheme() {
    if (table_list) {
        table_list->setBackgroundColor(GlobalMethods::backgroundColor());
        table_list->setSeparatorColor(GlobalMethods::separatorColor());
    }
    if (titleView) titleView->setBackgroundColor(GlobalMethods::backgroundColor());
    if (table_list) table_list->reloadData();
}

// The figures.

std::string myInfoViewController::sinaUidText() const {
    // Without a Sina profile, as for a Tencent account or before the fetch has ended, the text is
    // "0".
    return userInfo ? std::to_string(static_cast<std::int64_t>(userInfo->uid)) : "0";
}

void myInfoViewController::didSelectFollowingQuadrant() {
    if (auto* navigation = navigationController())
        openProfileFriendList(*navigation, userInfoDic_, sinaUidText(), false, true);
}

// Differs from the following list only in the fourth argument: true for followers, false for
// following.
void myInfoViewController::didSelectFollowersQuadrant() {
    if (auto* navigation = navigationController())
        openProfileFriendList(*navigation, userInfoDic_, sinaUidText(), true, true);
}

void myInfoViewController::didSelectTweetsQuadrant() {
    if (auto* navigation = navigationController()) openProfilePosts(*navigation, userInfoDic_, sinaUidText(), true);
}

// Opens the favourites, which are handed nothing from the profile, so this works before one has
// loaded.
void myInfoViewController::didSelectListedQuadrant() {
    auto* navigation = navigationController();
    if (!navigation) return;
    auto favourites = std::make_shared<FavListViewController>();
    favourites->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(favourites, true);
}

// The table.

int myInfoViewController::tableView_numberOfRowsInSection(ui::TableView&, int) { return profileRowCount(userInfoDic_); }

// Takes the same dictionary and introduction height as profileCell; giving the two different
// values would make rows and their contents disagree.
double myInfoViewController::tableView_heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    return profileRowHeight(indexPath.row, userInfoDic_, instroHeight, table.rowHeight());
}

std::shared_ptr<ui::TableViewCell> myInfoViewController::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                                         const ui::IndexPath& indexPath) {
    return profileCell(indexPath.row, userInfoDic_, instroHeight);
}

void myInfoViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
}

std::shared_ptr<ui::View> myInfoViewController::tableView_viewForFooterInSection(ui::TableView&, int) {
    // This screen is passed as the delegate, so taps on the panel arrive at the didSelect…Quadrant
    // methods above.
    return profileFooter(userInfoDic_, sharedAs<TTTQuadrantControlDelegate>(), quadrantControl);
}

double myInfoViewController::tableView_heightForFooterInSection(ui::TableView&, int) { return kProfileFooterHeight; }
