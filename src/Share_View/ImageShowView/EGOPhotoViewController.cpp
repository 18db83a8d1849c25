/*
 * Runs a paging photo viewer that keeps a few page views and moves them between slots as the user
 * swipes, taps an arrow or turns the device. The toolbar, title, caption and page frames are
 * worked out from pageIndex_, while centerPhotoIndex() reads the photo under the scroll offset. A
 * settled move goes through moveToPhotoAtIndex_animated, which frees far pages, fills the slots
 * around the index and scrolls there; a drag changes pageIndex_ early, in scrollViewDidScroll, and
 * is settled when deceleration ends. Pages report taps and finished loads through notifications.
 * The paging methods need a loaded view, because viewDidLoad creates the scroll view and the
 * slots.
 */
#include "Share_View/ImageShowView/EGOPhotoViewController.h"

#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/ImageShowView/EGOPhotoCaptionView.h"
#include "Share_View/ImageShowView/EGOPhotoImageView.h"
#include "foundation/Files.h"
#include "foundation/Text.h"
#include "graphics/NamedImages.h"
#include "kits/AnimatedImageView.h"
#include "services/Pasteboard.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/PhotoAlbum.h"
#include "ui/Screen.h"
#include "ui/Toolbar.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <stdexcept>

// The viewer has to be owned by a shared_ptr, because viewDidLoad and setupToolbar take shared and
// weak references to it; the factories therefore all end in make_shared.
std::shared_ptr<EGOPhotoViewController> EGOPhotoViewController::initWithPhoto(std::shared_ptr<MyPhoto> photo) {
    return std::make_shared<EGOPhotoViewController>(
        std::make_shared<EGOQuickPhotoSource>(std::vector<std::shared_ptr<MyPhoto>>{std::move(photo)}));
}

std::shared_ptr<EGOPhotoViewController> EGOPhotoViewController::initWithImage(gfx::Image::Ptr image) {
    return initWithPhoto(std::make_shared<EGOQuickPhoto>(std::move(image)));
}

std::shared_ptr<EGOPhotoViewController> EGOPhotoViewController::initWithImageURL(const std::string& url) {
    return initWithPhoto(std::make_shared<EGOQuickPhoto>(url));
}

EGOPhotoViewController::EGOPhotoViewController(std::shared_ptr<MyPhotoSource> source)
    : photoSource_(std::move(source)) {
    setHidesBottomBarWhenPushed(true);
    setWantsFullScreenLayout(true);
    auto& center = ns::NotificationCenter::defaultCenter();
    // weak_from_this() is still empty inside a constructor, so both callbacks capture plain this
    // and their tokens are held as members. They can fire before the view exists, which
    // photoViewDidFinishLoading checks for.
    toggleBarsObserver_ = center.addObserver(kEGOPhotoViewToggleBars, [this](const ns::Notification&) {
        toggleBarsNotification();
    });
    finishedLoadingObserver_ = center.addObserver(kEGOPhotoDidFinishLoading, [this](const ns::Notification& notice) {
        photoViewDidFinishLoading(notice);
    });
}

EGOPhotoViewController::~EGOPhotoViewController() = default;

void EGOPhotoViewController::showPhotoOfAddress(ui::ViewController& screen, const std::string& address) {
    auto* navigation = screen.navigationController();
    if (!navigation || address.empty()) return;
    auto source = std::make_shared<MyPhotoSource>(std::vector{std::make_shared<MyPhoto>(address)});
    navigation->pushViewController(std::make_shared<EGOPhotoViewController>(std::move(source)), true);
}

