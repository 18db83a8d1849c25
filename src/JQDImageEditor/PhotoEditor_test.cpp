/*
 * Tests the editor's history, picture scaling, interface files and whole editing sessions. The
 * history and scaling tests call the controllers directly. The session tests present an editor
 * through EditorOnScreen, press buttons by their text, then compare the history and the pictures
 * the block received. Pictures are often compared as pointers, which tells the very same object
 * from an equal copy.
 */
#include "JQDImageEditor/CropViewController.h"
#include "JQDImageEditor/EditorInterface.h"
#include "JQDImageEditor/FilterViewController.h"
#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "JQDImageEditor/PhotoEditorViewController.h"
#include "JQDImageEditor/RotateViewController.h"
#include "JQDImageEditor/testing/EditorPictures.h"

#include <gtest/gtest.h>

#include <utility>

#include "graphics/testing/PixelTesting.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using editortesting::patterned;
namespace drive = ui::testing;

// The editor presented over a host screen, as the composer presents it; the block records what it is given.
struct EditorOnScreen {
    std::shared_ptr<ui::Window> window = drive::startApplication();
    std::shared_ptr<ui::ViewController> host = std::make_shared<ui::ViewController>();
    std::vector<gfx::Image::Ptr> confirmed;
    std::shared_ptr<PhotoEditorRootViewController> editor;

    explicit EditorOnScreen(const gfx::Image::Ptr& picture) {
        window->setRootViewController(host);
        drive::settle();
        // The block keeps a raw pointer to this struct, so the struct must stay where it was built
        // for as long as the editor can confirm.
        editor = std::make_shared<PhotoEditorRootViewController>(
            picture, [this](const gfx::Image::Ptr& image) { confirmed.push_back(image); });
        host->presentViewController(editor, true);
        drive::advance(1);
    }

    // The editor changes its current screen when the flip has finished, so a reference taken
    // during a transition is still to the old screen.
    PhotoEditorChild& current() { return *editor->currentViewController(); }
    void tap(const char* text) {
        // A failed ASSERT returns from this helper alone; the test goes on, so failures after a
        // missing button may follow from it.
        ASSERT_TRUE(drive::tapText(text)) << text << " is not on screen";
        // One second outlasts the 0.3 second flip, so the next press meets the new screen.
        drive::advance(1);
    }
};

TEST(PhotoEditorHistory, BackAndForwardStayInsideAndNewVersionsGoAtTheEnd) {
    // Three different sizes, so the size alone tells which version came back.
    const auto a = patterned(4, 4), b = patterned(5, 5), c = patterned(6, 6);
    PhotoEditorRootViewController editor(a, {});
    editor.pushImage(b);
    EXPECT_EQ(editor.backImage()->pixels(), a->pixels());
    editor.pushImage(c);  // an edit made on A goes after B
    ASSERT_EQ(editor.versionCount(), 3u);
    EXPECT_EQ(editor.currentImageIdx(), 2);
    // A braced list is evaluated left to right, so these six calls run as written: from index 2 to
    // 1, 0, 0, then 1, 2, 2.
    const gfx::Image::Ptr steps[] = {editor.backImage(), editor.backImage(), editor.backImage(), editor.forwardImage(),
                                     editor.forwardImage(), editor.forwardImage()};
    const gfx::Image::Ptr expected[] = {b, a, a, b, c, c};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(steps[i]->size(), expected[i]->size()) << i;
        EXPECT_EQ(steps[i]->pixels(), expected[i]->pixels()) << i;
    }
}

