/*
 * Pages through the pictures of a data source in a horizontal scroll view, with bars that hide
 * themselves after a while. setCurrentIndex is the centre: it loads the page and its neighbours,
 * drops those two away and refreshes title and buttons. Dragging and the arrow buttons both reach
 * it through scrollViewDidScroll, so the scroll offset decides which page is current. photoViews_
 * has one slot for each picture, empty while that page is not loaded, and must keep the same
 * length as photoCount_. Notices from outside add pages, remove one or enable the save button.
 */
#include "Classes/Menu/KTPhotoBrowser/KTPhotoScrollViewController.h"

#include "Classes/Menu/KTPhotoBrowser/KTPhotoView.h"
#include "Classes/Menu/KTPhotoBrowser/ThemeBackItem.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "foundation/NotificationCenter.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PhotoAlbum.h"
#include "ui/Screen.h"
#include "ui/Toolbar.h"

#include <cmath>
#include <fmt/format.h>

using Operation = KTPhotoBrowserDataSource::Operation;

// The status bar's state is taken here, before the viewer changes anything; toggleChrome uses it
// later. The data source is used without a null check throughout, so it must be given. The start
// index is not checked here, but loadPhoto and scrollToIndex ignore one out of range.
KTPhotoScrollViewController::KTPhotoScrollViewController(std::shared_ptr<KTPhotoBrowserDataSource> dataSource,
                                                         int startIndex)
    : dataSource_(std::move(dataSource)),
      startWithIndex_(startIndex),
      statusbarHidden_(ui::Application::shared().isStatusBarHidden()) {
    setWantsFullScreenLayout(true);
    setHidesBottomBarWhenPushed(true);
}

KTPhotoScrollViewController::~KTPhotoScrollViewController() { cancelChromeDisplayTimer(); }

// Each page is one scroll view width, with a gap on both sides of the picture. For a 320 wide
// screen and a gap of 10, say, the scroll view is 340 wide and page 2 starts at 690 with width
// 320.
gfx::Rect KTPhotoScrollViewController::frameForPage(int index) const {
    const gfx::Rect bounds = scrollView_->bounds();
    return {bounds.width() * index + kPageGap, 0, bounds.width() - 2 * kPageGap, bounds.height()};
}

void KTPhotoScrollViewController::loadView() {
    const gfx::Rect screen = ui::Screen::main().bounds();
    auto root = std::make_shared<ui::View>(screen);
    // Reaches over both screen edges by one gap, so a resting page fills the screen exactly and
    // the gaps show only while paging.
    scrollView_ = std::make_shared<ui::ScrollView>(gfx::Rect(-kPageGap, 0, screen.width() + 2 * kPageGap, screen.height()));
    scrollView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    scrollView_->pagingEnabled = true;
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
    scrollView_->setBackgroundColor(dataSource_->answers(Operation::ImageBackgroundColor)
                                        ? dataSource_->imageBackgroundColor()
                                        : gfx::Color::black());
    root->addSubview(scrollView_);

    // Passed with each closure below, since they hold a bare this.
    const std::weak_ptr<const void> owner = weak_from_this();
    nextButton_ = std::make_shared<ui::BarButtonItem>(gfx::imageNamed("nextIcon.png"), ui::BarButtonItemStyle::Plain,
                                                      [this](ui::BarButtonItem&) { nextPhoto(); }, owner);
    previousButton_ = std::make_shared<ui::BarButtonItem>(gfx::imageNamed("previousIcon.png"),
                                                          ui::BarButtonItemStyle::Plain,
                                                          [this](ui::BarButtonItem&) { previousPhoto(); }, owner);
    navigationItem().setLeftBarButtonItem(themeBackItem([this] { cancelButtonClick(); }, owner));

    std::shared_ptr<ui::BarButtonItem> send, exporting;
    if (dataSource_->answers(Operation::PickUrl)) {
        send = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Action,
                                                   [this](ui::BarButtonItem&) { getPicUrl(); }, owner);
        auto save = std::make_shared<ui::Button>(gfx::Rect(0, 0, 46, 29));
        save->setImage(gfx::imageNamed("nav_Pic_favImagepng.png"));
        save->addTarget([this](ui::Control&) { savePictureToLocal(); }, ui::ControlEventTouchDown, owner);
        barButton_ = std::make_shared<ui::BarButtonItem>(save);
        barButton_->setTitle("收藏");
        // Stays off until refreshSaveButton finds a loaded picture on the current page.
        barButton_->setEnabled(false);
        navigationItem().setRightBarButtonItem(barButton_);
    }
    // Has to follow the block above: a source that answers both keeps its send button, while the
    // empty barButton_ makes refreshSaveButton leave the favourites' button alone.
    if (dataSource_->answers(Operation::DeleteFavPic)) {
        // The favourites' button takes the save button's place and can be pressed at once.
        barButton_.reset();
        navigationItem().setRightBarButtonItem(tappableImageItem("取消收藏", gfx::imageNamed("nav_Pic_unfav.png"),
                                                                 {0, 0, 70, 29}, [this] { deleteFavPic(); }, owner));
    }
    if (dataSource_->answers(Operation::ExportImage))
        exporting = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Action,
                                                        [this](ui::BarButtonItem&) { exportPhoto(); }, owner);

    toolbar_ = std::make_shared<ui::Toolbar>(gfx::Rect(0, screen.height() - 44, screen.width(), 44));
    toolbar_->setBarStyle(ui::BarStyle::BlackTranslucent);
    toolbar_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    // Makes a new item for each use, as every space takes its own place in the toolbar.
    const auto space = [] { return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace); };
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    if (exporting) items.push_back(exporting);
    // The export button, if present, comes first and the send button last, with the two arrows
    // spread between them.
    items.insert(items.end(), {space(), previousButton_, space(), nextButton_, space()});
    if (send) items.push_back(send);
    toolbar_->setItems(items);
    root->addSubview(toolbar_);
    setView(root);
}

