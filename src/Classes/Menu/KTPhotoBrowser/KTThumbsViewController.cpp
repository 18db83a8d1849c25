/*
 * Feeds a thumbnail grid from a picture data source and pushes the paging viewer when a thumbnail
 * is chosen. The grid pulls its contents: a reload makes it ask back for the count and the
 * thumbnail views, which are answered from the data source. The grid view exists only from
 * loadView to viewDidUnload while the data source is kept beyond that, so code that can run in
 * between checks for the view first.
 */
#include "Classes/Menu/KTPhotoBrowser/KTThumbsViewController.h"

#include "Classes/Menu/KTPhotoBrowser/KTPhotoScrollViewController.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

void KTThumbsViewController::loadView() {
    scrollView_ = std::make_shared<kit::ThumbsView>(ui::Screen::main().applicationFrame());
    scrollView_->setDataSource(sharedAs<kit::ThumbsViewDataSource>());
    scrollView_->setBackgroundColor(gfx::Color::white());
    scrollView_->alwaysBounceVertical = true;
    // A data source that doesn't answer for the layout leaves the grid at its own border, size and
    // row settings.
    if (dataSource_ && dataSource_->answers(KTPhotoBrowserDataSource::Operation::ThumbsLayout)) {
        scrollView_->thumbsHaveBorder = dataSource_->thumbsHaveBorder();
        scrollView_->thumbSize = dataSource_->thumbSize();
        scrollView_->thumbsPerRow = dataSource_->thumbsPerRow();
    }
    // The grid runs under the translucent bar; its first line starts below it.
    scrollView_->setContentInset({ui::NavigationBar::kHeight, 0, 0, 0});
    scrollView_->scrollIndicatorInsets = scrollView_->contentInset();
    // Comes after the inset is set, so that the grid starts scrolled to its top with the first
    // line below the bar.
    scrollView_->setContentOffset(scrollView_->minimumOffset());
    setWantsFullScreenLayout(true);
    setView(scrollView_);
    // A grid loaded again after a memory warning shows what its data source holds.
    scrollView_->reloadData();
}

void KTThumbsViewController::viewDidUnload() {
    scrollView_.reset();
    activityIndicatorView_.reset();
    ui::ViewController::viewDidUnload();
}

void KTThumbsViewController::setDataSource(std::shared_ptr<KTPhotoBrowserDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadThumbs();
}

void KTThumbsViewController::reloadThumbs() {
    // A grid without its view reads the data source when the view loads again.
    if (!isViewLoaded()) return;
    // The two hooks let a subclass act around a reload. They run only on this path: the reloads in
    // loadView and reloadThumbsInMyfav go without them.
    willLoadThumbs();
    scrollView_->reloadData();
    didLoadThumbs();
}

void KTThumbsViewController::reloadThumbsInMyfav() {
    if (scrollView_) scrollView_->reloadData();
}

void KTThumbsViewController::viewWillAppear(bool) {
    auto& app = ui::Application::shared();
    app.setStatusBarHidden(false);
    app.setStatusBarStyle(ui::StatusBarStyle::BlackTranslucent);
    auto* navigation = navigationController();
    if (!navigation) return;
    // The bar's translucency is noted on the first appearance with a navigation controller and
    // never again, so a later appearance, such as a return from the viewer, cannot overwrite the
    // value that viewWillDisappear gives back.
    if (!viewDidAppearOnce_) {
        viewDidAppearOnce_ = true;
        navbarWasTranslucent_ = navigation->navigationBar().translucent;
    }
    navigation->navigationBar().translucent = true;
}

void KTThumbsViewController::viewWillDisappear(bool) {
    if (auto* navigation = navigationController()) navigation->navigationBar().translucent = navbarWasTranslucent_;
}

void KTThumbsViewController::didSelectThumbAtIndex(int index) {
    // The thumbnail's index is passed on unchanged as the viewer's start page, since both screens
    // share one data source and its numbering.
    if (!dataSource_ || !navigationController()) return;
    navigationController()->pushViewController(std::make_shared<KTPhotoScrollViewController>(dataSource_, index), true);
}

int KTThumbsViewController::thumbsViewNumberOfThumbs(kit::ThumbsView&) {
    return dataSource_ ? dataSource_->numberOfPhotos() : 0;
}

std::shared_ptr<kit::ThumbView> KTThumbsViewController::thumbsView_thumbForIndex(kit::ThumbsView& grid, int index) {
    auto thumb = grid.dequeueReusableThumbView();
    if (!thumb) thumb = std::make_shared<kit::ThumbView>();
    // Owner and index are set on each pass, because a dequeued thumbnail may still carry those of
    // the place it had before.
    thumb->setOwner(sharedAs<kit::ThumbViewOwner>());
    thumb->index = index;
    if (!dataSource_) return thumb;
    if (dataSource_->answers(KTPhotoBrowserDataSource::Operation::ThumbIntoThumbView))
        dataSource_->thumbImageAtIndex_thumbView(index, *thumb);
    else
        thumb->setThumbImage(dataSource_->thumbImageAtIndex(index));
    return thumb;
}

ui::ActivityIndicatorView& KTThumbsViewController::activityIndicator() {
    if (!activityIndicatorView_) {
        activityIndicatorView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
        activityIndicatorView_->setCenter({view()->bounds().midX(), view()->bounds().midY()});
        view()->addSubview(activityIndicatorView_);
    }
    return *activityIndicatorView_;
}