// Only the version shown is held as pixels, with those that share them (a quarter turn changes no pixel): a
// version left is let go once packed, and shows as it was when gone back to.
TEST(PhotoEditorHistory, VersionsLeftAreLetGoOfAndComeBackAsTheyWere) {
    drive::startApplication();
    auto photo = patterned(300, 200);
    const auto pixels = photo->pixels();
    const std::weak_ptr<const gfx::Image> taken = photo;
    // Moved in so that the test keeps no reference of its own; with one, the weak pointer could
    // not expire whatever the history did.
    PhotoEditorRootViewController editor(std::move(photo), {});
    auto turned = RotateViewController::rotateImage_clockwise(editor.currentImage(), true);
    const std::weak_ptr<const gfx::Image> turnedTaken = turned;
    // Leaves the local pointer null for the same reason: afterwards the history alone holds the
    // turned picture.
    editor.pushImage(std::exchange(turned, nullptr));
    ASSERT_TRUE(drive::waitForWorkers());
    // The shown version uses the same pixel vector, so the first version is passed over when
    // versions are packed.
    EXPECT_FALSE(taken.expired()) << "the turned version shares the photo's pixels";

    // The cropped picture has pixels of its own, so both earlier versions now get packed.
    editor.pushImage(CropViewController::cropImage_toRect(editor.currentImage(), {0, 0, 100, 100}));
    ASSERT_TRUE(drive::waitForWorkers());
    EXPECT_TRUE(taken.expired() && turnedTaken.expired()) << "neither the photo nor its turned version is held";

    // Moves from index 2 to 1; the next call reaches 0. Both versions were packed, so each is
    // decoded from its PNG.
    editor.backImage();
    const auto first = editor.backImage();
    EXPECT_EQ(first->size(), (gfx::Size{300, 200}));
    EXPECT_EQ(first->pixels(), pixels);
    EXPECT_EQ(editor.forwardImage()->size(), (gfx::Size{200, 300}));
    EXPECT_EQ(editor.forwardImage()->size(), (gfx::Size{100, 100}));
}

TEST(PhotoEditorScaling, LargePicturesShrinkToFitTheLimitAndSmallOnesStayTheSameObject) {
    struct Case {
        // The tighter side decides: 1500 x 3000 under 1600 has the factors 1.067 and 0.533, and
        // 0.533 gives 800 x 1600. The last case is within its limit on both sides.
        int width, height, limit, expectedWidth, expectedHeight;
    } cases[] = {{3000, 1500, 800, 800, 400}, {3000, 1500, 2048, 2048, 1024}, {1500, 3000, 1600, 800, 1600},
                 {600, 400, 800, 600, 400}};
    for (const auto& c : cases) {
        const auto picture = gfx::Image::blank(c.width, c.height);
        const auto result = PhotoEditorRootViewController::downSampling_withLimit(picture, c.limit);
        EXPECT_EQ(result->size(), (gfx::Size{double(c.expectedWidth), double(c.expectedHeight)})) << c.width;
        EXPECT_EQ(result->scale(), 1);
        if (c.width <= c.limit && c.height <= c.limit) {
            // Compares the pointers: a redrawn copy of the same size would fail.
            EXPECT_EQ(result, picture);
        }
    }
}

TEST(PhotoEditorInterface, AScreen480PointsHighLoadsTheSmallLayouts) {
    drive::startApplication();
    // The height 480.4 shows that the small layout is not chosen by an exact comparison with 480.
    for (const auto& [height, name] : {std::pair{480.0, "CropViewController_35"}, std::pair{568.0, "CropViewController"},
                                       std::pair{480.4, "CropViewController_35"}}) {
        ui::Screen::main().setSize({320, height});
        EXPECT_EQ(EditorInterface::interfaceFileName("CropViewController"), name);
    }
    // The screen is shared by the whole process, so its size is put back for the tests that run
    // later.
    ui::Screen::main().setSize(ui::Screen::kPhoneSize);
}

TEST(PhotoEditorInterface, AnUnreadableInterfaceFileGivesAPlainScreenWithItsOutlets) {
    std::shared_ptr<ui::ImageView> outlet;
    auto view = EditorInterface::load("NoSuchScreen", {{{"imageView", &outlet}}, {}, {}});
    ASSERT_TRUE(view);
    // The outlet is filled although no file was read, so a screen can still set a picture on its
    // image view.
    EXPECT_TRUE(outlet);
    EXPECT_TRUE(view->subviews().empty());
}

TEST(PhotoEditor, SavingWithoutAnEditHandsBackTheVeryPicture) {
    const auto picture = patterned(40, 30);
    EditorOnScreen screen(picture);
    EXPECT_EQ(screen.current().imageView()->image(), picture);
    screen.tap("保存");
    ASSERT_EQ(screen.confirmed.size(), 1u);
    EXPECT_EQ(screen.confirmed[0], picture);
    EXPECT_FALSE(screen.host->presentedViewController());
}

TEST(PhotoEditor, CancelAfterEditsCallsNothing) {
    EditorOnScreen screen(patterned(40, 30));
    screen.tap("旋转");
    screen.tap("向右转");
    screen.tap("确定");
    // The opened picture and the turned one.
    EXPECT_EQ(screen.editor->versionCount(), 2u);
    screen.tap("取消");
    EXPECT_TRUE(screen.confirmed.empty());
    EXPECT_FALSE(screen.host->presentedViewController());
}

