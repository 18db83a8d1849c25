// The pictures kept on this machine, as a person uses them against the stand-in: the picture library's page
// opens them, the camera item adds one from the camera (which also keeps it in the album) or from the album, the
// store keeps them when the program starts again, and the viewer's export button hands one to a composer.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Menu/KTPhotoBrowser/KTPhotoScrollViewController.h"
#include "Classes/Menu/PhotoGarally/LocalImage/LocalImageRootViewController.h"
#include "Classes/Menu/PhotoGarally/PicSourcesListViewController.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Classes/testing/ShellFixture.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "support/StandIn.h"
#include "ui/ActionSheet.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/ImagePickerController.h"
#include "ui/NavigationController.h"
#include "ui/PhotoAlbum.h"
#include "ui/ScrollView.h"
#include "ui/testing/Driver.h"

namespace {

namespace t = ui::testing;
using shelltest::Shell;

gfx::Image::Ptr photo(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    // Multiplying the index by a large odd number gives neighbouring pixels different colours, and
    // the OR makes each one opaque. Pixel 0 is 0xFF000000. For pixel 1, 2654435761 is 0x9E3779B1,
    // shifted by 8 it is 0x9E3779, and the pixel becomes 0xFF9E3779.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    return gfx::Image::fromPixels(width, height, std::move(pixels));
}

struct LocalPictures : ::testing::Test {
    hftest::StandIn standIn;
    std::unique_ptr<Shell> shell = std::make_unique<Shell>();

    void TearDown() override { shell.reset(); }

    // No tile opens the store: the picture library's page does, by the store's tag.
    std::shared_ptr<LocalImageRootViewController> openStore(PicSourcesListViewController& page) {
        // The page must already be in a navigation stack, as menuPage() or the composer's picker
        // provides. The result is null when something other than the store ends up on top.
        page.BroadcastButtonClick(PicSourcesListViewController::kLocalStoreTag);
        t::advance(1);
        return std::dynamic_pointer_cast<LocalImageRootViewController>(page.navigationController()->topViewController());
    }
    // The page becomes the root of a new stack in the window. A caller may pass the result
    // straight on, as in openStore(*menuPage()), since the temporary pointer lives until that
    // whole expression has ended.
    std::shared_ptr<PicSourcesListViewController> menuPage() {
        auto page = std::make_shared<PicSourcesListViewController>();
        page->setBCheckShowAccount(false);
        shell->window->setRootViewController(std::make_shared<ui::NavigationController>(page));
        t::settle();
        return page;
    }
    // Adds a picture through the camera item: from the camera when `camera`, else from the album.
    void add(LocalImageRootViewController& store, const gfx::Image::Ptr& picture, bool camera) {
        // The count taken here is what the end of the helper waits on: the picture counts as added
        // when the grid shows one thumbnail more.
        const int before = store.photos()->numberOfPhotos();
        EXPECT_TRUE(t::tap(*store.navigationItem().rightBarButtonItem()->customView()));
        t::settle();
        // Without a camera the album opens at once.
        if (ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
            ASSERT_TRUE(t::pressActionSheetButton(camera ? "相机" : "相册"));
        }
        t::advance(1);
        auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(presented(store));
        ASSERT_TRUE(picker);
        // The picture goes to the picker directly, so the argument is what gets stored, whichever
        // source was chosen.
        picker->pick(picture);
        ASSERT_TRUE(t::waitFor([&] { return store.thumbsView().numberOfThumbs() == before + 1; }));
        t::advance(1);
        // The picker has to be closed as well, or the next add() would find a screen in its way.
        EXPECT_FALSE(presented(store));
    }
    // What the screen's stack presents.
    static std::shared_ptr<ui::ViewController> presented(ui::ViewController& screen) {
        // The stack is asked, not the screen itself, so the screen has to be inside a navigation
        // controller.
        return screen.navigationController()->presentedViewController();
    }
    // Logged in, two pictures in the store opened from the menu, and the viewer on the second.
    void viewSecondOfTwo(std::shared_ptr<LocalImageRootViewController>& store,
                         std::shared_ptr<KTPhotoScrollViewController>& viewer) {
        // ASSERT works only in functions that return void, so the store and the viewer are handed
        // back through the parameters. A failure here ends only this helper, which is why callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(Shell::logInDemo("1850000001"), "");
        store = openStore(*menuPage());
        ASSERT_TRUE(store);
        add(*store, photo(120, 90), false);
        add(*store, photo(90, 120), false);
        store->didSelectThumbAtIndex(1);
        t::advance(1);
        viewer = std::dynamic_pointer_cast<KTPhotoScrollViewController>(store->navigationController()->topViewController());
        ASSERT_TRUE(viewer);
    }
    std::string stored(const std::string& folder, const std::string& name) {
        // Builds the path under the caches folder, for example
        // MyLibraryCache/images/picture-00001.jpg. A picture has a file of the same name in
        // "images" and in "thumbnails".
        return ns::appendPathComponent(
            ns::appendPathComponent(ns::appendPathComponent(ns::cachesFolder(), "MyLibraryCache"), folder), name);
    }
};

}  // namespace

