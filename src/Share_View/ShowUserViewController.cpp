/*
 * Fetches a user's profile from Sina or Tencent, turns it into one dictionary and draws the
 * header, table and buttons from that. Requests run on workers that hold the screen weakly and
 * report back on the main thread, where the views and the profile are changed. The views are built
 * only once a profile is there, initView before initData, and are built again from the kept
 * dictionary after a memory warning. The follow state lives apart in follow_, behind a mutex,
 * because a follow worker reads and writes it off the main thread.
 */
#include "Share_View/ShowUserViewController.h"

#include <exception>

#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"
#include "Classes/Menu/Myweibo/weiboBaseViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboSentViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/LoadingOverlay.h"
#include "Share_View/ProfileRows.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "kits/ImageCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// What a follow or unfollow came to.
enum FollowOutcome { kFollowDone = 0, kFollowRefused = 1, kFollowFailed = 2 };

// followme matters only once the account follows the user: false with either value gives the add
// image, true with true the mutual one, true with false the delete one.
const char* followImageName(bool following, bool followme) {
    if (!following) return "mwb_add.png";
    return followme ? "mwb_eachadd.png" : "mwb_del.png";
}

}  // namespace

// The overlay may sit in the navigation controller's view, which outlives this screen, so it has
// to be taken out here. The delegates are cleared because others may still hold the table or the
// overlay.
ShowUserViewController::~ShowUserViewController() {
    if (table_list) {
        table_list->setDelegate({});
        table_list->setDataSource({});
    }
    if (HUD) {
        HUD->setDelegate({});
        HUD->removeFromSuperview();
    }
}

// Takes the mutex a follow worker holds during its request, so a call made meanwhile waits for it.
// The mutex is not recursive: code that already holds it, such as getUserInfo, must read the field
// directly.
bool ShowUserViewController::following() const {
    std::lock_guard lock(follow_->lockFollowing);
    return follow_->following;
}

bool ShowUserViewController::followme() const {
    std::lock_guard lock(follow_->lockFollowing);
    return follow_->followme;
}

// Reads the account in use at the moment of the call; the workers therefore get the answer as a
// captured value and keep to one service for the whole request.
bool ShowUserViewController::isTencent() const { return OverallData::sharedOverallData()->nUsedType() == 0; }

bool ShowUserViewController::isOwnProfile() const {
    return tUserName_ == OverallData::sharedOverallData()->usedUserDic()["name"].stringValue();
}

std::string ShowUserViewController::sinaUidText() const {
    return userInfo_ ? std::to_string(static_cast<std::int64_t>(userInfo_->uid)) : "0";
}

void ShowUserViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(GlobalMethods::backgroundColor());
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    // With a navigation controller the overlay goes into that controller's view, so letting go of
    // this screen's view does not remove it; viewDidUnload does so explicitly.
    ui::View& host = navigationController() ? *navigationController()->view() : *view();
    HUD = addLoadingOverlay(host, sharedAs<kit::ProgressOverlayDelegate>());
    HUD->setLabelText("正在操作");
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("个人资料"));
    // Set before the load starts, so a view made again does not ask twice. If the first load is
    // still running, neither branch acts and endGetNewUserInfo builds the views when it ends.
    if (!loadStarted_) {
        loadStarted_ = true;
        getNewUserInfoThred();
    } else if (userInfoDic_.isDictionary()) {
        // The views were let go on a memory warning; the profile was fetched once and is shown again.
        initView();
        initData();
    }
}

void ShowUserViewController::viewDidUnload() {
    // Detached from its host before the pointer is dropped, or the old overlay would stay there
    // beside the one the next viewDidLoad adds.
    if (HUD) HUD->removeFromSuperview();
    HUD.reset();
    table_list.reset();
    addButton.reset();
    privateButton.reset();
    sexView.reset();
    labelScreenNameString.reset();
    quadrantControl.reset();
    ui::ViewController::viewDidUnload();
}

void ShowUserViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void ShowUserViewController::getNewUserInfoThred() {
    if (HUD) HUD->show(true);
    // A Sina user set by the opener, or kept from an earlier load, takes the same finishing path
    // as a fetched one, without a request.
    if (userInfo_) {
        endGetNewUserInfo("ok");
        return;
    }
    const ListLoadTicket ticket = loads_.issue(0);
    const auto data = OverallData::sharedOverallData();
    const bool tencent = isTencent();
    std::weak_ptr<ShowUserViewController> self = std::static_pointer_cast<ShowUserViewController>(shared_from_this());
    // Name, service and both clients are copied into the closure, so the worker reads nothing from
    // the screen.
    ns::startWorker([self, ticket, tencent, name = tUserName_, sina = data->sinaWeibo2_tools(),
                     qq = data->tencentWeibo_tools()] {
        std::shared_ptr<User> user;
        std::shared_ptr<qqUser> tUser;
        try {
            if (tencent)
                tUser = qq->getUserForId(name);
            else
                user = sina->getUserShow(static_cast<std::uint64_t>(ns::Value(name).longLongValue()));
        } catch (const std::exception& e) {
            // Both pointers stay null after an exception, which is reported below as "error".
            ns::log::debug("exception:{}", e.what());
        }
        ns::performOnMainAndWait([self, ticket, user, tUser] {
            // Locked only on the main thread, so if this turns out to be the last owner, the
            // screen and its views are destroyed there and not on the worker.
            auto screen = self.lock();
            if (!screen) return;
            // A ticket that no longer counts drops the reply before either user is stored; the
            // call that follows then only hides the overlay.
            if (!screen->loads_.finish(ticket, 0)) {
                screen->endGetNewUserInfo("error");
                return;
            }
            screen->userInfo_ = user;
            screen->tUserInfo_ = tUser;
            screen->endGetNewUserInfo(user || tUser ? "ok" : "error");
        });
    });
}

void ShowUserViewController::endGetNewUserInfo(const std::string& outcome) {
    if (outcome == "ok") {
        // Converted once only. A second run would reset the follow state from the fetched user and
        // lose a follow or unfollow made since.
        if (!userInfoDic_.isDictionary()) getUserInfo();
        // A view let go meanwhile shows the profile when it is made again.
        if (isViewLoaded()) {
            initView();
            initData();
        }
    }
    if (HUD) HUD->hide(true);
}

// Fills the dictionary and the starting follow state together; a Sina user wins if both are
// present. Tencent's marks are integers, and any value but zero counts as true. The introduction's
// height is measured last because it needs the finished dictionary.
void ShowUserViewController::getUserInfo() {
    std::lock_guard lock(follow_->lockFollowing);
    if (userInfo_) {
        userInfoDic_ = profileDictionary(*userInfo_);
        follow_->following = userInfo_->following;
        follow_->followme = userInfo_->followme;
    } else if (tUserInfo_) {
        userInfoDic_ = profileDictionary(*tUserInfo_);
        follow_->following = tUserInfo_->ismyidol != 0;
        follow_->followme = tUserInfo_->ismyfans != 0;
    }
    instroHeight = profileIntroductionHeight(userInfoDic_);
}

