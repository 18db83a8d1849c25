#pragma once

#include "graphics/Image.h"
#include "ui/ActionSheet.h"
#include "ui/ImagePickerController.h"

#include <memory>

class PhotoPickerController;

class PhotoPickerControllerDelegate {
public:
    virtual ~PhotoPickerControllerDelegate() = default;
    virtual void photoPickerController_didFinishPickingWithImage_isFromCamera(PhotoPickerController&,
                                                                             const gfx::Image::Ptr&, bool) {}
};

// Takes a picture with the camera or chooses one from the photo album for a screen, which presents the picker and
// hears of the picture when it answers the delegate's operation. With a camera it asks which first.
class PhotoPickerController : public ui::ImagePickerControllerDelegate,
                              public ui::ActionSheetDelegate,
                              public std::enable_shared_from_this<PhotoPickerController> {
public:
    explicit PhotoPickerController(std::weak_ptr<ui::ViewController> delegate);  // initWithDelegate:

    void show();
    void showWithCamera();
    void showWithPhotoLibrary();
    ui::ImagePickerController& imagePicker();

    void imagePickerController_didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                             const ui::PickedMedia& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

private:
    std::weak_ptr<ui::ViewController> delegate_;
    std::shared_ptr<ui::ImagePickerController> imagePicker_;
    bool isFromCamera_ = false;

    void showImagePicker();
};
