/*
 * Hosts two child screens under a header with two buttons and shows one of them at a time.
 * initView builds the header and attaches the children; showTab then sets button images and
 * visibility from one choice, remembered in linkShown_ across an unload of the view. Two notice
 * handlers open further screens from what a notice carries: a friend list, a timeline or a
 * composer. Leaving the link input for the favourites, the account list or the side lowers its
 * keyboard.
 */
#include "Classes/Menu/Myweibo/Broadcast/BroadcastWeiboViewController.h"

#include "Classes/Menu/BroadcastList/BroadSentViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/FriendslistWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/RegularContactsViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/UrlBroadcastViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

namespace {

// The account switcher's change type of this page: "ChangeBase_weibobroadcast".
constexpr int kChangeType = 9;

}  // namespace

void BroadcastWeiboViewController::viewDidLoad() {
    weiboBaseViewController::viewDidLoad();
    OVerallimage::sharedOVerallimage().getWeiboBcImage();
    initView();
}

void BroadcastWeiboViewController::viewDidUnload() {
    // The buttons belong to the view being unloaded and are built anew by initView. Resetting them
    // also makes showTab refuse until then.
    for (const auto& button : {friendbcButton, urlbcButton})
        if (button) button->removeFromSuperview();
    friendbcButton.reset();
    urlbcButton.reset();
    // Only the children's views are taken out; the children themselves stay. isViewLoaded is asked
    // first, so view() is called only where a view already exists.
    for (ui::ViewController* hosted : {static_cast<ui::ViewController*>(regularcontactsview.get()),
                                       static_cast<ui::ViewController*>(urlBroadcastViewController.get())})
        if (hosted && hosted->isViewLoaded()) hosted->view()->removeFromSuperview();
    weiboBaseViewController::viewDidUnload();
}

void BroadcastWeiboViewController::initView() {
    auto& images = OVerallimage::sharedOVerallimage();
    images.getMyWeibo();
    view()->setBackgroundColor(gfx::Color::gray());
    // The inherited list is hidden because the hosted screens fill the page.
    if (table_list) table_list->setHidden(true);

    auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 44});
    header->setBackgroundColor(gfx::Color::patternImage(images.mwb_headBcakImage()));
    view()->addSubview(header);

    // The two buttons meet at the middle of the 320 points: 19 + 141 = 160, and 160 + 141 = 301
    // leaves 19 free on the right as well.
    friendbcButton = std::make_shared<ui::Button>(gfx::Rect{19, 5, 141, 32});
    friendbcButton->setBackgroundColor(gfx::Color::clear());
    friendbcButton->setImage(images.mwb_bc_bcDownImage(), ui::ControlStateNormal);
    // The lambda holds a bare this, so the page's weak pointer goes with it; neither keeps the
    // page alive through its own button.
    friendbcButton->addTarget([this](ui::Control&) { broadButtonClick(); }, ui::ControlEventTouchUpInside,
                              weak_from_this());
    header->addSubview(friendbcButton);

    urlbcButton = std::make_shared<ui::Button>(gfx::Rect{160, 5, 141, 32});
    urlbcButton->setImage(images.mwb_bc_urlImage(), ui::ControlStateNormal);
    urlbcButton->setBackgroundColor(gfx::Color::clear());
    urlbcButton->addTarget([this](ui::Control&) { urlButtonClick(); }, ui::ControlEventTouchUpInside,
                           weak_from_this());
    header->addSubview(urlbcButton);

    // As children, the hosted screens reach this page's navigation stack for what they open. They outlive an
    // unload of the page's view, so the link typed, the status found and the tab chosen are there again.
    if (!regularcontactsview) {
        regularcontactsview = std::make_shared<RegularContactsViewController>();
        addChildViewController(regularcontactsview);
    }
    // Both hosted views start at 40, four points above the header's lower edge, and lie over that
    // strip because they are added later. The buttons end at 5 + 32 = 37 and stay clear.
    regularcontactsview->view()->setFrame({0, 40, 320, 380});
    view()->addSubview(regularcontactsview->view());

    if (!urlBroadcastViewController) {
        urlBroadcastViewController = std::make_shared<UrlBroadcastViewController>();
        addChildViewController(urlBroadcastViewController);
    }
    urlBroadcastViewController->view()->setFrame({0, 40, 320, 420});
    view()->addSubview(urlBroadcastViewController->view());
    // This comes last because showTab needs both children and the buttons. On the first load
    // linkShown_ is false, which chooses the favourites.
    showTab(!linkShown_);
}

