/*
 * Shows a grid of fetched pictures and pulls in further pages on a worker thread. The first
 * viewDidLoad makes the data source and starts a fetch, which runs through getMoreBtnClick,
 * getMorePic on the worker and endgetMorePic back on the main thread, where the grid is given the
 * source again. fetching_ spans that path, and the panel in HUD is hidden when the thumbs have
 * loaded or when no page can follow. The source, the panel and the flags outlive the view, so a
 * view loaded again goes on where the old one stood.
 */
#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageRootViewController.h"

#include "Classes/Menu/KTPhotoBrowser/ThemeBackItem.h"
#include "Classes/Menu/PhotoGarally/PictureAccountCheck.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/MyFavPicListViewController.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Share_Logic/TitleViewLabel.h"
#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "kits/ProgressOverlay.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// Height in points of one grid row of four thumbs, by which the get-more button is placed.
constexpr double kLine = 79;

}  // namespace

SDWebImageRootViewController::SDWebImageRootViewController() = default;

SDWebImageRootViewController::~SDWebImageRootViewController() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void SDWebImageRootViewController::viewDidLoad() {
    auto& center = ns::NotificationCenter::defaultCenter();
    // A weak pointer, so that what is registered with it does not keep the screen alive.
    const std::weak_ptr<const void> owner = weak_from_this();
    // Heard until the screen goes, also while its view is let go under the viewer: a view loaded again does not
    // hear them twice.
    center.removeObserver(this);
    center.addObserver(owner, "PicGotoSend", [this](const ns::Notification& notice) { gotoSendView(notice); });
    center.addObserver(owner, "SavePicToLocal", [this](const ns::Notification&) { savePicToLocal(); });
    center.addObserver(owner, "getMorePicFromBigImage", [this](const ns::Notification&) { getMoreBtnClick(); });
    navigationItem().setLeftBarButtonItem(themeBackItem([this] { cancelButtonClick(); }, owner));
    // The panel lies on the navigation view so that it also covers the viewer while the viewer asks for the next
    // page; it is made once, and laid on again when the navigation view itself was made anew.
    if (auto* navigation = navigationController()) {
        if (!HUD) {
            HUD = kit::ProgressOverlay::initWithView(*navigation->view());
            HUD->setLabelText("获取图片中");
        }
        if (HUD->superview() != navigation->view()) navigation->view()->addSubview(HUD);
    }
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(titleStr));
    getMoreBtn = std::make_shared<ui::Button>();
    getMoreBtn->setBackgroundImage(gfx::imageNamed("getMorePicBtn.png"));
    getMoreBtn->addTarget([this](ui::Control&) { getMoreBtnClick(); }, ui::ControlEventTouchUpInside, owner);
    // Once the last page has come the button stays off for good: a view loaded again makes it but
    // does not lay it on.
    if (!getMoreRemoved_) scrollView_->addSubview(getMoreBtn);
    // Done on the first load alone, so a view loaded again keeps the pages already fetched. The
    // source gets its flags and tidStr before getMoreBtnClick, because from there on a worker uses
    // it.
    if (!images_) {
        // The title also selects the source, so titleStr has to be set before the view loads.
        images_ = titleStr == MyFavPicListViewController::kTitle ? std::make_shared<MyFavPicListViewController>()
                                                                 : std::make_shared<SDWebImageDataSource>();
        images_->checkFromMeau = meauFrom;
        images_->checkFromSearch = searchFrom;
        images_->tidStr = tidStr;
        getMoreBtnClick();
    }
    // A view loaded again starts no fetch that would place its new button, so it is put under the
    // pictures already held.
    placeGetMoreButton(images_->numberOfPhotos());
    if (noneFound_) showNoneFound();
}

// getMoreBtn is null from here until the next load, which is why the fetch path tests it before
// each use.
void SDWebImageRootViewController::viewDidUnload() {
    getMoreBtn.reset();
    KTThumbsViewController::viewDidUnload();
}

void SDWebImageRootViewController::placeGetMoreButton(int count) {
    // The integer division counts full rows: 20 pictures make 5, so y is 5 * 79 + 7 = 402, and 40
    // pictures give 797.
    if (getMoreBtn) getMoreBtn->setFrame({7, (count / 4) * kLine + 7, 306, 37});
}

void SDWebImageRootViewController::getMoreBtnClick() {
    // One fetch at a time: the panel covers the screen until it ends.
    if (fetching_ || !images_) return;
    // Set before the worker starts, so that a second press is dropped; endgetMorePic clears it.
    fetching_ = true;
    if (HUD) HUD->show(true);
    // The screen stays while its fetch runs.
    ns::startWorker([self = sharedAs<SDWebImageRootViewController>()] { self->getMorePic(); });
}

// The worker's half of a fetch. getMore returns after its page was appended, so endgetMorePic sees
// the new count. Waiting for the main thread keeps the captured `this` valid, as the worker's
// lambda holds the screen until this method returns.
void SDWebImageRootViewController::getMorePic() {
    images_->getMore();
    ns::performOnMainAndWait([this] { endgetMorePic(); });
}

void SDWebImageRootViewController::endgetMorePic() {
    // Cleared before the grid gets its source, since didLoadThumbs leaves the panel up while this
    // is set.
    fetching_ = false;
    setDataSource(images_);
    const int count = images_->nCount;
    noneFound_ = count == 0;
    if (noneFound_ && isViewLoaded()) showNoneFound();
    // With the base source an nCount of 40 keeps the button and moves it down, while 33 or 0 ends
    // the paging. The panel is hidden here in the ending case; otherwise that is left to
    // didLoadThumbs.
    if (images_->mayHaveMore()) {
        placeGetMoreButton(count);
    } else {
        if (getMoreBtn) getMoreBtn->removeFromSuperview();
        getMoreRemoved_ = true;
        if (HUD) HUD->hide(true);
    }
}

void SDWebImageRootViewController::showNoneFound() {
    auto none = std::make_shared<ui::Label>(gfx::Rect(105, 103, 200, 42));
    none->setText("没有找到图片:(");
    none->setFont(gfx::Font::systemFontOfSize(18));
    view()->addSubview(none);
}

void SDWebImageRootViewController::gotoSendView(const ns::Notification& notice) {
    if (!pictureAccountReady(*this)) return;
    auto composer = std::make_shared<SentViewController>();
    composer->setViewNameMsg("SentViewController");
    auto stack = std::make_shared<ui::NavigationController>(composer);
    stack->setHidesBottomBarWhenPushed(true);
    presentViewController(stack, true);
    (void)composer->view();  // the composer takes the picture as soon as it has a view
    // A notification reaches those already listening, so it is posted after the composer's view
    // was made. The userInfo is handed on as it came.
    ns::NotificationCenter::defaultCenter().post("RefreshPicture", {}, notice.userInfo);
}

void SDWebImageRootViewController::savePicToLocal() {
    setDataSource(images_);
    reloadThumbsInMyfav();
    // The number of pictures may have changed, so the button moves with it, unless endgetMorePic
    // has already taken it off the grid.
    if (getMoreBtn && getMoreBtn->superview()) placeGetMoreButton(images_->numberOfPhotos());
}

void SDWebImageRootViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void SDWebImageRootViewController::willLoadThumbs() { activityIndicator().startAnimating(); }

void SDWebImageRootViewController::didLoadThumbs() {
    activityIndicator().stopAnimating();
    // Thumbs can finish loading while the next page is still being fetched; the panel then has to
    // stay.
    if (HUD && !fetching_) HUD->hide(true);
}
