/*
 * Runs the choice of one picture as a navigation stack whose root screen depends on the source: an
 * album grid or a camera with a shutter. The screens' buttons find the picker through their
 * navigation controller and call pick or cancel. From pick the picture goes to finish, by way of
 * the edit screen when editing is allowed. Finish and cancel tell the delegate, or dismiss the
 * picker once the weakly held delegate is gone. The camera is one process-wide record behind a
 * mutex, so a picture set there is seen by every picker.
 */
#include "ui/ImagePickerController.h"

#include <algorithm>
#include <mutex>

#include "foundation/Files.h"
#include "foundation/TestingReset.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PhotoAlbum.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace ui {

namespace {

constexpr double kThumb = 75;
// Four thumbnails with their gaps fill a 320 point row exactly: 4 + 4 * (75 + 4) = 320.
constexpr double kThumbGap = 4;

// The camera's picture, as the host or a test set it: decoded, or a file's bytes, which each shot decodes afresh as
// a camera makes each photo, so that no photo is held between shots. A testing reset takes it away.
struct Camera {
    // Guards both fields below. The setters keep at most one of them set, and with neither set
    // there is no camera.
    std::mutex mutex;
    gfx::Image::Ptr picture;
    std::shared_ptr<const std::string> file;
};

Camera& theCamera() {
    // Made on first use and not deleted, so the raw pointer held by the reset callback stays
    // valid. The static's initializer runs once, which also registers the callback only once.
    static Camera* const made = [] {
        auto* camera = new Camera;
        ns::registerTestingReset([camera] {
            std::lock_guard lock(camera->mutex);
            camera->picture = nullptr;
            camera->file = nullptr;
        });
        return camera;
    }();
    return *made;
}

// What the camera sees, to show within `fit` (pixels; zero: whole); nothing without a camera.
gfx::Image::Ptr camera(gfx::Size fit = {}) {
    auto& camera = theCamera();
    std::unique_lock lock(camera.mutex);
    // An already decoded picture comes back as it is; `fit` matters only for a file.
    if (camera.picture) return camera.picture;
    // The shared pointer keeps the bytes alive after the lock is released, so decoding holds up no
    // other user of the camera, even if the file is replaced meanwhile.
    const auto file = camera.file;
    lock.unlock();
    return file ? gfx::Image::decodeToFit(file, fit) : nullptr;
}

bool hasCamera() {
    auto& camera = theCamera();
    std::lock_guard lock(camera.mutex);
    return camera.picture || camera.file;
}

// The picker a screen of its stack belongs to.
ImagePickerController* pickerOf(ViewController& screen) {
    // Null when the screen is in no navigation stack, or in one that is not a picker; callers
    // check for it.
    return dynamic_cast<ImagePickerController*>(screen.navigationController());
}

// The centred square of the picture: what the move-and-scale step keeps when the person leaves it as shown.
// Turning and mirroring keep a centred square centred, so it is cut from the stored pixels and only the square is
// drawn upright: a picture too long to be drawn whole still gives one.
gfx::Image::Ptr centredSquare(const gfx::Image::Ptr& picture) {
    // The offsets are whole pixels, as the integer division comes before the conversion: 60 by 100
    // gives side 60 at (0, 20), and 40000 by 1 gives side 1 at (19999, 0).
    const int w = picture->pixelWidth(), h = picture->pixelHeight(), side = std::min(w, h);
    const auto square = picture->cropped({double((w - side) / 2), double((h - side) / 2), double(side), double(side)})
                            ->withOrientation(picture->orientation());
    // Resizing to its own size draws the square's pixels upright, so the result no longer depends
    // on the orientation put on the crop.
    return square->resized(square->size(), square->scale());
}

std::shared_ptr<BarButtonItem> cancelItem(ViewController& screen) {
    return std::make_shared<BarButtonItem>("取消", BarButtonItemStyle::Bordered, [&screen](BarButtonItem&) {
        if (auto* picker = pickerOf(screen)) picker->cancel();
    });
}

}  // namespace

gfx::Image::Ptr PickedMedia::imageForKey(std::string_view key) const {
    // The string_view compares characters, not addresses, so a key built elsewhere with the same
    // text matches too.
    if (key == kImagePickerControllerOriginalImage) return originalImage;
    if (key == kImagePickerControllerEditedImage) return editedImage;
    return nullptr;
}

