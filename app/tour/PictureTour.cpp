/*
 * Drives the app through its picture screens without user input, taking a shot of each. The
 * thumbnail grid comes first and feeds two later steps: its first picture opens in the pager, and
 * its photo source then gives the address for the photo viewer. Each branch starts from the root
 * of the home page's navigation stack. A grid without pictures, or a viewer that does not open,
 * ends the tour early.
 */
#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/KTPhotoBrowser/KTPhotoScrollViewController.h"
#include "Classes/Menu/KTPhotoBrowser/KTPhotoView.h"
#include "Classes/Menu/PhotoGarally/PicSourcesListViewController.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageRootViewController.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace tour {

// From the home page: a category of the picture library as a grid, and its first picture in the paging viewer.
bool pictureLibraryTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    auto grid = std::make_shared<SDWebImageRootViewController>();
    grid->setTidStr("1");
    grid->setTitleStr("风景");
    grid->setMeauFrom(true);
    app.homePageNavigat->pushViewController(grid, false);
    // Order matters in this test: nothing is asked about fetching or images until the view is
    // loaded.
    waitUntil([&] { return grid->isViewLoaded() && !grid->isFetching() && grid->images(); });
    bool ok = shoot(*app.window, dir, "picture-library");
    // Index 0 is used twice below, by the thumbnail tap and by images_[0][0], so a null or empty
    // source has to leave here.
    if (!grid->images() || grid->images()->numberOfPhotos() == 0) {
        app.homePageNavigat->popToRootViewController(false);
        settle();
        return cannot("the picture library's category came without a picture to open");
    }
    grid->didSelectThumbAtIndex(0);
    settle();
    auto viewer = std::dynamic_pointer_cast<KTPhotoScrollViewController>(app.homePageNavigat->topViewController());
    if (!viewer) return false;
    waitUntil([&] { return viewer->pageAt(0) && viewer->pageAt(0)->hasLoadedPicture(); });
    // With shoot on the left of &&, the shot is taken even after an earlier one failed, and ok
    // still stays false.
    ok = shoot(*app.window, dir, "picture-viewer") && ok;
    // The local grid pointer keeps the controller and its images alive past this pop, for the
    // address read next.
    app.homePageNavigat->popToRootViewController(false);
    settle();
    // The same picture as a post's picture opens: in the photo viewer.
    EGOPhotoViewController::showPhotoOfAddress(*app.homePageNavigat->topViewController(), grid->images()->images_[0][0]);
    settle();
    auto photo = std::dynamic_pointer_cast<EGOPhotoViewController>(app.homePageNavigat->topViewController());
    if (!photo) return false;
    waitUntil([&] { return photo->actionButton() && photo->actionButton()->isEnabled(); });
    ok = shoot(*app.window, dir, "photo-viewer") && ok;
    app.homePageNavigat->popToRootViewController(false);
    settle();
    // The picture library's categories, as the side menu's section shows them.
    auto categories = std::make_shared<PicSourcesListViewController>();
    categories->setBCheckShowAccount(false);
    app.homePageNavigat->pushViewController(categories, false);
    settle();
    ok = shoot(*app.window, dir, "picture-categories") && ok;
    app.homePageNavigat->popToRootViewController(false);
    settle();
    return ok;
}

}  // namespace tour