void EGOPhotoViewController::viewDidLoad() {
    if (auto* navigation = navigationController()) {
        // The tag and the alpha belong to a bar shared with the other screens of the stack;
        // viewWillDisappear sets them back to 0 and 1.
        navigation->navigationBar().setTag(kNavigationBarTag);
        navigation->navigationBar().setAlpha(kNavigationBarAlpha);
    }
    view()->setBackgroundColor(gfx::Color::black());
    if (!scrollView_) {
        scrollView_ = std::make_shared<ui::ScrollView>(view()->bounds());
        scrollView_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
        scrollView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight |
                                         ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                         ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
        scrollView_->setMultipleTouchEnabled(true);
        scrollView_->directionalLockEnabled = true;
        scrollView_->canCancelContentTouches = true;
        scrollView_->delaysContentTouches = true;
        scrollView_->setClipsToBounds(true);
        scrollView_->alwaysBounceHorizontal = true;
        scrollView_->bounces = true;
        scrollView_->pagingEnabled = true;
        scrollView_->showsHorizontalScrollIndicator = false;
        scrollView_->showsVerticalScrollIndicator = false;
        scrollView_->setBackgroundColor(view()->backgroundColor());
        view()->addSubview(scrollView_);
    }
    if (!captionView_) {
        // Starts as a one-point strip just below the view; setupScrollViewContentSize gives it its
        // real place above the toolbar.
        captionView_ = std::make_shared<EGOPhotoCaptionView>(
            gfx::Rect(0, view()->bounds().height(), view()->bounds().width(), 1));
        view()->addSubview(captionView_);
    }
    // One empty slot per photo, so a slot number is also a photo index. The source's count must
    // not change afterwards, since indexes checked against photoCount() go straight into this
    // vector.
    photoViews_.assign(static_cast<std::size_t>(photoCount()), nullptr);
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
}

void EGOPhotoViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto* navigation = navigationController();
    if (navigation) {
        auto& bar = navigation->navigationBar();
        auto& toolbar = navigation->toolbar();
        // Recorded on the first appearance only: on a later one the bars might already carry the
        // viewer's own black look, which would then be restored as if it were the old one.
        if (!storedOldStyles_) {
            oldNavBar_ = {bar.barStyle(), bar.tintColor(), bar.translucent};
            oldToolBar_ = {toolbar.barStyle(), toolbar.tintColor, toolbar.translucent};
            oldToolBarHidden_ = navigation->isToolbarHidden();
            storedOldStyles_ = true;
        }
        if (navigation->isToolbarHidden()) navigation->setToolbarHidden(false, true);
        bar.setTintColor(std::nullopt);
        bar.setBarStyle(ui::BarStyle::Black);
        bar.translucent = true;
        toolbar.tintColor = std::nullopt;
        toolbar.setBarStyle(ui::BarStyle::Black);
        toolbar.translucent = true;
    }
    // The buttons must exist before the move below, whose setViewState enables or disables them,
    // and the content must have its size before the move scrolls in it. The source needs at least
    // one photo, as index 0 of an empty one throws.
    setupToolbar();
    setupScrollViewContentSize();
    moveToPhotoAtIndex_animated(pageIndex_, false);
}

void EGOPhotoViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    auto* navigation = navigationController();
    if (!navigation) return;
    auto& bar = navigation->navigationBar();
    bar.setTag(0);
    bar.setAlpha(1.0);
    bar.setBarStyle(oldNavBar_.style);
    bar.setTintColor(oldNavBar_.tint);
    bar.translucent = oldNavBar_.translucent;
    if (!oldToolBarHidden_) {
        if (navigation->isToolbarHidden()) navigation->setToolbarHidden(false, true);
        auto& toolbar = navigation->toolbar();
        toolbar.setBarStyle(oldToolBar_.style);
        toolbar.tintColor = oldToolBar_.tint;
        toolbar.translucent = oldToolBar_.translucent;
    } else {
        navigation->setToolbarHidden(true, true);
    }
    if (navigation->isNavigationBarHidden()) navigation->setNavigationBarHidden(false, animated);
}