void ImagePickerControllerDelegate::imagePickerController_didFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                                       const PickedMedia&) {
    picker.dismissViewController(true);
}

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismissViewController(true);
}

// The photo album as a grid of thumbnails; a tap picks the picture.
class ImagePickerController::LibraryScreen : public ViewController {
protected:
    void loadView() override {
        auto scroll = std::make_shared<ScrollView>(gfx::Rect{0, 0, 320, 416});
        scroll->setBackgroundColor(gfx::Color::white());
        scroll->alwaysBounceVertical = true;
        setView(scroll);
    }
    void viewDidLoad() override {
        setTitle("照片");
        navigationItem().setRightBarButtonItem(cancelItem(*this));
        // The cast relies on loadView above having installed a ScrollView as this screen's view.
        auto& scroll = static_cast<ScrollView&>(*view());
        const auto paths = PhotoAlbum::picturePaths();
        const int perRow = 4;
        int index = 0;
        for (const std::string& path : paths) {
            auto picture = gfx::Image::fromFile(path);
            // A file that gives no picture is skipped without raising `index`, so the grid has no
            // holes and the tags run on from 0.
            if (!picture) continue;
            // Column and row come from the index: picture 5 is in column 1 of row 1, at x = 4 + 79
            // = 83 and y = 83.
            auto button = std::make_shared<Button>(gfx::Rect{kThumbGap + (index % perRow) * (kThumb + kThumbGap),
                                                             kThumbGap + (index / perRow) * (kThumb + kThumbGap),
                                                             kThumb, kThumb});
            button->setImage(centredSquare(picture)->resized({kThumb, kThumb}, 2));
            button->setTag(index);
            // The action holds the full picture, not the thumbnail, so a tap hands over the
            // original at its own size.
            button->addTarget(
                [this, picture](Control&) {
                    if (auto* picker = pickerOf(*this)) picker->pick(picture);
                },
                ControlEventTouchUpInside);
            scroll.addSubview(button);
            ++index;
        }
        if (index == 0) {
            auto empty = std::make_shared<Label>(gfx::Rect{0, 150, 320, 30});
            empty->setText("没有照片");
            empty->setTextAlignment(gfx::TextAlignment::Center);
            empty->setTextColor(gfx::Color::gray());
            scroll.addSubview(empty);
        }
        // Rounds up so that a part-filled row counts: 5 pictures make (5 + 3) / 4 = 2 rows and a
        // height of 4 + 2 * 79 = 162.
        const int rows = (index + perRow - 1) / perRow;
        scroll.setContentSize({320, kThumbGap + rows * (kThumb + kThumbGap)});
    }
    // The camera hid the bar when this picker showed it before; the album's way out is on the bar.
    void viewWillAppear(bool animated) override {
        if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    }
};

// What the camera sees, with the shutter.
class ImagePickerController::CameraScreen : public ViewController {
protected:
    void viewDidLoad() override {
        view()->setBackgroundColor(gfx::Color::black());
        const gfx::Rect bounds = view()->bounds();
        // Leaves a strip of 54 points at the bottom for the buttons, which start 47 points above
        // the edge and are 40 high.
        auto preview = std::make_shared<ImageView>(gfx::Rect{0, 0, bounds.size.width, bounds.size.height - 54});
        preview->setContentMode(ContentMode::ScaleAspectFit);
        const double scale = Screen::main().scale();
        // The size is turned from points into pixels, so a file is decoded only as large as the
        // preview needs.
        preview->setImage(camera({preview->bounds().width() * scale, preview->bounds().height() * scale}));
        preview->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        view()->addSubview(preview);
        auto shutter = Button::buttonWithType(ButtonType::RoundedRect);
        shutter->setFrame({bounds.size.width / 2 - 50, bounds.size.height - 47, 100, 40});
        shutter->setAutoresizingMask(AutoresizingFlexibleTopMargin);
        shutter->setTitle("拍照");
        shutter->addTarget(
            [this](Control&) {
                // Asks the camera again without a size, so the photo is whole and not the reduced
                // preview. If the camera has been taken away since, this is null and pick ignores
                // it.
                if (auto* picker = pickerOf(*this)) picker->pick(camera());
            },
            ControlEventTouchUpInside);
        view()->addSubview(shutter);
        auto cancel = Button::buttonWithType(ButtonType::RoundedRect);
        cancel->setFrame({10, bounds.size.height - 47, 70, 40});
        cancel->setAutoresizingMask(AutoresizingFlexibleTopMargin);
        cancel->setTitle("取消");
        cancel->addTarget(
            [this](Control&) {
                if (auto* picker = pickerOf(*this)) picker->cancel();
            },
            ControlEventTouchUpInside);
        view()->addSubview(cancel);
    }
    void viewWillAppear(bool animated) override {
        // The camera screen has its own cancel button, so it can do without the bar.
        if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, animated);
    }
};

