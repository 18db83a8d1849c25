#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "graphics/Image.h"
#include "ui/NavigationController.h"

namespace ui {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// Keys of what was picked.
inline constexpr const char* kImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
inline constexpr const char* kImagePickerControllerEditedImage = "UIImagePickerControllerEditedImage";

struct PickedMedia {
    gfx::Image::Ptr originalImage;
    gfx::Image::Ptr editedImage;  // only when editing is allowed
    std::string mediaType = "public.image";
    // The picture under one of the keys above; null for any other key.
    gfx::Image::Ptr imageForKey(std::string_view key) const;
};

// What the picker tells. The delegate dismisses the picker; without a delegate, or without its own answer to a
// cancel, the picker dismisses itself.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerController_didFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                    const PickedMedia& info);
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

// Picking a picture, shown modally. The photo library (and the saved-photos album) is the photo album's folder,
// shown as a grid of thumbnails; the camera is a picture set for this machine (by tests, or by the application for
// a desktop run), shown with a shutter button. With editing allowed the chosen picture is shown once more and
// the edited picture is its centred square.
class ImagePickerController : public NavigationController {
public:
    ImagePickerController();

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    // The picture the camera takes; null: no camera.
    static void setCameraPicture(gfx::Image::Ptr picture);
    // The camera takes the picture of a JPEG or PNG file, decoded for each shot; false, with the reason (and no
    // camera), when the file is none.
    static bool setCameraPictureFile(const std::string& path, std::string* error = nullptr);

    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType type);
    bool allowsEditing = false;
    void setPickerDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { pickerDelegate_ = std::move(delegate); }

    // The steps a person takes, which the screens' buttons call.
    void pick(const gfx::Image::Ptr& picture);
    void cancel();

protected:
    void viewDidLoad() override;

private:
    class LibraryScreen;
    class CameraScreen;
    class EditScreen;
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    std::weak_ptr<ImagePickerControllerDelegate> pickerDelegate_;

    void showSource();
    void finish(const gfx::Image::Ptr& original);
};

}  // namespace ui
