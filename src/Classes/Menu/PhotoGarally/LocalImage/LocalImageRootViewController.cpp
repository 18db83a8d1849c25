/*
 * The grid reads its pictures from a Photos store, and this screen is also that store's delegate.
 * A picture goes from the picker to savePhoto_withName_addToPhotoAlbum, and the end of a save or
 * delete comes back through didFinishSave, which reloads the thumbnails. An export arrives from
 * the store as a file path; the file's bytes then leave in a notification or in a newly presented
 * composer, as meauFrom decides.
 */
#include "Classes/Menu/PhotoGarally/LocalImage/LocalImageRootViewController.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/KTPhotoBrowser/ThemeBackItem.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "ui/ActivityIndicatorView.h"
#include "graphics/NamedImages.h"
#include "ui/NavigationController.h"

LocalImageRootViewController::~LocalImageRootViewController() {
    // A save that ends after the screen has gone only changes the stored pictures.
    if (myPhotos_) myPhotos_->setDelegate({});
}

void LocalImageRootViewController::viewDidLoad() {
    KTThumbsViewController::viewDidLoad();
    setTitle("我的图片库");
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(title()));
    // The callbacks capture a bare this. The owner passed beside them is weak, so the bar items do
    // not keep the screen alive.
    const std::weak_ptr<const void> owner = weak_from_this();
    navigationItem().setLeftBarButtonItem(themeBackItem([this] { cancelButtonClick(); }, owner));
    navigationItem().setRightBarButtonItem(
        tappableImageItem("相机", gfx::imageNamed("nav_camera.png"), {0, 0, 35, 35}, [this] { addPhoto(); }, owner));
    // The store is made once and outlives a view that is loaded again, so its name list and cached
    // pictures stay.
    if (!myPhotos_) {
        myPhotos_ = std::make_shared<Photos>();
        myPhotos_->setDelegate(sharedAs<PhotosDelegate>());
    }
    setDataSource(myPhotos_);
}

void LocalImageRootViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void LocalImageRootViewController::addPhoto() {
    if (!photoPicker_) photoPicker_ = std::make_shared<PhotoPickerController>(sharedAs<ui::ViewController>());
    photoPicker_->show();
}

void LocalImageRootViewController::photoPickerController_didFinishPickingWithImage_isFromCamera(
    PhotoPickerController&, const gfx::Image::Ptr& image, bool fromCamera) {
    // The spinner belongs to the view and needs the check; the store does not, since it stays
    // after the view is unloaded. didLoadThumbs stops the spinner.
    if (isViewLoaded()) activityIndicator().startAnimating();
    myPhotos_->savePhoto_withName_addToPhotoAlbum(image, myPhotos_->newPhotoName(), fromCamera);
}

void LocalImageRootViewController::didFinishSave() { reloadThumbs(); }

void LocalImageRootViewController::exportImageAtPath(const std::string& path) {
    // A file that cannot be read ends the export silently, before any login is asked for.
    const auto bytes = ns::readFile(path);
    if (!bytes) return;
    // With no user dictionary the login is shown and the path is forgotten: the export has to be
    // started again afterwards.
    if (!OverallData::sharedOverallData()->usedUserDic().isDictionary()) {
        if (auto app = HFPilot_2_0AppDelegate::shared()) app->LoginShow();
        return;
    }
    ns::Bytes jpeg(bytes->begin(), bytes->end());
    if (!meauFrom) {
        // The bytes are moved away here, as in the composer branch below, so jpeg is used once on
        // either path.
        ns::NotificationCenter::defaultCenter().post("GetMyLibraryPicture", {}, ns::Value::bytes(std::move(jpeg)));
        // The picker goes, and the viewer over this screen with it.
        if (auto* navigation = navigationController()) navigation->dismissViewController(true);
        return;
    }
    auto composer = std::make_shared<SentViewController>();
    composer->setViewNameMsg("SentViewController");
    composer->setDataImage(std::move(jpeg));
    auto stack = std::make_shared<ui::NavigationController>(composer);
    stack->setHidesBottomBarWhenPushed(true);
    presentViewController(stack, true);
}

void LocalImageRootViewController::didReceiveMemoryWarning() {
    KTThumbsViewController::didReceiveMemoryWarning();
    // Pictures are read from their files again when next asked for; the name list is not dropped.
    if (myPhotos_) myPhotos_->flushCache();
}

void LocalImageRootViewController::willLoadThumbs() { activityIndicator().startAnimating(); }

void LocalImageRootViewController::didLoadThumbs() { activityIndicator().stopAnimating(); }

void LocalImageRootViewController::mailComposeController_didFinishWithResult_error() { dismissViewController(true); }