// The chosen picture once more, with the square that will be kept.
class ImagePickerController::EditScreen : public ViewController {
public:
    explicit EditScreen(gfx::Image::Ptr picture) : picture_(std::move(picture)) {}

protected:
    void viewDidLoad() override {
        setTitle("移动和缩放");
        navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(
            "选取", BarButtonItemStyle::Done, [this](BarButtonItem&) {
                // Goes straight to finish with the uncut picture; the square is cut there.
                if (auto* picker = pickerOf(*this)) picker->finish(picture_);
            }));
        view()->setBackgroundColor(gfx::Color::black());
        auto image = std::make_shared<ImageView>(view()->bounds());
        image->setContentMode(ContentMode::ScaleAspectFit);
        image->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        image->setImage(picture_);
        view()->addSubview(image);
    }
    void viewWillAppear(bool animated) override {
        // The button that accepts the picture is on the bar, which the camera screen below has
        // hidden.
        if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    }

private:
    gfx::Image::Ptr picture_;
};

ImagePickerController::ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    // Only the camera can be unavailable; the album counts as available even when empty.
    return type != ImagePickerSourceType::Camera || hasCamera();
}

void ImagePickerController::setCameraPicture(gfx::Image::Ptr picture) {
    auto& camera = theCamera();
    std::lock_guard lock(camera.mutex);
    camera.picture = std::move(picture);
    // Has to go as well: otherwise a null picture would leave the earlier file acting as the
    // camera.
    camera.file = nullptr;
}

bool ImagePickerController::setCameraPictureFile(const std::string& path, std::string* error) {
    auto bytes = ns::readFile(path);
    // A failure does not return early: `bytes` stays empty and the code below then removes the
    // previous camera too. Reading and checking happen before the lock is taken.
    if (!bytes) {
        if (error) *error = "cannot read " + path;
    } else if (!gfx::Image::readHeader(*bytes, error)) {
        bytes.reset();
    }
    auto& camera = theCamera();
    std::lock_guard lock(camera.mutex);
    camera.picture = nullptr;
    camera.file = bytes ? std::make_shared<const std::string>(std::move(*bytes)) : nullptr;
    return camera.file != nullptr;
}

void ImagePickerController::setSourceType(ImagePickerSourceType type) {
    sourceType_ = type;
    // Before the view is loaded the type is only stored, and viewDidLoad shows it. Afterwards the
    // whole stack is replaced, including an edit screen on top.
    if (isViewLoaded()) showSource();
}

void ImagePickerController::viewDidLoad() {
    NavigationController::viewDidLoad();
    showSource();
}

void ImagePickerController::showSource() {
    // SavedPhotosAlbum takes the other branch and shows the same grid as PhotoLibrary.
    if (sourceType_ == ImagePickerSourceType::Camera)
        setViewControllers({std::make_shared<CameraScreen>()});
    else
        setViewControllers({std::make_shared<LibraryScreen>()});
}

void ImagePickerController::pick(const gfx::Image::Ptr& picture) {
    if (!picture) return;
    // With the edit screen already on top, a further pick finishes instead of pushing a second
    // one.
    if (allowsEditing && !dynamic_cast<EditScreen*>(topViewController().get()))
        pushViewController(std::make_shared<EditScreen>(picture), true);
    else
        finish(picture);
}

void ImagePickerController::finish(const gfx::Image::Ptr& original) {
    PickedMedia info;
    info.originalImage = original;
    if (allowsEditing) info.editedImage = centredSquare(original);
    // Locking keeps the delegate alive for the length of the call, even if its owner lets go of it
    // meanwhile.
    auto delegate = pickerDelegate_.lock();
    if (delegate)
        delegate->imagePickerController_didFinishPickingMediaWithInfo(*this, info);
    else
        dismissViewController(true);
}

void ImagePickerController::cancel() {
    if (auto delegate = pickerDelegate_.lock())
        delegate->imagePickerControllerDidCancel(*this);
    else
        dismissViewController(true);
}

}  // namespace ui
