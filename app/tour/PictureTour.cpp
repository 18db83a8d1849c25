#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/KTPhotoBrowser/KTPhotoScrollViewController.h"
#include "Classes/Menu/KTPhotoBrowser/KTPhotoView.h"
#include "Classes/Menu/PhotoGarally/PicSourcesListViewController.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageRootViewController.h"
#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Classes/Menu/SourcesInformation/LibraryPosting.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationDetialViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"


namespace tour {

namespace {

// A content-library item on its own page, with its thumbnail.
bool libraryItemTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    const auto data = OverallData::sharedOverallData();
    data->getSetInfon();
    std::string error;
    auto rows = std::make_shared<ns::Value>(Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg(
        data->usedUserDic()["name"].stringValue(), "32", "1", "20", LibraryPosting::currentPlatform(), &error));
    std::size_t shown = 0;
    while (shown < rows->size() && !LibraryItem::pictureAddress((*rows)[shown])) ++shown;
    if (shown == rows->size()) return false;
    auto detail = std::make_shared<SourcesInformationDetialViewController>();
    detail->setSourcesDetailDic((*rows)[shown]);
    detail->setSourcesArray(rows);
    detail->setIndex(static_cast<int>(shown));
    detail->setSourceType(32);
    app.homePageNavigat->pushViewController(detail, false);
    waitUntil([&] { return detail->PhotoImage().frame().width() > 0; });
    bool ok = shoot(*app.window, dir, "library-item");
    app.homePageNavigat->popToRootViewController(false);
    settle();
    // The picture library's categories, as the side menu's section shows them.
    auto categories = std::make_shared<PicSourcesListViewController>();
    categories->setBCheckShowAccount(false);
    app.homePageNavigat->pushViewController(categories, false);
    settle();
    ok = shoot(*app.window, dir, "picture-categories") && ok;
    app.homePageNavigat->popToRootViewController(false);
    return ok;
}

}  // namespace

// From the home page: a category of the picture library as a grid, and its first picture in the paging viewer.
bool pictureLibraryTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    auto grid = std::make_shared<SDWebImageRootViewController>();
    grid->setTidStr("1");
    grid->setTitleStr("风景");
    grid->setMeauFrom(true);
    app.homePageNavigat->pushViewController(grid, false);
    waitUntil([&] { return grid->isViewLoaded() && !grid->isFetching() && grid->images(); });
    bool ok = shoot(*app.window, dir, "picture-library");
    grid->didSelectThumbAtIndex(0);
    settle();
    auto viewer = std::dynamic_pointer_cast<KTPhotoScrollViewController>(app.homePageNavigat->topViewController());
    if (!viewer) return false;
    waitUntil([&] { return viewer->pageAt(0) && viewer->pageAt(0)->hasLoadedPicture(); });
    ok = shoot(*app.window, dir, "picture-viewer") && ok;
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
    return libraryItemTour(app, dir) && ok;
}

}  // namespace tour
