/*
 * Gets one picture from the camera or the album for a screen it holds weakly. show goes straight
 * to the album when there is no camera and otherwise lets an action sheet choose. Both ways set
 * isFromCamera_ and the source type, then present the same reused picker, and the flag travels
 * with the picture to the screen.
 */
#include "Classes/Menu/PhotoGarally/LocalImage/PhotoPickerController.h"

#include "ui/ViewController.h"

PhotoPickerController::PhotoPickerController(std::weak_ptr<ui::ViewController> delegate)
    : delegate_(std::move(delegate)) {}

void PhotoPickerController::show() {
    auto screen = delegate_.lock();
    if (!screen) return;
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
        showWithPhotoLibrary();
        return;
    }
    auto sheet = std::make_shared<ui::ActionSheet>(std::nullopt, shared_from_this(), "取消", std::nullopt,
                                                   std::vector<std::string>{"相机", "相册"});
    sheet->showInView(screen->view());
}

void PhotoPickerController::actionSheet_clickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    // The indexes follow the titles given in show: 0 is the camera, 1 the album. Any other index
    // shows no picker.
    if (buttonIndex == 0) showWithCamera();
    if (buttonIndex == 1) showWithPhotoLibrary();
}

ui::ImagePickerController& PhotoPickerController::imagePicker() {
    // Made on first use and not in the constructor, because shared_from_this works only once a
    // shared_ptr owns this object.
    if (!imagePicker_) {
        imagePicker_ = std::make_shared<ui::ImagePickerController>();
        imagePicker_->setPickerDelegate(shared_from_this());
        imagePicker_->allowsEditing = false;
    }
    return *imagePicker_;
}

void PhotoPickerController::showWithCamera() {
    isFromCamera_ = true;
    // This call also creates the picker; showImagePicker reads imagePicker_ directly and would
    // present null without it.
    imagePicker().setSourceType(ui::ImagePickerSourceType::Camera);
    showImagePicker();
}

void PhotoPickerController::showWithPhotoLibrary() {
    isFromCamera_ = false;
    imagePicker().setSourceType(ui::ImagePickerSourceType::PhotoLibrary);
    showImagePicker();
}

void PhotoPickerController::showImagePicker() {
    if (auto screen = delegate_.lock()) screen->presentViewController(imagePicker_, true);
}

void PhotoPickerController::imagePickerController_didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                                                const ui::PickedMedia& info) {
    picker.dismissViewController(true);
    const gfx::Image::Ptr picked = info.imageForKey(ui::kImagePickerControllerOriginalImage);
    // The cast gives null when the screen is gone or does not implement the delegate, and the
    // picture is then dropped.
    auto told = std::dynamic_pointer_cast<PhotoPickerControllerDelegate>(delegate_.lock());
    if (told && picked) told->photoPickerController_didFinishPickingWithImage_isFromCamera(*this, picked, isFromCamera_);
}

void PhotoPickerController::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    picker.dismissViewController(true);
}