void EGOPhotoViewController::setupToolbar() {
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::BlackTranslucent, true);
    // The handlers capture plain this and the owner goes along as a weak pointer, so the buttons,
    // which the viewer itself holds, do not keep it alive in a cycle.
    const std::weak_ptr<const void> owner = weak_from_this();
    actionButton_ = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Action,
                                                        [this](ui::BarButtonItem&) { actionButtonHit(); }, owner);
    auto flex = [] { return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace); };
    // With a single photo the arrows are never created and stay null, which is why setViewState
    // tests them before use.
    if (photoCount() < 2) {
        setToolbarItems({flex(), actionButton_});
        return;
    }
    auto fixed = [](double width) {
        auto space = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
        space->width = width;
        return space;
    };
    leftButton_ = std::make_shared<ui::BarButtonItem>(gfx::imageNamed("egopv_left.png"), ui::BarButtonItemStyle::Plain,
                                                      [this](ui::BarButtonItem&) { moveBack(); }, owner);
    rightButton_ = std::make_shared<ui::BarButtonItem>(gfx::imageNamed("egopv_right.png"),
                                                       ui::BarButtonItemStyle::Plain,
                                                       [this](ui::BarButtonItem&) { moveForward(); }, owner);
    setToolbarItems({fixed(40), flex(), leftButton_, fixed(80), rightButton_, flex(), actionButton_});
}

// The arrows, the action button, the page title and the caption of the photo shown.
void EGOPhotoViewController::setViewState() {
    if (leftButton_) leftButton_->setEnabled(pageIndex_ - 1 >= 0);
    if (rightButton_) rightButton_->setEnabled(pageIndex_ + 1 < photoCount());
    if (actionButton_) {
        // On the first visit to a photo the slot is still empty here, because
        // moveToPhotoAtIndex_animated calls this before it loads the pages. The action button is
        // then off until a later call, such as the one from photoViewDidFinishLoading.
        const auto& page = photoViews_.at(static_cast<std::size_t>(pageIndex_));
        actionButton_->setEnabled(page && !page->isLoading());
    }
    if (photoCount() < 2) {
        setTitle("");
    } else {
        navigationItem().setTitleView(
            std::make_shared<TitleViewLabel>(fmt::format("{} of {}", pageIndex_ + 1, photoCount())));
    }
    if (captionView_) captionView_->setCaptionText_hidden(photoSource_->photoAtIndex(pageIndex_)->caption(), false);
}

// The content is one view width per photo, without the gaps: three photos in a 320 wide view give
// 960. The caption's bottom edge rests on the toolbar's top, or on the view's bottom edge without
// a navigation controller.
void EGOPhotoViewController::setupScrollViewContentSize() {
    const double toolbarHeight = navigationController() ? navigationController()->toolbar().frame().height() : 0;
    const gfx::Size size = view()->bounds().size;
    const gfx::Size content{size.width * photoCount(), size.height};
    if (scrollView_->contentSize() != content) scrollView_->setContentSize(content);
    captionView_->setFrame({0, size.height - (toolbarHeight + EGOPhotoCaptionView::kHeight), size.width,
                            EGOPhotoCaptionView::kHeight});
}

void EGOPhotoViewController::moveToPhotoAtIndex_animated(int index, bool animated) {
    if (index < 0 || index >= photoCount()) throw std::out_of_range("Photo index passed out of bounds");
    // Set first, because setViewState and frameForPhotoAtIndex both read it.
    pageIndex_ = index;
    setViewState();
    // Far pages have to be detached before the loads below, so that dequeuePhotoView finds them
    // free instead of new pages being built. The loads skip neighbours outside the source.
    enqueuePhotoViewAtIndex(index);
    loadScrollViewWithPage(index - 1);
    loadScrollViewWithPage(index);
    loadScrollViewWithPage(index + 1);
    // The slot of the index is certainly filled by now, and its page lies exactly on a paging
    // stop, since the gap is added only to the other pages.
    scrollView_->scrollRectToVisible(photoViews_[static_cast<std::size_t>(index)]->frame(), animated);
    if (photoSource_->photoAtIndex(index)->didFail()) setBarsHidden_animated(false, true);
    for (int neighbour : {index + 1, index - 1})
        if (neighbour >= 0 && neighbour < photoCount())
            if (const auto& page = photoViews_[static_cast<std::size_t>(neighbour)]) page->killScrollViewZoom();
}