// Creates only empty slots; the pages themselves are made when viewWillAppear sets the current
// index. The count is cast to an unsigned size, so the source must not report a negative one.
void KTPhotoScrollViewController::viewDidLoad() {
    photoCount_ = dataSource_->numberOfPhotos();
    setScrollViewContentSize();
    photoViews_.assign(static_cast<std::size_t>(photoCount_), nullptr);
    auto& center = ns::NotificationCenter::defaultCenter();
    const std::weak_ptr<const void> owner = weak_from_this();
    // Heard until the viewer goes, also while a composer over it has its view let go: a view loaded again does
    // not hear them twice.
    center.removeObserver(this);
    center.addObserver(owner, "RefreshPictureInFo", [this](const ns::Notification& notice) { refreshPic(notice); });
    center.addObserver(owner, "CanSaveToLocal", [this](const ns::Notification&) { getStatusOfSaveButton(); });
    // Listens to this viewer's own data source only, so a removal in another source does not take
    // a page away here. The notice carries the picture's index as text.
    center.addObserver(
        owner, "SavePicToLocal",
        [this](const ns::Notification& notice) { removePage(std::atoi(notice.userInfo.stringValue().c_str())); },
        dataSource_.get());
}

void KTPhotoScrollViewController::viewWillAppear(bool) {
    auto& app = ui::Application::shared();
    auto* navigation = navigationController();
    // The earlier look of the bars is recorded once, on the first appearance, so coming back from
    // a screen above the viewer cannot overwrite it. viewWillDisappear puts it back.
    if (!viewDidAppearOnce_) {
        viewDidAppearOnce_ = true;
        if (navigation) navbarWasTranslucent_ = navigation->navigationBar().translucent;
        statusBarStyle_ = app.statusBarStyle();
    }
    if (navigation) navigation->navigationBar().translucent = true;
    app.setStatusBarStyle(ui::StatusBarStyle::BlackTranslucent, true);
    // The content has to be wide enough before scrolling, or the start page could not be reached.
    // The index is set before the scroll, so scrollViewDidScroll finds it already current and does
    // not load again. Each appearance starts from startWithIndex_, which is why getPicUrl and
    // exportPhoto move it to the page in view.
    setScrollViewContentSize();
    setCurrentIndex(startWithIndex_);
    scrollToIndex(startWithIndex_);
    startChromeDisplayTimer();
}