TEST_F(LocalPictures, PicturesFromTheCameraAndTheAlbumAreKeptAcrossARestart) {
    ASSERT_EQ(Shell::logInDemo("1850000001"), "");
    // This is not the picture that gets stored: add() gives the picker its own 960x720 one, and
    // the sizes checked below follow from that.
    ui::ImagePickerController::setCameraPicture(photo(64, 48));
    auto store = openStore(*menuPage());
    ASSERT_TRUE(store);
    EXPECT_TRUE(t::findByText(*shell->window, "我的图片库"));
    EXPECT_EQ(store->thumbsView().numberOfThumbs(), 0);

    add(*store, photo(960, 720), true);
    // The stored copy is scaled down with its proportions kept, here by half from 960x720 to
    // 480x360. The thumbnail is a 75x75 square whatever the picture's shape.
    EXPECT_EQ(gfx::Image::fromFile(stored("images", "picture-00001.jpg"))->size(), (gfx::Size{480, 360}));
    EXPECT_EQ(gfx::Image::fromFile(stored("thumbnails", "picture-00001.jpg"))->size(), (gfx::Size{75, 75}));
    // The number for the next file is kept in the user defaults. With picture 1 stored it is 2,
    // which gives the next picture the name picture-00002.jpg.
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey("nextNumber"), 2);
    // The album copy may be written after the grid has its thumbnail, so the test waits for it.
    ASSERT_TRUE(t::waitFor([] { return ui::PhotoAlbum::picturePaths().size() == 1; }));
    EXPECT_EQ(gfx::Image::fromFile(ui::PhotoAlbum::picturePaths()[0])->size(), (gfx::Size{960, 720}))
        << "the camera's picture goes to the album unscaled";

    add(*store, photo(300, 200), false);
    // A picture that is already small keeps its size: 300x200 is not scaled up.
    EXPECT_EQ(gfx::Image::fromFile(stored("images", "picture-00002.jpg"))->size(), (gfx::Size{300, 200}));
    EXPECT_EQ(store->thumbsView().numberOfThumbs(), 2);
    EXPECT_EQ(ui::PhotoAlbum::picturePaths().size(), 1u) << "an album picture is not put back in the album";

    // The program starts again: a new session finds the pictures where they were.
    shell = std::make_unique<Shell>();
    ASSERT_EQ(Shell::logInDemo("1850000001"), "");
    auto again = openStore(*menuPage());
    ASSERT_TRUE(again);
    // This session has added nothing itself, so both thumbnails come from what the earlier one
    // stored.
    EXPECT_EQ(again->thumbsView().numberOfThumbs(), 2);
    again->didSelectThumbAtIndex(1);
    t::advance(1);
    auto viewer = std::dynamic_pointer_cast<KTPhotoScrollViewController>(again->navigationController()->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->title(), "2 of 2");
    EXPECT_FALSE(viewer->navigationItem().rightBarButtonItem()) << "no save, send or unfavourite for own pictures";
}