void BroadcastWeiboViewController::broadButtonClick() {
    // While the view is not loaded showTab returns false, and regularcontactsview, which may still
    // be null, is not touched.
    if (!showTab(true)) return;
    regularcontactsview->getFriendslist();
    lowerLinkKeyboard();
}

void BroadcastWeiboViewController::urlButtonClick() { showTab(false); }

bool BroadcastWeiboViewController::showTab(bool favourites) {
    // urlbcButton needs no test of its own, as it is created and reset together with
    // friendbcButton.
    if (!regularcontactsview || !urlBroadcastViewController || !friendbcButton) return false;
    // Set after the check, so a refused call leaves the remembered tab as it was.
    linkShown_ = !favourites;
    auto& images = OVerallimage::sharedOVerallimage();
    friendbcButton->setImage(favourites ? images.mwb_bc_bcDownImage() : images.mwb_bc_bcImage(),
                             ui::ControlStateNormal);
    urlbcButton->setImage(favourites ? images.mwb_bc_urlImage() : images.mwb_bc_urlDownImage(),
                          ui::ControlStateNormal);
    regularcontactsview->view()->setHidden(!favourites);
    urlBroadcastViewController->view()->setHidden(favourites);
    return true;
}

void BroadcastWeiboViewController::getRegular(const ns::Notification& notice) {
    auto* navigation = navigationController();
    if (!navigation) return;
    // The cast checks nothing at run time, so an object that is set must really be a std::string.
    // An empty one gives null and leads on to the timeline.
    const auto marker = std::static_pointer_cast<const std::string>(notice.object);
    if (marker && *marker == "add") {
        const ns::Value& list = notice.userInfo["list"];
        // A missing or unusable "list" becomes an empty array, so the friend list opens with
        // nothing ticked. The false passed below makes it hand the selection back by notice
        // instead of storing it.
        auto favourites = std::make_shared<ns::Value>(list.isArray() ? list : ns::Value::array());
        FriendslistWeiboViewController::present(*this, std::move(favourites), false);
        return;
    }
    if (!notice.userInfo.isDictionary()) return;
    RegularContactsViewController::pushTimeline(*navigation, notice.userInfo);
}

void BroadcastWeiboViewController::getRegularUrl(const ns::Notification& notice) {
    auto composer = std::make_shared<BroadSentViewController>();
    composer->setWeiboInfoDic(notice.userInfo);
    presentViewController(std::make_shared<ui::NavigationController>(composer), true);
}

void BroadcastWeiboViewController::showNavgit() {
    if (auto* navigation = navigationController()) navigation->setToolbarHidden(false, false);
}

void BroadcastWeiboViewController::accountListButton() {
    // Set before the base class opens the account list, so that this page's change type is already
    // in place.
    nTypeChange = kChangeType;
    weiboBaseViewController::accountListButton();
    lowerLinkKeyboard();
}

void BroadcastWeiboViewController::moveToRightSide() {
    weiboBaseViewController::moveToRightSide();
    lowerLinkKeyboard();
}

// The child, or its input field, may not exist yet; then there is no keyboard to lower.
void BroadcastWeiboViewController::lowerLinkKeyboard() {
    if (urlBroadcastViewController && urlBroadcastViewController->userName)
        urlBroadcastViewController->userName->resignFirstResponder();
}