void KTPhotoScrollViewController::viewWillDisappear(bool) {
    if (auto* navigation = navigationController()) navigation->navigationBar().translucent = navbarWasTranslucent_;
    ui::Application::shared().setStatusBarStyle(statusBarStyle_, true);
}

// The navigation bar is shared with other screens, so a timer left running could fade it while one
// of them is shown.
void KTPhotoScrollViewController::viewDidDisappear(bool) { cancelChromeDisplayTimer(); }

void KTPhotoScrollViewController::setScrollViewContentSize() {
    const gfx::Rect bounds = scrollView_->bounds();
    // At least one page wide, even without pictures. Half the height is less than the view itself,
    // so the pages cannot be dragged up or down.
    scrollView_->setContentSize({bounds.width() * std::max(photoCount_, 1), bounds.height() / 2});
}

// Moving one page at a time keeps at most three pages loaded. Going from 4 to 5 loads 6, keeps 4
// and 5, and drops 3; page 7 is not loaded, so dropping it does nothing. Indexes beyond either end
// are ignored by the helpers, so the first and last page need no special case.
void KTPhotoScrollViewController::setCurrentIndex(int index) {
    currentIndex_ = index;
    loadPhoto(index);
    loadPhoto(index + 1);
    loadPhoto(index - 1);
    unloadPhoto(index + 2);
    unloadPhoto(index - 2);
    setTitleWithCurrentPhotoIndex();
    toggleNavButtons();
    refreshSaveButton();
}

// Gives null both for an index outside the list and for a page that is not loaded; callers have to
// check.
KTPhotoView* KTPhotoScrollViewController::pageAt(int index) const {
    if (index < 0 || index >= static_cast<int>(photoViews_.size())) return nullptr;
    return photoViews_[static_cast<std::size_t>(index)].get();
}

void KTPhotoScrollViewController::loadPhoto(int index) {
    if (index < 0 || index >= photoCount_ || index >= static_cast<int>(photoViews_.size())) return;
    auto& slot = photoViews_[static_cast<std::size_t>(index)];
    // A loaded page keeps its picture and only loses its zoom, so a page left enlarged is back to
    // normal when the user returns to it.
    if (slot) {
        slot->turnOffZoom();
        return;
    }
    slot = std::make_shared<KTPhotoView>(frameForPage(index));
    slot->setScroller(sharedAs<kit::PhotoViewScroller>());
    slot->index = index;
    slot->setBackgroundColor(gfx::Color::clear());
    scrollView_->addSubview(slot);
    // A source may fill the page itself, also later; otherwise it hands over an image at once,
    // which is null unless the source overrides imageAtIndex.
    if (dataSource_->answers(Operation::ImageIntoPhotoView))
        dataSource_->imageAtIndex_photoView(index, *slot);
    else
        slot->setImage(dataSource_->imageAtIndex(index));
}

void KTPhotoScrollViewController::unloadPhoto(int index) {
    if (index < 0 || index >= static_cast<int>(photoViews_.size())) return;
    auto& slot = photoViews_[static_cast<std::size_t>(index)];
    if (!slot) return;
    // The scroll view holds the page too, so it has to be taken out there as well as cleared from
    // its slot.
    slot->removeFromSuperview();
    slot.reset();
}

// Moves the visible rectangle by the distance to the wanted page. With width 340 and offset 340,
// index 3 shifts it by 1020 - 340 = 680. An index out of range does nothing, so stepping past
// either end is harmless.
void KTPhotoScrollViewController::scrollToIndex(int index) {
    if (index < 0 || index >= photoCount_) return;
    scrollView_->scrollRectToVisible(scrollView_->bounds().offsetBy(scrollView_->bounds().width() * index -
                                                                        scrollView_->contentOffset().x, 0),
                                     false);
}

// With no pictures both conditions fail and both buttons are off.
void KTPhotoScrollViewController::toggleNavButtons() {
    previousButton_->setEnabled(currentIndex_ > 0);
    nextButton_->setEnabled(currentIndex_ < photoCount_ - 1);
}