// Counts from the photo under the scroll offset, not from pageIndex_. A step past either end
// throws; setViewState disables the arrow on the first and the last photo.
void EGOPhotoViewController::moveForward() { moveToPhotoAtIndex_animated(centerPhotoIndex() + 1, false); }

void EGOPhotoViewController::moveBack() { moveToPhotoAtIndex_animated(centerPhotoIndex() - 1, false); }

// Pages farther than one from the index leave the scroll view to be reused.
void EGOPhotoViewController::enqueuePhotoViewAtIndex(int index) {
    for (std::size_t s = 0; s < photoViews_.size(); ++s) {
        const auto& page = photoViews_[s];
        if (!page) continue;
        const int slot = static_cast<int>(s);
        // With index 2, slots 1 to 3 stay and the rest are detached. A detached page remains
        // stored in its old slot until another slot takes it.
        if (slot > index + 1 || slot < index - 1) {
            page->prepareForReusue();
            page->removeFromSuperview();
        } else {
            page->setTag(0);
        }
    }
}

EGOPhotoImageView* EGOPhotoViewController::dequeuePhotoView() {
    for (std::size_t s = 0; s < photoViews_.size(); ++s) {
        const auto& page = photoViews_[s];
        if (page && page->superview() != scrollView_) {
            // Overwrites the -1 from prepareForReusue with the slot the page is still stored in,
            // so that the caller knows where to take it from.
            page->setTag(static_cast<int>(s));
            return page.get();
        }
    }
    return nullptr;
}

// Pages before the current one are pushed left by the gap and those after it right. In a 320 wide
// view with pageIndex_ 1, pages 0, 1 and 2 start at -30, 320 and 670. The frames therefore go
// stale whenever pageIndex_ changes and must be set again.
gfx::Rect EGOPhotoViewController::frameForPhotoAtIndex(int index) const {
    const gfx::Rect bounds = scrollView_->bounds();
    double x = bounds.width() * index;
    if (index < pageIndex_) x -= kPageGap;
    if (index > pageIndex_) x += kPageGap;
    return {x, 0, bounds.width(), bounds.height()};
}

void EGOPhotoViewController::loadScrollViewWithPage(int page) {
    if (page < 0 || page >= photoCount()) return;
    auto& slot = photoViews_[static_cast<std::size_t>(page)];
    if (!slot) {
        // Swapping with the empty slot moves the page and leaves its old slot null, so no page
        // sits in two slots. Going from photo 1 to 2 of five, the page of slot 0 is freed and ends
        // up in slot 3.
        if (auto* reusable = dequeuePhotoView()) std::swap(photoViews_[static_cast<std::size_t>(reusable->tag())], slot);
    }
    if (!slot) slot = std::make_shared<EGOPhotoImageView>(gfx::Rect({0, 0}, scrollView_->bounds().size));
    slot->setPhoto(photoSource_->photoAtIndex(page));
    if (slot->superview() != scrollView_) scrollView_->addSubview(slot);
    slot->setFrame(frameForPhotoAtIndex(page));
}

void EGOPhotoViewController::layoutScrollViewSubviews() {
    const int index = centerPhotoIndex();
    // Covers one page before the centre and two after it; the next settled move detaches the
    // farthest again. Pages already in place slide to the frames that follow from the new
    // pageIndex_, for example from 350 to 320 when page 1 becomes current.
    for (int page = index - 1; page < index + 3; ++page) {
        if (page < 0 || page >= photoCount()) continue;
        const auto& slot = photoViews_[static_cast<std::size_t>(page)];
        if (!slot || slot->superview() != scrollView_) loadScrollViewWithPage(page);
        const auto& view = photoViews_[static_cast<std::size_t>(page)];
        const gfx::Rect frame = frameForPhotoAtIndex(page);
        if (view->frame() != frame) ui::View::animate(0.1, [&] { view->setFrame(frame); });
    }
}

