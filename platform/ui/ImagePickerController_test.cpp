/*
 * Drives the picker through a window as a person would: present it, tap buttons found by text, tag
 * or type, let time pass, then check what a recording delegate received. Album files and the
 * camera are set up before presenting, because the picker's screens read them while their views
 * load. The camera is shared by the whole process, so a test that uses it sets it first.
 */
#include "ui/ImagePickerController.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "graphics/testing/PixelTesting.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/PhotoAlbum.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

namespace t = ui::testing;
using ui::ImagePickerController;
using ui::ImagePickerSourceType;

gfx::Image::Ptr solid(int w, int h, std::uint32_t argb) {
    // The cast comes before the multiplication, so the pixel count is worked out in size_t rather
    // than int.
    return gfx::Image::fromPixels(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
}

// Keeps what the picker reports. Overriding replaces the default answers, which dismiss the
// picker, so both methods dismiss it themselves; the tests check that nothing stays presented.
struct Recorder : ui::ImagePickerControllerDelegate {
    std::vector<ui::PickedMedia> picked;
    int cancels = 0;
    void imagePickerController_didFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                            const ui::PickedMedia& info) override {
        picked.push_back(info);
        picker.dismissViewController(true);
    }
    void imagePickerControllerDidCancel(ImagePickerController& picker) override {
        ++cancels;
        picker.dismissViewController(true);
    }
};

struct ImagePickerTest : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
    // The picker holds its delegate weakly, so the fixture has to own the recorder for as long as
    // a test runs.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    ImagePickerTest() {
        window->setRootViewController(root);
        t::settle();
    }
    std::shared_ptr<ImagePickerController> present(ImagePickerSourceType source, bool editing) {
        auto picker = std::make_shared<ImagePickerController>();
        // Set before the view loads, so this only stores the source; presenting then builds the
        // matching screen.
        picker->setSourceType(source);
        picker->allowsEditing = editing;
        picker->setPickerDelegate(recorder);
        root->presentViewController(picker, true);
        // Gives the animated presentation time to finish before a test looks for buttons to tap.
        t::advance(1);
        return picker;
    }
};

TEST_F(ImagePickerTest, ThePhotoLibraryShowsTheAlbumAndHandsOverTheTappedPicture) {
    ui::PhotoAlbum::saveImage(solid(30, 20, 0xffff0000));
    ui::PhotoAlbum::saveImage(solid(40, 10, 0xff0000ff));
    // The grid reads the album once, when its view loads, so anything the saves left on the main
    // loop has to run before that.
    ns::RunLoop::main().runUntilIdle();

    auto picker = present(ImagePickerSourceType::PhotoLibrary, false);
    ASSERT_TRUE(t::findByText(*window, "照片"));
    // Tags are grid positions counted from 0, so tag 1 is the second picture. The two differ in
    // size, and 40 by 10 below shows which one was handed over.
    auto* second = dynamic_cast<ui::Button*>(t::findByTag(*picker->topViewController()->view(), 1));
    ASSERT_TRUE(second);
    t::tap(*second);
    t::advance(1);
    ASSERT_EQ(recorder->picked.size(), 1u);
    const auto original = recorder->picked[0].imageForKey(ui::kImagePickerControllerOriginalImage);
    ASSERT_TRUE(original);
    EXPECT_EQ(original->size(), (gfx::Size{40, 10}));
    EXPECT_FALSE(recorder->picked[0].imageForKey(ui::kImagePickerControllerEditedImage));
    EXPECT_FALSE(root->presentedViewController());

    // The saved-photos album shows the same grid. Cancelling raises only the cancel count; the one
    // picture from before stays the only one.
    present(ImagePickerSourceType::SavedPhotosAlbum, false);
    ASSERT_TRUE(t::tapText("取消"));
    t::advance(1);
    EXPECT_EQ(recorder->cancels, 1);
    EXPECT_EQ(recorder->picked.size(), 1u);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(ImagePickerTest, TheCameraTakesTheSetPictureAndEditingKeepsItsSquare) {
    ImagePickerController::setCameraPicture(nullptr);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
    ImagePickerController::setCameraPicture(solid(60, 100, 0xff00ff00));
    ASSERT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));

    present(ImagePickerSourceType::Camera, true);
    ASSERT_TRUE(t::tapText("拍照"));
    t::advance(1);
    // With editing on, the shutter pushes the edit screen and the delegate hears nothing until the
    // choice is confirmed there.
    EXPECT_TRUE(recorder->picked.empty()) << "editing shows the picture once more first";
    ASSERT_TRUE(t::tapText("选取"));
    t::advance(1);
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_EQ(recorder->picked[0].originalImage->size(), (gfx::Size{60, 100}));
    ASSERT_TRUE(recorder->picked[0].editedImage);
    // The shorter side of 60 by 100 sets the square, while the original keeps its full size.
    EXPECT_EQ(recorder->picked[0].editedImage->size(), (gfx::Size{60, 60}));
}

