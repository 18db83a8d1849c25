// The photo editor as a person uses it from the composer against the stand-in: a photo from the camera is turned,
// mirrored, cropped square and filtered, going back and forward moves through the versions, and the confirmed
// version is the picture the post carries.
#include "composer/ComposerFixture.h"

#include "JQDImageEditor/CropViewController.h"
#include "JQDImageEditor/FilterViewController.h"
#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "JQDImageEditor/PhotoEditorViewController.h"
#include "JQDImageEditor/RotateViewController.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "graphics/Image.h"
#include "graphics/testing/PixelTesting.h"
#include "ui/ActionSheet.h"
#include "ui/ImagePickerController.h"
#include "ui/PhotoAlbum.h"
#include "ui/testing/Driver.h"

namespace {

using composertest::received;
namespace t = ui::testing;

using EditorRoad = composertest::ComposerScreen;

// The cast gives null when the editor is showing some other screen, so each caller checks the
// result before using it. That check also proves the transition before it took place.
template <class Screen>
std::shared_ptr<Screen> shownIn(PhotoEditorRootViewController& editor) {
    return std::dynamic_pointer_cast<Screen>(editor.currentViewController());
}

TEST_F(EditorRoad, ACameraPhotoEditedStepByStepIsThePostsPicture) {
    // The picture has to be in place before takePhoto() runs. Its sides differ so that a quarter
    // turn shows in the size: 400x300 becomes 300x400.
    ui::ImagePickerController::setCameraPicture(
        gfx::Image::fromPixels(400, 300, std::vector<std::uint32_t>(400 * 300, 0xFF3366CCu)));
    ASSERT_TRUE(t::typeInto(*composer->textView(), "修过的一张"));
    closeKeyboard();
    takePhoto();
    auto editor = std::dynamic_pointer_cast<PhotoEditorRootViewController>(stack().presentedViewController());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->currentImage()->size(), (gfx::Size{400, 300}));

    editor->transitionToRotate();
    t::advance(1);
    auto rotate = shownIn<RotateViewController>(*editor);
    ASSERT_NE(rotate, nullptr);
    // The turn and the mirroring are confirmed together, so they add one version and not two.
    rotate->onCWRotate();
    t::advance(1);
    rotate->onHFlip();
    t::advance(1);
    rotate->onConfirm();
    t::advance(1);
    EXPECT_EQ(editor->currentImage()->size(), (gfx::Size{300, 400}));

    editor->transitionToCrop();
    t::advance(1);
    auto crop = shownIn<CropViewController>(*editor);
    ASSERT_NE(crop, nullptr);
    crop->onSquareType();
    crop->onConfirm();
    t::advance(1);
    // The cropped size is kept for the end of the test: neither the filter nor the hand-over to
    // the composer may change it.
    const gfx::Size square = editor->currentImage()->size();
    EXPECT_EQ(square.width, square.height);
    EXPECT_GT(square.width, 0);

    editor->transitionToFilter();
    t::advance(1);
    auto filters = shownIn<FilterViewController>(*editor);
    ASSERT_NE(filters, nullptr);
    // EXPECT lets the loop go on after a filter that raises an alert, and the message gives its
    // index, so one run reports every such filter.
    for (int i = 0; i < static_cast<int>(filters->filters().size()); ++i) {
        filters->onFilterButtonPress(i);
        EXPECT_TRUE(t::visibleAlerts().empty()) << "filter " << i;
    }
    // The loop leaves the last filter pressed, so a fixed one is pressed again before confirming.
    filters->onFilterButtonPress(6);
    filters->onConfirm();
    t::advance(1);
    // Four versions: the photo at 0, the turn with the mirroring at 1, the crop at 2 and the
    // filter at 3. The index checks below count on this.
    ASSERT_EQ(editor->versionCount(), 4u);
    const auto filtered = editor->currentImage();

    auto main = shownIn<PhotoEditorViewController>(*editor);
    ASSERT_NE(main, nullptr);
    // Back from version 3 to 2 shows the unfiltered crop, so the pixels must differ. Forward must
    // bring the very same filtered pixels again.
    main->onBackward();
    EXPECT_EQ(editor->currentImageIdx(), 2);
    EXPECT_NE(editor->currentImage()->pixels(), filtered->pixels());
    main->onForward();
    EXPECT_EQ(editor->currentImageIdx(), 3);
    EXPECT_EQ(editor->currentImage()->pixels(), filtered->pixels());
    main->onSave();
    t::advance(1);
    EXPECT_FALSE(stack().presentedViewController());
    // The composer may get the picture after the editor has closed, so the test waits for it. It
    // arrives as encoded bytes and is decoded to read its size.
    ASSERT_TRUE(t::waitFor([&] { return composer->dataImage().has_value(); }));
    const auto carried = gfx::Image::decode(std::span<const std::uint8_t>(*composer->dataImage()));
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->size(), square);

    // Clearing the log first makes the upload count below cover this one send.
    standIn.clearLog();
    tapSend();
    EXPECT_EQ(alertAfterSend(), "发送成功！");
    EXPECT_EQ(received(standIn, "sina_v2", "/statuses/upload.json").size(), 1u);
}

// A picture too long to be drawn upright, taken with the camera or chosen from the album, is refused as it is
// picked: the composer says so, opens no editor, saves nothing to the album and keeps the picture it had.
TEST_F(EditorRoad, APictureTooLongToStandUprightIsRefusedWhereItIsPicked) {
    // The same JPEG serves both roads: decoded as the camera's picture, and written to the album
    // folder as the file to choose.
    const auto jpeg = gfx::testing::jpegTooLongToTurn();
    ui::ImagePickerController::setCameraPicture(gfx::Image::decode(jpeg));
    ASSERT_TRUE(ns::writeFileAtomically(ns::appendPathComponent(ui::PhotoAlbum::folder(), "long.jpg"), jpeg));
    // The picture the composer already has. Its bytes are compared after each refusal, so even a
    // re-encoding would be noticed.
    const ns::Bytes kept = gfx::Image::blank(8, 8)->jpegData(0.9);
    composer->setDataImage(kept);
    const struct {
        const char* source;
        const char* pick;  // the shutter's title; nothing: the album's first picture
    } roads[] = {{"相机", "拍照"}, {"本地相册", nullptr}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.source);
        composer->PhotoButtonClick();
        ASSERT_TRUE(t::pressActionSheetButton(road.source));
        t::advance(1);
        auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(stack().presentedViewController());
        ASSERT_NE(picker, nullptr);
        if (road.pick) {
            ASSERT_TRUE(t::tapText(road.pick));
        } else {
            const auto thumbnails = t::findAll<ui::Button>(*picker->topViewController()->view());
            // The camera road runs first, so a refused photo that had been saved to the album
            // would show here as a second thumbnail.
            ASSERT_EQ(thumbnails.size(), 1u);
            t::tap(*thumbnails[0]);
        }
        t::advance(1);
        EXPECT_FALSE(stack().presentedViewController()) << "neither the picker nor an editor";
        const auto alerts = t::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->message(), "图片获取失败，请重试！");
        // The alert has to go before the next road, which expects exactly one alert on screen.
        ASSERT_TRUE(t::pressAlertButton("确定"));
        t::advance(1);
        EXPECT_EQ(composer->dataImage(), kept);
        EXPECT_EQ(ui::PhotoAlbum::picturePaths().size(), 1u);
    }
}

}  // namespace