void KTPhotoScrollViewController::setTitleWithCurrentPhotoIndex() {
    // Index 2 of 12 pictures reads "3 of 12". The title is set before the label is made, because
    // the label takes its text from it.
    setTitle(fmt::format("{} of {}", currentIndex_ + 1, photoCount_));
    // The bar is the light themed one: the title takes the screens' own title label to stay legible on it.
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(title()));
}

void KTPhotoScrollViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double width = scrollView.bounds().width();
    if (width <= 0) return;
    // Rounds down to the page at the left edge. With width 340, offset 679 is still page 1 and 680
    // is page 2, so going forward the page changes once the next one has fully arrived, going back
    // as soon as the drag begins.
    const int index = static_cast<int>(std::floor(scrollView.contentOffset().x / width));
    // Most scroll events stay within one page and end here. The range check also covers pulling
    // beyond the first or last page.
    if (index == currentIndex_ || index < 0 || index >= photoCount_) return;
    setCurrentIndex(index);
    if (dataSource_->answers(Operation::RefreshRemoveFlag)) dataSource_->refreshRemoveFlag();
}

void KTPhotoScrollViewController::scrollViewWillBeginDragging(ui::ScrollView&) { hideChrome(); }

// Only scrolls; currentIndex_ follows when scrollViewDidScroll reports the new offset. The timer
// starts again so that the bars stay while the arrows are in use.
void KTPhotoScrollViewController::nextPhoto() {
    scrollToIndex(currentIndex_ + 1);
    startChromeDisplayTimer();
    if (dataSource_->answers(Operation::RefreshRemoveFlag)) dataSource_->refreshRemoveFlag();
}

void KTPhotoScrollViewController::previousPhoto() {
    scrollToIndex(currentIndex_ - 1);
    startChromeDisplayTimer();
    if (dataSource_->answers(Operation::RefreshRemoveFlag)) dataSource_->refreshRemoveFlag();
}

void KTPhotoScrollViewController::toggleChrome(bool hide) {
    isChromeHidden_ = hide;
    // The status bar is kept visible if it was visible when the viewer was made; only the
    // navigation bar and toolbar fade with the chrome.
    if (!statusbarHidden_) ui::Application::shared().setStatusBarHidden(false);
    if (auto* navigation = navigationController()) navigation->navigationBar().setAlpha(hide ? 0 : 1);
    toolbar_->setAlpha(hide ? 0 : 1);
    // Showing the bars always sets a new time limit, so no caller has to start the timer itself.
    if (!hide) startChromeDisplayTimer();
}

void KTPhotoScrollViewController::toggleChromeDisplay() { toggleChrome(!isChromeHidden_); }

void KTPhotoScrollViewController::hideChrome() {
    cancelChromeDisplayTimer();
    toggleChrome(true);
}

void KTPhotoScrollViewController::showChrome() { toggleChrome(false); }

void KTPhotoScrollViewController::startChromeDisplayTimer() {
    // Cancels the earlier timer first, so a single one is pending and the full time counts from
    // the latest action. The closure holds a weak pointer, so waiting does not keep the viewer
    // alive.
    cancelChromeDisplayTimer();
    const std::weak_ptr<KTPhotoScrollViewController> self = sharedAs<KTPhotoScrollViewController>();
    chromeHideTimer_ = ns::performAfter(kChromeSeconds, [self] {
        if (auto viewer = self.lock()) viewer->hideChrome();
    });
}

void KTPhotoScrollViewController::cancelChromeDisplayTimer() {
    if (chromeHideTimer_) chromeHideTimer_.cancel();
}

// The notice says how many pictures were added, but the source's own count decides the final
// length: 10 slots and a notice of "5" make 15, cut to 14 if the source reports 14. New slots go
// to the end, so loaded pages keep their places. The arrows are refreshed because the last page
// may now have a next one.
void KTPhotoScrollViewController::refreshPic(const ns::Notification& notice) {
    const auto added = notice.userInfo.asString();
    const int count = added ? std::max(0, std::atoi(added->c_str())) : 0;
    photoViews_.resize(photoViews_.size() + static_cast<std::size_t>(count));
    photoCount_ = dataSource_->numberOfPhotos();
    photoViews_.resize(static_cast<std::size_t>(std::max(photoCount_, 0)));
    setScrollViewContentSize();
    toggleNavButtons();
    setTitleWithCurrentPhotoIndex();
}