// Creates the views that initData then fills, so it has to run first. The table starts at 60 below
// the header and the buttons stand 10 points under its end: 60 + 388 + 10 = 458 on a tall screen,
// 60 + 300 + 10 = 370 otherwise.
void ShowUserViewController::initView() {
    const bool tall = weiboBaseViewController::isTallScreen();
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 60, 320, tall ? 388.0 : 300.0},
                                                 ui::TableViewStyle::Grouped);
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_list->setSeparatorColor(GlobalMethods::separatorColor());
    table_list->setBackgroundView(nullptr);
    table_list->setBackgroundColor(GlobalMethods::backgroundColor());
    table_list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    view()->addSubview(table_list);

    auto header = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, 60});
    header->setUserInteractionEnabled(true);
    header->setBackgroundColor(GlobalMethods::backgroundColor());

    addButton = std::make_shared<ui::Button>(gfx::Rect{250, 15, 62, 32});
    addButton->setBackgroundColor(gfx::Color::clear());
    addButton->setTitleColor(gfx::Color::black());
    // Acts as soon as the finger lands, unlike the two bottom buttons, which wait for it to lift.
    addButton->addTarget([this](ui::Control&) { operFriendShip(); }, ui::ControlEventTouchDown, weak_from_this());
    header->addSubview(addButton);

    sexView = std::make_shared<ui::ImageView>(gfx::Rect{72, 38, 12, 12});
    sexView->setBackgroundColor(gfx::Color::clear());
    header->addSubview(sexView);

    labelScreenNameString = std::make_shared<ui::Label>(gfx::Rect{72, 10, 144, 21});
    labelScreenNameString->setFont(gfx::Font::systemFontOfSize(14));
    labelScreenNameString->setBackgroundColor(gfx::Color::clear());
    header->addSubview(labelScreenNameString);

    const double buttonsY = tall ? 458 : 370;
    auto mention = std::make_shared<ui::Button>(gfx::Rect{15, buttonsY, 145, 38});
    mention->setImage(gfx::imageNamed("mwb_atta.png"));
    mention->setBackgroundColor(gfx::Color::clear());
    mention->addTarget([this](ui::Control&) { atBtnPressed(); }, ui::ControlEventTouchUpInside, weak_from_this());
    view()->addSubview(mention);

    privateButton = std::make_shared<ui::Button>(gfx::Rect{160, buttonsY, 145, 38});
    privateButton->setImage(gfx::imageNamed("mwb_privasend.png"));
    privateButton->setBackgroundColor(gfx::Color::clear());
    privateButton->setEnabled(userInfoDic_["privateFlag"].stringValue() == "2");
    privateButton->addTarget([this](ui::Control&) { pirvateSendPressed(); }, ui::ControlEventTouchUpInside,
                             weak_from_this());
    view()->addSubview(privateButton);

    view()->addSubview(header);
}

// The avatar and the badge are added to the view after the header, so they are drawn over it. The
// badge starts at (51, 43) and the avatar ends at (62, 56), so it covers the avatar's lower right
// corner and has to be added after it.
void ShowUserViewController::initData() {
    auto avatar = std::make_shared<ui::ImageView>(gfx::Rect{12, 6, 50, 50});
    avatar->setClipsToBounds(true);
    avatar->layer().setCornerRadius(5.0);
    const auto placeholder = OVerallimage::sharedOVerallimage().broad_LogImage();
    // An address that makes no picture leaves the placeholder.
    kit::ImageCache::shared().setImageWithURL(*avatar, userInfoDic_["headimg"].stringValue(), placeholder);
    view()->addSubview(avatar);

    if (profileIsVip(userInfoDic_)) {
        auto badge = std::make_shared<ui::ImageView>(gfx::Rect{51, 43, 17, 17});
        badge->setImage(gfx::imageNamed("mwb_isvip.png"));
        view()->addSubview(badge);
    }

    // Any other value leaves the image view empty.
    const std::string sex = userInfoDic_["sex"].stringValue();
    if (sex == "m")
        sexView->setImage(gfx::imageNamed("mwb_sex_m.png"));
    else if (sex == "f")
        sexView->setImage(gfx::imageNamed("mwb_sex_f.png"));
    labelScreenNameString->setText(userInfoDic_["nick"].stringValue());

    // Following oneself makes no sense, so the button is hidden and needs no image.
    if (isOwnProfile()) {
        addButton->setHidden(true);
        return;
    }
    setFollowImage();
}

void ShowUserViewController::setFollowImage() {
    // The button is null while the view is let go, and a follow request can end in that time.
    if (addButton) addButton->setImage(gfx::imageNamed(followImageName(following(), followme())));
}

// Following and unfollowing.