TEST(PhotoEditor, AScreenEnteredAfterGoingBackStartsFromTheCurrentVersion) {
    const auto picture = patterned(60, 40);
    EditorOnScreen screen(picture);
    screen.tap("旋转");
    // The cast gives null for a screen of another type, which cannot equal the current screen's
    // pointer.
    EXPECT_EQ(screen.editor->currentViewController().get(), dynamic_cast<RotateViewController*>(&screen.current()));
    screen.tap("向右转");
    screen.tap("确定");
    const auto turned = screen.editor->currentImage();
    EXPECT_EQ(turned->orientation(), gfx::Orientation::Right);
    EXPECT_EQ(screen.current().imageView()->image(), turned) << "the main screen shows it turned";
    screen.tap("后退");
    // The turned version shares this picture's pixels, so the first version was not packed and the
    // same object comes back; a packed one would be decoded into a new object.
    EXPECT_EQ(screen.current().imageView()->image(), picture);
    screen.tap("裁剪");
    EXPECT_EQ(screen.current().rawImage(), picture);
    screen.tap("取消");
    // Leaving the crop screen by cancel adds no version, so forward still leads to the turned one.
    screen.tap("前进");
    screen.tap("保存");
    ASSERT_EQ(screen.confirmed.size(), 1u);
    EXPECT_EQ(screen.confirmed[0], turned);
}

TEST(PhotoEditor, AfterItsViewIsLetGoTheEditorComesBackOnTheStepAndVersionsItHad) {
    const auto picture = patterned(60, 40);
    EditorOnScreen screen(picture);
    screen.tap("旋转");
    screen.tap("向右转");
    screen.tap("确定");
    screen.tap("旋转");
    // Kept only to compare addresses later; the editor owns its screens, and they outlive its
    // view.
    auto* step = &screen.current();
    // Covers the editor, so that its view is off screen and the memory warning can let go of it.
    screen.editor->presentViewController(std::make_shared<ui::ViewController>(), false);
    drive::settle();
    ui::Application::shared().receiveMemoryWarning();
    ASSERT_FALSE(screen.editor->isViewLoaded());
    screen.editor->dismissViewController(false);
    drive::settle();

    EXPECT_EQ(&screen.current(), step) << "the rotate step is shown again";
    EXPECT_TRUE(drive::isShown(*screen.current().view()));
    // The screen's view must hang in the editor's newly made view, not in the one let go.
    EXPECT_EQ(screen.current().view()->superviewPointer(), screen.editor->view().get());
    EXPECT_EQ(screen.editor->versionCount(), 2u);
    screen.tap("取消");
    screen.tap("保存");
    ASSERT_EQ(screen.confirmed.size(), 1u);
    EXPECT_EQ(screen.confirmed[0]->orientation(), gfx::Orientation::Right);
}

// A picture too long to be drawn upright, opened in the editor directly (the composer refuses it): each screen
// opens on it, and each step either makes a picture or adds nothing, so the editor goes on working.
TEST(PhotoEditor, EveryScreenTakesAPictureTooLongToBeDrawn) {
    const auto picture = gfx::Image::decode(gfx::testing::jpegTooLongToTurn());
    ASSERT_TRUE(picture);
    ASSERT_FALSE(picture->fitsBitmap());
    EditorOnScreen screen(picture);
    // All visits run in one editor, so each starts from the version the visit before it left.
    const struct {
        const char* opens;
        std::vector<const char*> taps;
    } visits[] = {
        {"裁剪", {"1:1", "确定"}},
        {"旋转", {"左右翻转", "上下翻转", "确定"}},
        {"旋转", {"向右转", "确定"}},
        {"滤镜", {"粉红记忆", "确定"}},
        {"裁剪", {"确定"}},
    };
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.opens);
        screen.tap(visit.opens);
        ASSERT_EQ(dynamic_cast<PhotoEditorViewController*>(&screen.current()), nullptr) << "the screen opened";
        for (const char* tap : visit.taps) screen.tap(tap);
        EXPECT_TRUE(drive::visibleAlerts().empty());
        ASSERT_NE(dynamic_cast<PhotoEditorViewController*>(&screen.current()), nullptr) << "back on the main screen";
        ASSERT_TRUE(screen.editor->currentImage());
        // pushImage ignores a null picture, so a step that made none must leave the current
        // version in place and on screen.
        EXPECT_EQ(screen.current().imageView()->image(), screen.editor->currentImage());
    }
    screen.tap("保存");
    ASSERT_EQ(screen.confirmed.size(), 1u);
    EXPECT_TRUE(screen.confirmed[0]);
}

}  // namespace