// Called when the current page changes and again when a "CanSaveToLocal" notice arrives, so a
// picture that loads late still enables the button.
void KTPhotoScrollViewController::refreshSaveButton() {
    // Saving writes the picture on screen: only once that page's own picture is there.
    if (!barButton_ || !dataSource_->answers(Operation::PickUrl)) return;
    const KTPhotoView* page = pageAt(currentIndex_);
    barButton_->setEnabled(page && page->hasLoadedPicture());
}

void KTPhotoScrollViewController::getStatusOfSaveButton() { refreshSaveButton(); }

void KTPhotoScrollViewController::savePictureToLocal() {
    const KTPhotoView* page = pageAt(currentIndex_);
    if (!page || !page->hasLoadedPicture()) return;
    // An empty error text means success. The closure captures nothing of the viewer, so the answer
    // may arrive after it has closed.
    ui::PhotoAlbum::saveImage(page->imageViewPtr()->image(), [](const std::string& error) {
        OverallMsg::sharedOverallMsg().showPromptMain(error.empty() ? "图片保存成功" : "无法保存图片到相册");
    });
}

void KTPhotoScrollViewController::getPicUrl() {
    // Remembered before the pick, so the viewer returns to this page if a composer covers it
    // meanwhile.
    startWithIndex_ = currentIndex_;
    dataSource_->getPickUrlAtIdex(currentIndex_);
    // A picker opened by a composer closes with the pick; in the menu the new composer stays over the library.
    if (auto* navigation = navigationController(); navigation && navigation->presentingViewController())
        navigation->dismissViewController(true);
}

// The source must have dropped the picture already, since the new count is read from it. A page's
// frame and index both depend on its place, so all loaded pages are taken down and setCurrentIndex
// builds the needed ones again.
void KTPhotoScrollViewController::removePage(int index) {
    if (index < 0 || index >= static_cast<int>(photoViews_.size())) return;
    for (const auto& page : photoViews_)
        if (page) page->removeFromSuperview();
    photoViews_.erase(photoViews_.begin() + index);
    // The erase above keeps the number of slots in step; the remaining pages are released here, as
    // their indexes may no longer fit.
    std::fill(photoViews_.begin(), photoViews_.end(), nullptr);
    photoCount_ = dataSource_->numberOfPhotos();
    if (photoCount_ <= 0) {
        // The bars are shown before leaving, because the navigation bar goes on to the previous
        // screen and would stay invisible there. viewDidDisappear stops the timer this starts.
        showChrome();
        if (auto* navigation = navigationController()) navigation->popViewController(true);
        return;
    }
    setScrollViewContentSize();
    // Keeps the same picture in view when an earlier one goes: viewing 4 and removing 2 leads to
    // 3. Removing the one in view shows its successor, and after the last of 10 is removed, index
    // 9 is held to 8.
    const int shown = index < currentIndex_ ? currentIndex_ - 1 : currentIndex_;
    setCurrentIndex(std::min(shown, photoCount_ - 1));
    scrollToIndex(currentIndex_);
    if (dataSource_->answers(Operation::RefreshRemoveFlag)) dataSource_->refreshRemoveFlag();
}

void KTPhotoScrollViewController::deleteFavPic() {
    // The page goes once the source has confirmed the removal ("SavePicToLocal").
    if (dataSource_->answers(Operation::DeleteFavPic)) dataSource_->deleteFavPicAtIndex(currentIndex_);
}

void KTPhotoScrollViewController::exportPhoto() {
    if (!dataSource_->answers(Operation::ExportImage)) return;
    dataSource_->exportImageAtIndex(currentIndex_);
    // Coming back from the export lands on this page instead of the one the viewer opened with.
    startWithIndex_ = currentIndex_;
    startChromeDisplayTimer();
}