void ShowUserViewController::operFriendShip() {
    if (HUD) {
        // Both texts are set again each time, because a refused attempt leaves its failure message
        // in the overlay.
        HUD->setLabelText("正在操作");
        HUD->setDetailsLabelText("请稍后...");
        HUD->show(true);
    }
    operating_ = true;
    const auto data = OverallData::sharedOverallData();
    const bool tencent = isTencent();
    const std::uint64_t uid = userInfo_ ? userInfo_->uid : 0;
    const std::string name = tUserInfo_ ? tUserInfo_->name.value_or("") : "";
    std::weak_ptr<ShowUserViewController> self = std::static_pointer_cast<ShowUserViewController>(shared_from_this());
    // The follow state is shared with the worker by pointer, so the mutex and flags stay valid
    // even if the screen is destroyed during the request.
    ns::startWorker([self, state = follow_, tencent, uid, name, sina = data->sinaWeibo2_tools(),
                     qq = data->tencentWeibo_tools()] {
        int outcome = kFollowFailed;
        {
            // Held from reading the state to writing it, so two quick taps run one after the
            // other: starting from not following, the first follows and the second sees that and
            // unfollows.
            std::lock_guard lock(state->lockFollowing);
            try {
                const bool follow = !state->following;
                // Tencent takes 1 to follow and 0 to unfollow and answers with a flag, while Sina
                // has two calls whose non-null result means success.
                const bool done = tencent ? qq->addAndDelUser_flag(name, follow ? 1 : 0)
                                          : (follow ? sina->friendshipsCreate(uid) : sina->friendshipsDestroy(uid)) != nullptr;
                // Written only on success, so a refusal or an exception keeps the old state and
                // the button's old image.
                if (done) state->following = follow;
                outcome = done ? kFollowDone : kFollowRefused;
            } catch (const std::exception& e) {
                ns::log::debug("exception:{}", e.what());
            }
        }
        // Has to stay outside the locked block: the worker waits here while endLoadData takes the
        // same mutex through setFollowImage, so holding it would deadlock both threads.
        ns::performOnMainAndWait([self, outcome] {
            if (auto screen = self.lock()) screen->endLoadData(outcome);
        });
    });
}

void ShowUserViewController::endLoadData(int outcome) {
    operating_ = false;
    setFollowImage();
    if (!HUD) return;
    // Only a refusal is spelled out, for two seconds; success and an exception both just hide the
    // overlay.
    if (outcome == kFollowRefused) {
        HUD->setLabelText("操作失败:(");
        HUD->setDetailsLabelText("请稍后再试");
        HUD->hide(true, 2.0);
        return;
    }
    HUD->hide(true);
}

// The bottom buttons.

void ShowUserViewController::atBtnPressed() {
    auto composer = std::make_shared<DetialWeiboSentViewController>();
    composer->setUserName(userInfoDic_["name"].stringValue());
    // Presented inside a navigation controller of its own, not pushed onto this screen's stack.
    presentViewController(std::make_shared<ui::NavigationController>(composer), true);
}

void ShowUserViewController::pirvateSendPressed() {
    auto* navigation = navigationController();
    // Without a Tencent user there is no account name to write to, so the tap does nothing.
    if (!navigation || !tUserInfo_) return;
    auto conversation = std::make_shared<PrivateletterDetialViewController>();
    conversation->setAcount(tUserInfo_->name.value_or(""));
    conversation->setAcountNickName(tUserInfo_->nick.value_or(""));
    navigation->pushViewController(conversation, true);
}

// The figures.

void ShowUserViewController::didSelectFollowingQuadrant() {
    if (auto* navigation = navigationController())
        openProfileFriendList(*navigation, userInfoDic_, sinaUidText(), false, false);
}

void ShowUserViewController::didSelectFollowersQuadrant() {
    if (auto* navigation = navigationController())
        openProfileFriendList(*navigation, userInfoDic_, sinaUidText(), true, false);
}

void ShowUserViewController::didSelectTweetsQuadrant() {
    if (auto* navigation = navigationController()) openProfilePosts(*navigation, userInfoDic_, sinaUidText(), false);
}

void ShowUserViewController::didSelectListedQuadrant() { ns::log::debug("the favourites figure opens nothing here"); }

// The table.

int ShowUserViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return profileRowCount(userInfoDic_);
}

double ShowUserViewController::tableView_heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Uses the same instroHeight that profileCell receives, so the row and its introduction text
    // agree in size.
    return profileRowHeight(indexPath.row, userInfoDic_, instroHeight, table.rowHeight());
}

std::shared_ptr<ui::TableViewCell> ShowUserViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    return profileCell(indexPath.row, userInfoDic_, instroHeight);
}

void ShowUserViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Clears the highlight; a tap on a row opens nothing.
    table.deselectRowAtIndexPath(indexPath, true);
}

std::shared_ptr<ui::View> ShowUserViewController::tableView_viewForFooterInSection(ui::TableView&, int) {
    return profileFooter(userInfoDic_, sharedAs<TTTQuadrantControlDelegate>(), quadrantControl);
}

double ShowUserViewController::tableView_heightForFooterInSection(ui::TableView&, int) { return kProfileFooterHeight; }