int EGOPhotoViewController::centerPhotoIndex() const {
    const double width = scrollView_->frame().width();
    if (width <= 0) return 0;
    // Rounds the offset to the nearest page, halves upwards: at width 320, offset 159 gives 0 and
    // 160 gives 1. Bouncing past an end can give an index outside the source, such as -1 at offset
    // -200, so callers check or clamp it.
    return static_cast<int>(std::floor((scrollView_->contentOffset().x - width / 2) / width)) + 1;
}

void EGOPhotoViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const int index = centerPhotoIndex();
    // Offsets that change during a rotation do not count as a page turn, so the photo shown before
    // it stays current.
    if (index < 0 || index >= photoCount() || index == pageIndex_ || rotating_) return;
    setBarsHidden_animated(true, true);
    pageIndex_ = index;
    setViewState();
    // While the finger is still down the pages are left where they are;
    // scrollViewWillBeginDecelerating lays them out after the release.
    if (!scrollView.isTracking()) layoutScrollViewSubviews();
}

void EGOPhotoViewController::scrollViewWillBeginDecelerating(ui::ScrollView&) { layoutScrollViewSubviews(); }

void EGOPhotoViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    const int index = centerPhotoIndex();
    if (index >= 0 && index < photoCount()) moveToPhotoAtIndex_animated(index, true);
}

void EGOPhotoViewController::setBarsHidden_animated(bool hidden, bool animated) {
    // Only a repeated hide is skipped; a repeated show is applied again to the status bar, the
    // bars and the caption.
    if (hidden && barsHidden_) return;
    ui::Application::shared().setStatusBarHidden(hidden, animated);
    if (auto* navigation = navigationController()) {
        navigation->setNavigationBarHidden(hidden, animated);
        navigation->setToolbarHidden(hidden, animated);
    }
    if (captionView_) captionView_->setCaptionHidden(hidden);
    barsHidden_ = hidden;
}

void EGOPhotoViewController::toggleBarsNotification() { setBarsHidden_animated(!barsHidden_, true); }

void EGOPhotoViewController::photoViewDidFinishLoading(const ns::Notification& notification) {
    // The cast is unchecked, so whoever posts this notification must attach an EGOPhotoLoadResult
    // or nothing.
    const auto result = std::static_pointer_cast<EGOPhotoLoadResult>(notification.object);
    // The view check guards centerPhotoIndex(), which uses scrollView_, and the count check keeps
    // the clamp's upper bound from falling below its lower one.
    if (!result || !isViewLoaded() || photoCount() == 0) return;
    const int center = std::clamp(centerPhotoIndex(), 0, photoCount() - 1);
    // Neighbours load too, and other viewers' pages post under the same name; only the very photo
    // object at the centre may change this viewer's state.
    if (result->photo != photoSource_->photoAtIndex(center)) return;
    if (result->failed && barsHidden_) setBarsHidden_animated(false, true);
    setViewState();
}

void EGOPhotoViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void EGOPhotoViewController::actionButtonHit() {
    auto sheet = std::make_shared<ui::ActionSheet>("", sharedAs<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                                   std::vector<std::string>{"保存"});
    sheet->actionSheetStyle = ui::BarStyle::BlackTranslucent;
    sheet->showInView(view());
    // The bars stay away while the sheet is up; actionSheet_clickedButtonAtIndex brings them back
    // first, whichever button was clicked.
    setBarsHidden_animated(true, true);
}

void EGOPhotoViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    setBarsHidden_animated(false, true);
    // Counted from the first button after the special ones, so 0 is 保存 wherever the sheet's own
    // numbering puts it.
    const int other = buttonIndex - sheet.firstOtherButtonIndex();
    if (other == 0) savePhoto();
    if (other == 1) copyPhoto();
    if (other == 2) emailPhoto();
}