// Records the position as a page and a fraction, since the width is about to change. With width
// 340, offset 510 is page 1 plus 0.5; at a new width of 500 layoutScrollViewSubviews turns that
// into 750.
void KTPhotoScrollViewController::willRotateToInterfaceOrientation_duration(ui::InterfaceOrientation, double) {
    const double width = scrollView_->bounds().width();
    const double offset = scrollView_->contentOffset().x;
    if (width <= 0) return;
    if (offset >= 0) {
        firstVisiblePageIndexBeforeRotation_ = static_cast<int>(std::floor(offset / width));
        percentScrolledIntoFirstVisiblePage_ = (offset - firstVisiblePageIndexBeforeRotation_ * width) / width;
    } else {
        // Pulled past the left end, the offset is negative: -34 of 340 is kept as page 0 and -0.1.
        firstVisiblePageIndexBeforeRotation_ = 0;
        percentScrolledIntoFirstVisiblePage_ = offset / width;
    }
}

void KTPhotoScrollViewController::willAnimateRotationToInterfaceOrientation_duration(
    ui::InterfaceOrientation orientation, double) {
    layoutScrollViewSubviews();
    updateToolbarWithOrientation(orientation);
    auto* navigation = navigationController();
    // While the navigation bar is faded but the status bar still shows, its frame is set by hand
    // so that it reappears below the status bar.
    if (navigation && isChromeHidden_ && !ui::Application::shared().isStatusBarHidden()) {
        gfx::Rect bar = navigation->navigationBar().frame();
        bar.origin.y = 20;
        navigation->navigationBar().setFrame(bar);
    }
}

void KTPhotoScrollViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
    startChromeDisplayTimer();
}

void KTPhotoScrollViewController::layoutScrollViewSubviews() {
    setScrollViewContentSize();
    for (std::size_t i = 0; i < photoViews_.size(); ++i) {
        const auto& page = photoViews_[i];
        if (!page) continue;
        // Zoom and position are read before the new frame and zoom limits are applied, then put
        // back in that order, because the position depends on the zoom.
        const double scale = page->zoomScale();
        const gfx::Point inSight = page->contentOffset();
        page->setFrame(frameForPage(static_cast<int>(i)));
        page->setMaxMinZoomScalesForCurrentBounds();
        page->setZoomScale(scale);
        page->setContentOffset(inSight);
    }
    const double width = scrollView_->bounds().width();
    scrollView_->setContentOffset(
        {(firstVisiblePageIndexBeforeRotation_ + percentScrolledIntoFirstVisiblePage_) * width, 0});
}

// The toolbar is lower when the device lies on its side, 34 instead of 44, and stays at the bottom
// edge: in a view 320 high it then starts at 286.
void KTPhotoScrollViewController::updateToolbarWithOrientation(ui::InterfaceOrientation orientation) {
    const bool upright = orientation == ui::InterfaceOrientation::Portrait ||
                         orientation == ui::InterfaceOrientation::PortraitUpsideDown;
    const double height = upright ? 44 : 34;
    const gfx::Rect bounds = view()->bounds();
    toolbar_->setFrame({bounds.x(), bounds.height() - height, bounds.width(), height});
}

ui::View* KTPhotoScrollViewController::rotatingFooterView() const { return toolbar_.get(); }

void KTPhotoScrollViewController::trashPhoto() {
    auto sheet = std::make_shared<ui::ActionSheet>(std::nullopt, sharedAs<ui::ActionSheetDelegate>(), "取消", "删除",
                                                   std::vector<std::string>{});
    sheet->showInView(view());
}

void KTPhotoScrollViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    // Button 0 is the delete button; with any other the picture stays. Either way the timer for
    // the bars starts again.
    if (buttonIndex == 0) deleteCurrentPhoto();
    startChromeDisplayTimer();
}

// Removes the page at once, while deleteFavPic waits for the source's notice. The index is read
// before the source is changed, so both steps mean the same picture.
void KTPhotoScrollViewController::deleteCurrentPhoto() {
    if (!dataSource_->answers(Operation::DeleteImage)) return;
    const int index = currentIndex_;
    dataSource_->deleteImageAtIndex(index);
    removePage(index);
}

void KTPhotoScrollViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