TEST_F(LocalPictures, TheViewersExportOpensAComposerWithThePictureFromTheMenu) {
    ASSERT_EQ(Shell::logInDemo("1850000001"), "");
    auto store = openStore(*menuPage());
    ASSERT_TRUE(store);
    add(*store, photo(120, 90), false);
    store->didSelectThumbAtIndex(0);
    t::advance(1);
    auto viewer = std::dynamic_pointer_cast<KTPhotoScrollViewController>(store->navigationController()->topViewController());
    ASSERT_TRUE(viewer);
    viewer->exportPhoto();
    t::advance(1);
    // Opened from the menu, the export presents a new composer in a navigation stack of its own,
    // over the store's stack.
    auto composerStack = std::dynamic_pointer_cast<ui::NavigationController>(presented(*store));
    ASSERT_TRUE(composerStack);
    auto composer = std::dynamic_pointer_cast<SentViewController>(composerStack->topViewController());
    ASSERT_TRUE(composer);
    const auto bytes = ns::readFile(stored("images", "picture-00001.jpg"));
    ASSERT_TRUE(bytes && composer->dataImage());
    // The bytes equal the stored file's, so the composer gets the scaled picture as it was saved,
    // not encoded a second time.
    EXPECT_EQ(std::string(composer->dataImage()->begin(), composer->dataImage()->end()), *bytes);
}

TEST_F(LocalPictures, InTheComposersPickerTheExportGoesBackToTheComposer) {
    Shell::useAccount(true);
    auto composer = std::make_shared<SentViewController>();
    auto composerStack = std::make_shared<ui::NavigationController>(composer);
    // Here the composer is the root, and the picture library comes up in a second stack presented
    // over it. The store and the viewer are pushed on that second stack.
    shell->window->setRootViewController(composerStack);
    t::settle();
    composer->PhotoButtonClick();
    t::settle();
    ASSERT_TRUE(t::pressActionSheetButton("微博配图"));
    t::advance(1);
    auto pickerStack = std::dynamic_pointer_cast<ui::NavigationController>(composerStack->presentedViewController());
    ASSERT_TRUE(pickerStack);
    auto page = std::dynamic_pointer_cast<PicSourcesListViewController>(pickerStack->topViewController());
    ASSERT_TRUE(page);
    auto store = openStore(*page);
    ASSERT_TRUE(store);
    // The store has to know that it was not opened from the menu: the export then hands the
    // picture to the waiting composer instead of opening a new one.
    EXPECT_FALSE(store->isMeauFrom());
    add(*store, photo(120, 90), false);
    store->didSelectThumbAtIndex(0);
    t::advance(1);
    auto viewer = std::dynamic_pointer_cast<KTPhotoScrollViewController>(pickerStack->topViewController());
    ASSERT_TRUE(viewer);
    viewer->exportPhoto();
    t::advance(1);
    // Closing the presented stack takes the library page, the store and the viewer with it, and
    // the composer is in front again.
    EXPECT_FALSE(composerStack->presentedViewController()) << "the picker closed with the export";
    const auto bytes = ns::readFile(stored("images", "picture-00001.jpg"));
    ASSERT_TRUE(bytes && composer->dataImage());
    EXPECT_EQ(std::string(composer->dataImage()->begin(), composer->dataImage()->end()), *bytes);
}

TEST_F(LocalPictures, TheViewersDeleteAsksFirstThenTakesThePictureAndItsFilesAway) {
    std::shared_ptr<LocalImageRootViewController> store;
    std::shared_ptr<KTPhotoScrollViewController> viewer;
    ASSERT_NO_FATAL_FAILURE(viewSecondOfTwo(store, viewer));

    viewer->trashPhoto();
    // trashPhoto() only puts up the question. The picture goes when 删除 is pressed, so both answers
    // are tried, each after a fresh call.
    t::settle();
    ASSERT_EQ(t::visibleActionSheets().size(), 1u);
    ASSERT_TRUE(t::pressActionSheetButton("取消"));
    t::settle();
    EXPECT_EQ(viewer->photoCount(), 2) << "cancelled: nothing goes";

    viewer->trashPhoto();
    t::settle();
    ASSERT_TRUE(t::pressActionSheetButton("删除"));
    t::settle();
    EXPECT_EQ(viewer->photoCount(), 1);
    // The list and the viewer change without a wait, while the files and the grid's thumbnails
    // follow later and are waited for below.
    EXPECT_EQ(store->photos()->numberOfPhotos(), 1) << "the list shortens at once";
    EXPECT_EQ(viewer->title(), "1 of 1") << "the last picture gone, the one before it shows";
    ASSERT_TRUE(t::waitFor([&] {
        return !ns::fileExists(stored("images", "picture-00002.jpg")) &&
               !ns::fileExists(stored("thumbnails", "picture-00002.jpg"));
    }));
    // Only the second picture's files may go. The first one's file shows that the right name was
    // deleted.
    EXPECT_TRUE(ns::fileExists(stored("images", "picture-00001.jpg")));
    ASSERT_TRUE(t::waitFor([&] { return store->thumbsView().numberOfThumbs() == 1; }));

    // The store's own delete, as the viewer asks it: out of the list at once, the files after.
    store->photos()->deleteImageAtIndex(0);
    EXPECT_EQ(store->photos()->numberOfPhotos(), 0);
    ASSERT_TRUE(t::waitFor([&] {
        return !ns::fileExists(stored("images", "picture-00001.jpg")) &&
               !ns::fileExists(stored("thumbnails", "picture-00001.jpg"));
    }));
    // Index 0 is out of range in an empty list, and the call has to leave the list as it is.
    store->photos()->deleteImageAtIndex(0);
    EXPECT_EQ(store->photos()->numberOfPhotos(), 0) << "nothing left to delete";
}