// The picture as the page shows it, written to the album; the album's answer comes back as an alert.
void EGOPhotoViewController::savePhoto() {
    const auto& page = photoViews_.at(static_cast<std::size_t>(pageIndex_));
    if (!page) return;
    // The callback captures nothing of the viewer, so the answer may arrive after the viewer is
    // gone. An empty error string means the picture was saved.
    ui::PhotoAlbum::saveImage(page->imageView().image(), [](const std::string& error) {
        OverallMsg::sharedOverallMsg().showPromptMain(error.empty() ? "图片保存成功" : "无法保存图片到相册");
    });
}

gfx::Image::Ptr EGOPhotoViewController::shownPicture() const {
    const auto& page = photoViews_.at(static_cast<std::size_t>(pageIndex_));
    return page ? page->imageView().image() : nullptr;
}

void EGOPhotoViewController::copyPhoto() {
    if (auto picture = shownPicture()) kit::Pasteboard::general().setImage(std::move(picture));
}

void EGOPhotoViewController::emailPhoto() {
    const auto picture = shownPicture();
    // A fresh folder for each mail lets the file keep the plain name Photo.png without clashing
    // with an earlier one.
    const std::string folder = ns::uniqueTemporaryPath("mail-");
    const std::string attachment = folder + "/Photo.png";
    // The steps run in order and stop at the first failure, so the mail address is opened only
    // once the file is written; a failure at any step, a missing picture included, ends in the
    // same alert.
    const bool handedOver =
        picture && ns::createFolder(folder) && picture->writeFile(attachment) &&
        ui::Application::shared().openURL(
            "mailto:?subject=" + ns::percentEscape("Shared Photo", ns::EscapeFlavour::Unreserved) +
            "&attachment=" + ns::percentEscape("file://" + attachment, ns::EscapeFlavour::Unreserved));
    if (!handedOver)
        std::make_shared<ui::AlertView>("", "Failed sending media, please try again...", std::weak_ptr<ui::AlertViewDelegate>{},
                                        "OK")
            ->show();
}

bool EGOPhotoViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
    return orientation != ui::InterfaceOrientation::PortraitUpsideDown;
}

void EGOPhotoViewController::willRotateToInterfaceOrientation_duration(ui::InterfaceOrientation orientation, double) {
    rotating_ = true;
    const bool landscape = orientation == ui::InterfaceOrientation::LandscapeLeft ||
                           orientation == ui::InterfaceOrientation::LandscapeRight;
    if (landscape) {
        const gfx::Size screen = ui::Screen::main().bounds().size;
        // The screen's size is taken as portrait and its sides are swapped: 320 by 480 with three
        // photos gives 1440 by 320. For portrait the content size waits until
        // didRotateFromInterfaceOrientation.
        scrollView_->setContentSize({screen.height * photoCount(), screen.width});
    }
    // The other pages still have frames for the old width and would show beside the current one
    // during the turn; didRotateFromInterfaceOrientation shows them again once they are placed.
    for (std::size_t s = 0; s < photoViews_.size(); ++s)
        if (photoViews_[s] && static_cast<int>(s) != pageIndex_) photoViews_[s]->setHidden(true);
}

void EGOPhotoViewController::willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation,
                                                                               double) {
    for (const auto& page : photoViews_)
        if (page) page->rotateToOrientation(orientation);
}

void EGOPhotoViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
    // The content size comes first, then the move, which gives the pages frames for the new width.
    setupScrollViewContentSize();
    moveToPhotoAtIndex_animated(pageIndex_, false);
    scrollView_->scrollRectToVisible(photoViews_[static_cast<std::size_t>(pageIndex_)]->frame(), true);
    for (const auto& page : photoViews_)
        if (page) page->setHidden(false);
    // Cleared last, so that the scrolling done above is not taken for a page turn by
    // scrollViewDidScroll.
    rotating_ = false;
}
