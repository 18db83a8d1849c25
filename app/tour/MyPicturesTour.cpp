#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/KTPhotoBrowser/KTPhotoScrollViewController.h"
#include "Classes/Menu/KTPhotoBrowser/KTPhotoView.h"
#include "Classes/Menu/PhotoGarally/LocalImage/LocalImageRootViewController.h"
#include "Classes/Menu/PhotoGarally/PicSourcesListViewController.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/MyFavPicViewController.h"
#include "graphics/NamedImages.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace tour {

namespace {

// Opens the viewer on the grid's first picture and shoots it once the picture is there.
bool shootFirstPicture(HFPilot_2_0AppDelegate& app, KTThumbsViewController& grid, const std::filesystem::path& dir,
                       const std::string& name) {
    grid.didSelectThumbAtIndex(0);
    settle();
    auto viewer = topOf<KTPhotoScrollViewController>(*app.homePageNavigat);
    if (!viewer) return false;
    waitUntil([&] { return viewer->pageAt(0) && viewer->pageAt(0)->imageViewPtr()->image(); });
    const bool ok = shoot(*app.window, dir, name);
    app.homePageNavigat->popViewController(false);
    settle();
    return ok;
}

}  // namespace

// From the home page: the favourite pictures with one in the viewer, and the pictures kept on this machine with
// one added and shown. No control of the picture library opens them: the page's own operations do.
bool myPicturesTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    auto page = std::make_shared<PicSourcesListViewController>();
    page->setBCheckShowAccount(false);
    app.homePageNavigat->pushViewController(page, false);
    settle();
    page->myLibraryBtnPressed();
    settle();
    auto favourites = topOf<MyFavPicViewController>(*app.homePageNavigat);
    if (!favourites) return false;
    waitUntil([&] { return !favourites->isFetching() && favourites->images(); });
    bool ok = shoot(*app.window, dir, "favourite-pictures");
    if (favourites->images() && favourites->images()->numberOfPhotos() > 0)
        ok = shootFirstPicture(app, *favourites, dir, "favourite-picture-viewer") && ok;
    else
        ok = cannot("the favourite pictures came without a picture to open");
    app.homePageNavigat->popViewController(false);
    settle();

    page->BroadcastButtonClick(PicSourcesListViewController::kLocalStoreTag);
    settle();
    auto store = topOf<LocalImageRootViewController>(*app.homePageNavigat);
    if (!store) return false;
    if (store->photos()->numberOfPhotos() == 0) {
        store->photos()->savePhoto_withName_addToPhotoAlbum(gfx::imageNamed("New_wellcome_Image2.jpg"),
                                                            store->photos()->newPhotoName(), false);
        waitUntil([&] { return store->thumbsView().numberOfThumbs() > 0; });
    }
    ok = shoot(*app.window, dir, "local-pictures") && ok;
    ok = shootFirstPicture(app, *store, dir, "local-picture-viewer") && ok;
    app.homePageNavigat->popToRootViewController(false);
    settle();
    return ok;
}

}  // namespace tour