TEST_F(LocalPictures, TheViewerKeepsItsPageThroughARotation) {
    std::shared_ptr<LocalImageRootViewController> store;
    std::shared_ptr<KTPhotoScrollViewController> viewer;
    ASSERT_NO_FATAL_FAILURE(viewSecondOfTwo(store, viewer));
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::BlackTranslucent)
        << "the grid's style, which the viewer keeps";
    EXPECT_FALSE(viewer->isStatusbarHidden());

    // Pages lie side by side, each as wide as the view, so the second picture, index 1, sits at an
    // offset of exactly one width.
    const double width = viewer->pagingView().bounds().width();
    ASSERT_EQ(viewer->pagingView().contentOffset().x, width);
    EXPECT_TRUE(viewer->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::PortraitUpsideDown));
    // The three calls come in the order in which a device makes them: before the turn, inside its
    // animation, and after it.
    viewer->willRotateToInterfaceOrientation_duration(ui::InterfaceOrientation::LandscapeLeft, 0.3);
    viewer->willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation::LandscapeLeft, 0.3);
    // In landscape the toolbar is 34 high instead of 44 and must still end at the bottom edge of
    // the view.
    EXPECT_EQ(viewer->rotatingFooterView()->frame().height(), 34);
    EXPECT_EQ(viewer->rotatingFooterView()->frame().maxY(), viewer->view()->bounds().height());
    // The test does not resize the view, so the page width is unchanged and the second page is
    // still at one width.
    EXPECT_EQ(viewer->pagingView().contentOffset().x, width) << "the same page in sight";
    viewer->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_FALSE(viewer->isChromeHidden());
    // The end of the rotation starts the wait for hiding the bars anew: they are visible just
    // after it and gone once kChromeSeconds have passed.
    t::advance(KTPhotoScrollViewController::kChromeSeconds);
    EXPECT_TRUE(viewer->isChromeHidden()) << "the bars fade again after a rotation";
    // The toolbar follows the orientation it is given, so asking for portrait is enough to bring
    // back the height of 44.
    viewer->updateToolbarWithOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(viewer->rotatingFooterView()->frame().height(), 44);

}

TEST_F(LocalPictures, TheStoreTurnsWithTheDeviceAndClosesAFinishedMailComposition) {
    ASSERT_EQ(Shell::logInDemo("1850000001"), "");
    auto store = openStore(*menuPage());
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight));
    EXPECT_TRUE(store->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::PortraitUpsideDown));
    // A plain view controller is enough here: the handler takes no arguments and is judged only by
    // the presented screen it closes.
    store->presentViewController(std::make_shared<ui::ViewController>(), false);
    t::settle();
    ASSERT_TRUE(presented(*store));
    store->mailComposeController_didFinishWithResult_error();
    t::advance(1);
    EXPECT_FALSE(presented(*store));
    // Only the presented screen goes. The store stays on top of its stack and is not popped along
    // with it.
    EXPECT_EQ(store->navigationController()->topViewController(), store);
}
