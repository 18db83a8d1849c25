#pragma once

#include "Classes/Menu/KTPhotoBrowser/KTThumbsViewController.h"
#include "Classes/Menu/PhotoGarally/LocalImage/PhotoPickerController.h"
#include "Classes/Menu/PhotoGarally/LocalImage/Photos.h"

#include <memory>

// The pictures kept on this machine ("我的图片库") as a grid: the camera item adds one from the camera or the
// album, a thumbnail opens the viewer, whose export button hands the picture to a composer: a new one in menu
// mode, the one that opened the picker in composer mode.
class LocalImageRootViewController : public KTThumbsViewController,
                                     public PhotosDelegate,
                                     public PhotoPickerControllerDelegate {
public:
    ~LocalImageRootViewController() override;

    void setMeauFrom(bool menu) { meauFrom = menu; }
    bool isMeauFrom() const { return meauFrom; }
    const std::shared_ptr<Photos>& photos() const { return myPhotos_; }

    void addPhoto();
    void photoPickerController_didFinishPickingWithImage_isFromCamera(PhotoPickerController& picker,
                                                                     const gfx::Image::Ptr& image,
                                                                     bool fromCamera) override;
    void didFinishSave() override;
    void exportImageAtPath(const std::string& path) override;
    void cancelButtonClick();
    // A mail composition over the screen ended: it closes. Nothing here opens one.
    void mailComposeController_didFinishWithResult_error();
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }

protected:
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    void willLoadThumbs() override;
    void didLoadThumbs() override;

private:
    bool meauFrom = false;
    std::shared_ptr<PhotoPickerController> photoPicker_;
    std::shared_ptr<Photos> myPhotos_;

};
