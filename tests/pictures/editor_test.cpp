// The photo editor as a person uses it from the composer against the stand-in: a photo from the camera is turned,
// mirrored, cropped square and filtered, going back and forward moves through the versions, and the confirmed
// version is the picture the post carries.
#include "composer/ComposerFixture.h"

#include "JQDImageEditor/CropViewController.h"
#include "JQDImageEditor/FilterViewController.h"
#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "JQDImageEditor/PhotoEditorViewController.h"
#include "JQDImageEditor/RotateViewController.h"
#include "graphics/Image.h"
#include "ui/ActionSheet.h"
#include "ui/ImagePickerController.h"
#include "ui/testing/Driver.h"

namespace {

using composertest::received;
namespace t = ui::testing;

using EditorRoad = composertest::ComposerScreen;

template <class Screen>
std::shared_ptr<Screen> shownIn(PhotoEditorRootViewController& editor) {
    return std::dynamic_pointer_cast<Screen>(editor.currentViewController());
}

TEST_F(EditorRoad, ACameraPhotoEditedStepByStepIsThePostsPicture) {
    ui::ImagePickerController::setCameraPicture(
        gfx::Image::fromPixels(400, 300, std::vector<std::uint32_t>(400 * 300, 0xFF3366CCu)));
    ASSERT_TRUE(t::typeInto(*composer->textView(), "修过的一张"));
    closeKeyboard();
    composer->PhotoButtonClick();
    ASSERT_TRUE(t::pressActionSheetButton("相机"));
    t::advance(1);
    ASSERT_TRUE(t::tapText("拍照"));
    t::advance(1);
    auto editor = std::dynamic_pointer_cast<PhotoEditorRootViewController>(stack().presentedViewController());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->currentImage()->size(), (gfx::Size{400, 300}));

    editor->transitionToRotate();
    t::advance(1);
    auto rotate = shownIn<RotateViewController>(*editor);
    ASSERT_NE(rotate, nullptr);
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
    const gfx::Size square = editor->currentImage()->size();
    EXPECT_EQ(square.width, square.height);
    EXPECT_GT(square.width, 0);

    editor->transitionToFilter();
    t::advance(1);
    auto filters = shownIn<FilterViewController>(*editor);
    ASSERT_NE(filters, nullptr);
    for (int i = 0; i < static_cast<int>(filters->filters().size()); ++i) {
        filters->onFilterButtonPress(i);
        EXPECT_TRUE(t::visibleAlerts().empty()) << "filter " << i;
    }
    filters->onFilterButtonPress(6);
    filters->onConfirm();
    t::advance(1);
    ASSERT_EQ(editor->imageArray().size(), 4u);
    const auto filtered = editor->currentImage();
    EXPECT_NE(filtered->pixels(), editor->imageArray()[2]->pixels());

    auto main = shownIn<PhotoEditorViewController>(*editor);
    ASSERT_NE(main, nullptr);
    main->onBackward();
    EXPECT_EQ(editor->currentImageIdx(), 2);
    main->onForward();
    EXPECT_EQ(editor->currentImageIdx(), 3);
    main->onSave();
    t::advance(1);
    EXPECT_FALSE(stack().presentedViewController());
    ASSERT_TRUE(composer->dataImage());
    const auto carried = gfx::Image::decode(std::span<const std::uint8_t>(*composer->dataImage()));
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->size(), square);

    standIn.clearLog();
    tapSend();
    EXPECT_EQ(alertAfterSend(), "发送成功！");
    EXPECT_EQ(received(standIn, "sina_v2", "/statuses/upload.json").size(), 1u);
}

}  // namespace