// A camera given a file makes each photo afresh from it, whole, and shows what it sees no larger than the screen;
// a file that is no picture leaves no camera.
TEST_F(ImagePickerTest, TheCameraOfAFileMakesEachPhotoAfreshAndAFileOfNoPictureIsNoCamera) {
    const std::string file = ns::appendPathComponent(ns::temporaryFolder(), "camera.jpg");
    ASSERT_TRUE(ns::writeFileAtomically(file, solid(1200, 900, 0xff2040a0)->jpegData(0.9)));
    ASSERT_TRUE(ImagePickerController::setCameraPictureFile(file));
    for (int shot = 0; shot < 2; ++shot) {
        auto picker = present(ImagePickerSourceType::Camera, false);
        // The limit is well under the file's 1200 pixels, so a preview decoded whole would fail
        // here. A view without a picture counts as 0 and passes.
        for (auto* preview : t::findAll<ui::ImageView>(*picker->view()))
            EXPECT_LE(preview->image() ? preview->image()->pixelWidth() : 0, 640) << "the preview is drawn small";
        ASSERT_TRUE(t::tapText("拍照"));
        t::advance(1);
    }
    ASSERT_EQ(recorder->picked.size(), 2u);
    for (const auto& picked : recorder->picked) EXPECT_EQ(picked.originalImage->size(), (gfx::Size{1200, 900}));
    // Compares the pointers, not the pixels: two shots of the same file have to be two separate
    // images.
    EXPECT_NE(recorder->picked[0].originalImage, recorder->picked[1].originalImage);

    const std::string text = ns::appendPathComponent(ns::temporaryFolder(), "camera.txt");
    ASSERT_TRUE(ns::writeFileAtomically(text, std::string_view("no picture")));
    std::string error;
    EXPECT_FALSE(ImagePickerController::setCameraPictureFile(text, &error));
    EXPECT_FALSE(error.empty());
    // The JPEG set earlier in this test was a working camera, so this also shows that a failed
    // call removes the previous one.
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
}

TEST_F(ImagePickerTest, EditingKeepsTheCentredSquareAsShownInEveryOrientation) {
    std::vector<std::uint32_t> pixels(6 * 4);
    // Each pixel gets its own value, from 0 to 230 in steps of 10, so a square that is shifted,
    // turned or mirrored wrongly cannot match.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | static_cast<std::uint32_t>(i * 10);
    const auto stored = gfx::Image::fromPixels(6, 4, pixels);
    for (int o = 0; o < 8; ++o) {
        SCOPED_TRACE(o);
        const auto picture = stored->withOrientation(static_cast<gfx::Orientation>(o));
        ImagePickerController::setCameraPicture(picture);
        present(ImagePickerSourceType::Camera, true);
        ASSERT_TRUE(t::tapText("拍照"));
        t::advance(1);
        ASSERT_TRUE(t::tapText("选取"));
        t::advance(1);
        // The expected square is made in the opposite order to the picker's: the whole picture is
        // drawn upright first and then cropped. Upright it is 6 by 4 with the crop at (1, 0), or 4
        // by 6 with the crop at (0, 1).
        const auto upright = picture->resized(picture->size());
        const double x = (upright->pixelWidth() - 4) / 2, y = (upright->pixelHeight() - 4) / 2;
        ASSERT_TRUE(recorder->picked.back().editedImage);
        // The recorder keeps the pictures of earlier rounds, so the last one belongs to this
        // orientation.
        EXPECT_EQ(recorder->picked.back().editedImage->pixels(), upright->cropped({x, y, 4, 4})->pixels());
    }
}

// A picker used again with another source shows that source's screen with its own way out.
TEST_F(ImagePickerTest, APickerShownAgainWithTheOtherSourceShowsItsScreen) {
    ImagePickerController::setCameraPicture(solid(60, 100, 0xff00ff00));
    auto picker = present(ImagePickerSourceType::Camera, false);
    ASSERT_TRUE(t::tapText("取消"));
    t::advance(1);
    // The view was loaded by the first showing, so this swaps the camera screen for the grid at
    // once, before the picker is presented again.
    picker->setSourceType(ImagePickerSourceType::PhotoLibrary);
    root->presentViewController(picker, true);
    t::advance(1);
    EXPECT_TRUE(t::findByText(*window, "照片"));
    EXPECT_FALSE(t::findByText(*window, "拍照"));
    // The camera screen hid the navigation bar and the album's cancel button sits on it, so this
    // tap works only if the grid brought the bar back.
    ASSERT_TRUE(t::tapText("取消"));
    t::advance(1);
    EXPECT_EQ(recorder->cancels, 2);
    EXPECT_FALSE(root->presentedViewController());
}

// A picture too long to be drawn whole still shows its centred square and is handed over as it is.
TEST_F(ImagePickerTest, TheLibraryHandsOverAPictureTooLongToBeDrawn) {
    ASSERT_TRUE(ns::writeFileAtomically(ns::appendPathComponent(ui::PhotoAlbum::folder(), "long.jpg"),
                                        gfx::testing::jpegTooLongToTurn()));
    auto picker = present(ImagePickerSourceType::PhotoLibrary, false);
    const auto thumbnails = t::findAll<ui::Button>(*picker->topViewController()->view());
    // One button means the file was not skipped as unreadable, and its image shows that cutting
    // the square worked.
    ASSERT_EQ(thumbnails.size(), 1u);
    ASSERT_TRUE(thumbnails[0]->currentImage());
    t::tap(*thumbnails[0]);
    t::advance(1);
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_EQ(recorder->picked[0].originalImage->size(), (gfx::Size{1, 40000}));
}

}  // namespace
