/*
 * Drives the photo viewer inside a started test application: pictures come from a scripted HTTP
 * server or straight from memory, the viewer is pushed on a navigation controller, and the tests
 * read back its bars, pages, alerts and album. The fixture serves the tests that need the server,
 * while the plain tests build their own window for single photos, single pages and paging. Work is
 * stepped with `settle`, `advance` and `waitFor`, so the order of those calls decides which state
 * an expectation sees: loading is checked before the wait, its result after it.
 */
#include "Share_View/ImageShowView/EGOPhotoViewController.h"

#include <gtest/gtest.h>

#include "Share_View/ImageShowView/EGOPhotoCaptionView.h"
#include "Share_View/ImageShowView/EGOPhotoImageView.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/testing/TestHttpServer.h"
#include "graphics/NamedImages.h"
#include "graphics/PictureDecoder.h"
#include "kits/AnimatedImageView.h"
#include "services/DataCache.h"
#include "services/Pasteboard.h"
#include "ui/ActionSheet.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/PhotoAlbum.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "ui/testing/KeptBytes.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace t = ui::testing;

// An address is kept only when it passes the constructor's check, so a photo with a refused one
// simply has an empty `URL()`; nothing is thrown.
TEST(MyPhoto, APhotoOfAnAddressHasNothingElseAndAListCountsItsPhotosOnce) {
    auto photo = std::make_shared<MyPhoto>("http://pics.example/a.jpg");
    EXPECT_EQ(photo->URL(), "http://pics.example/a.jpg");
    EXPECT_FALSE(photo->caption());
    EXPECT_FALSE(photo->image);
    EXPECT_EQ(photo->size, (gfx::Size{0, 0}));
    EXPECT_FALSE(photo->didFail());
    EXPECT_FALSE(MyPhoto("").URL()) << "no address";
    EXPECT_FALSE(MyPhoto("javascript:alert(1)").URL()) << "only web addresses load";

    MyPhotoSource source({photo});
    EXPECT_EQ(source.numberOfPhotos(), 1);
    EXPECT_EQ(source.photoAtIndex(0), photo);
}

namespace {

// One value per pixel, 48 for 8 × 6. The size returns later as the proof that this picture, and
// not a placeholder, is on the page.
std::string pngBytes() {
    const auto png = gfx::Image::fromPixels(8, 6, std::vector<std::uint32_t>(48, 0xFF00FF00u))->pngData();
    return {png.begin(), png.end()};
}

// A 1 × 1 GIF of two frames.
std::string twoFrameGif() {
    using namespace std::string_literals;
    // The `s` suffix is needed because these literals contain zero bytes: as plain C strings they
    // would end at the first one.
    const std::string header = "GIF89a\x01\x00\x01\x00\x80\x00\x00"s + "\xff\x00\x00\x00\xff\x00"s;
    // The two frames differ in this one byte alone; everything else is shared.
    auto frame = [](char pixelCodes) {
        return "\x21\xf9\x04\x00\x14\x00\x00\x00"s + "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"s + "\x02\x02"s +
               pixelCodes + "\x01\x00"s;
    };
    return header + frame('\x44') + frame('\x4c') + "\x3b";
}

// Each test starts with `screen` as the root of the navigation stack. It is the controller the
// viewer is opened from and the one that must be on top again after leaving.
class PhotoViewer : public ::testing::Test {
protected:
    void SetUp() override {
        window = t::startApplication();
        screen = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(navigation);
        t::settle();
        server.script("/p.png", {200, {}, pngBytes(), 0.5});
        server.script("/anim.gif", {200, {}, twoFrameGif()});
        // This and the next path give two kinds of failure: a 200 whose body is no picture, and a
        // 404 with an empty body.
        server.script("/text", {200, {}, "<html>not a picture</html>", 0.5});
        server.script("/gone.png", {404, {}, "", 0.5});
    }

    // Opens the viewer from `screen` and gives the push a second to finish before looking at the
    // top of the stack. The cast yields null when something other than the viewer is there, so
    // callers assert the result before using it.
    std::shared_ptr<EGOPhotoViewController> open(const std::string& path) {
        EGOPhotoViewController::showPhotoOfAddress(*screen, server.url(path));
        t::advance(1);
        return std::dynamic_pointer_cast<EGOPhotoViewController>(navigation->topViewController());
    }
    // Only for a page that exists: `at` throws beyond the list, but a slot inside it can be null,
    // as the paging test shows.
    static EGOPhotoImageView& page(EGOPhotoViewController& viewer, int index) {
        return *viewer.photoViews().at(static_cast<std::size_t>(index));
    }

    // Declared first and therefore destroyed last, after the fixture has let go of its window and
    // controllers.
    ns::test::TestHttpServer server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace

// One continuous story: arrival, loading, saving, failing to save, leaving. Each part relies on
// the state the one before it left, so the blocks cannot be reordered.
TEST_F(PhotoViewer, OnePictureLoadsThenSavesToTheAlbumFromTheActionSheetAndLeavingGivesTheBarsBack) {
    auto viewer = open("/p.png");
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->hidesBottomBarWhenPushed());
    // The tag and the alpha are set on a bar the viewer shares with the other controllers; the end
    // of the test expects them back at 0 and 1.0.
    EXPECT_EQ(navigation->navigationBar().tag(), EGOPhotoViewController::kNavigationBarTag);
    EXPECT_DOUBLE_EQ(navigation->navigationBar().alpha(), 0.7);
    EXPECT_FALSE(navigation->isToolbarHidden());
    const auto& items = viewer->toolbarItems();
    ASSERT_EQ(items.size(), 2u) << "a flexible space and the action button";
    EXPECT_TRUE(items[0]->isFlexibleSpace());
    EXPECT_EQ(items[1], viewer->actionButton());
    EXPECT_EQ(viewer->title(), "");
    EXPECT_TRUE(viewer->captionView().isHidden()) << "a photo without caption";

    // These checks have to come before the wait, as they describe the page while the answer is
    // still on its way.
    EXPECT_TRUE(page(*viewer, 0).isLoading());
    EXPECT_EQ(page(*viewer, 0).imageView().image(), gfx::imageNamed("egopv_photo_placeholder.png"));
    EXPECT_FALSE(viewer->actionButton()->isEnabled()) << "nothing to save while loading";
    ASSERT_TRUE(t::waitFor([&] { return !page(*viewer, 0).isLoading(); }));
    EXPECT_TRUE(viewer->actionButton()->isEnabled());
    EXPECT_EQ(page(*viewer, 0).imageView().image()->size(), (gfx::Size{8, 6}));

    viewer->actionButtonHit();
    t::settle();
    auto sheets = t::visibleActionSheets();
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0]->numberOfButtons(), 2);
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(0), "保存");
    EXPECT_EQ(sheets[0]->buttonTitleAtIndex(1), "取消");
    EXPECT_TRUE(viewer->barsHidden()) << "the bars step aside for the sheet";
    ASSERT_TRUE(t::pressActionSheetButton("保存"));
    t::settle();
    EXPECT_FALSE(viewer->barsHidden());
    // Exactly one alert reports the outcome. It is dismissed before the second attempt, which
    // counts the visible alerts again.
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "图片保存成功");
    t::pressAlertButton("确定");
    ASSERT_EQ(ui::PhotoAlbum::picturePaths().size(), 1u);

    // An album that cannot be written says so.
    const std::string album = ui::PhotoAlbum::folder();
    // A plain file takes the place of the folder, so no picture can be created below that path and
    // saving has to fail.
    std::filesystem::remove_all(album);
    ns::writeFileAtomically(album, "in the way");
    viewer->actionButtonHit();
    t::settle();
    ASSERT_TRUE(t::pressActionSheetButton("保存"));
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "无法保存图片到相册");
    t::pressAlertButton("确定");

    viewer->cancelButtonClick();
    t::advance(1);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(navigation->navigationBar().tag(), 0);
    EXPECT_DOUBLE_EQ(navigation->navigationBar().alpha(), 1.0);
    EXPECT_TRUE(navigation->isToolbarHidden()) << "it was hidden before the viewer came";
}

// The pasteboard must hold the very image object on the page. The mail goes through a file, so
// there only the size can be compared after reading it back.
TEST_F(PhotoViewer, CopyAndMailHandTheShownPictureOn) {
    auto viewer = open("/p.png");
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(t::waitFor([&] { return !page(*viewer, 0).isLoading(); }));
    const auto shown = page(*viewer, 0).imageView().image();
    viewer->copyPhoto();
    EXPECT_EQ(kit::Pasteboard::general().image(), shown);

    auto& app = ui::Application::shared();
    std::string opened;
    // The comma expression stores the address and then answers true, which tells the viewer that a
    // mail program took over; hence no alert is expected below.
    app.setURLOpener([&](const std::string& url) { return opened = url, true; });
    viewer->emailPhoto();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    ASSERT_EQ(opened.rfind("mailto:?subject=Shared%20Photo&attachment=file%3A%2F%2F", 0), 0u) << opened;
    // 13 is the length of `file%3A%2F%2F`, so what remains is the path alone, still escaped:
    // `%2Ftmp%2FPhoto.png` would decode to `/tmp/Photo.png`.
    const std::string attachment = *ns::percentDecode(opened.substr(opened.find("file%3A%2F%2F") + 13));
    EXPECT_TRUE(attachment.ends_with("/Photo.png"));
    const auto mailed = gfx::Image::fromFile(attachment);
    ASSERT_TRUE(mailed);
    EXPECT_EQ(mailed->size(), shown->size());
    EXPECT_TRUE(t::visibleAlerts().empty());

    // A desktop without a mail program: the viewer says so.
    app.setURLOpener([](const std::string&) { return false; });
    viewer->emailPhoto();
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->title(), "");
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "Failed sending media, please try again...");
    EXPECT_TRUE(t::pressAlertButton("OK"));
    // The opener is kept by the shared application, so it is removed here to leave nothing behind
    // for later tests.
    app.setURLOpener({});
}

// The casts check the wrapper types, and the comparisons check that each wrapper carries exactly
// what was passed in: an address without a picture, or a picture without an address.
TEST_F(PhotoViewer, TheConvenienceInitialisersWrapOnePhotoInTheirOwnSource) {
    auto byAddress = EGOPhotoViewController::initWithImageURL(server.url("/p.png"));
    ASSERT_EQ(byAddress->photoSource()->numberOfPhotos(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<EGOQuickPhotoSource>(byAddress->photoSource()));
    EXPECT_TRUE(std::dynamic_pointer_cast<EGOQuickPhoto>(byAddress->photoSource()->photoAtIndex(0)));
    EXPECT_EQ(byAddress->photoSource()->photoAtIndex(0)->URL(), server.url("/p.png"));

    const auto picture = gfx::Image::fromPixels(4, 3, std::vector<std::uint32_t>(12, 0xFF0000FFu));
    auto byImage = EGOPhotoViewController::initWithImage(picture);
    const auto photo = byImage->photoSource()->photoAtIndex(0);
    EXPECT_FALSE(photo->URL());
    EXPECT_EQ(photo->image, picture);
    // A photo that holds its picture shows it at once.
    navigation->pushViewController(byImage, false);
    // No `waitFor` follows, because nothing is loaded: the picture must be on the page as soon as
    // pending work is done.
    t::settle();
    EXPECT_FALSE(page(*byImage, 0).isLoading());
    EXPECT_EQ(page(*byImage, 0).imageView().image(), picture);

    auto own = std::make_shared<MyPhoto>("http://pics.example/b.jpg", std::string("说明"));
    // A ready photo is not wrapped in a new one; the source returns the same object, caption
    // included.
    EXPECT_EQ(EGOPhotoViewController::initWithPhoto(own)->photoSource()->photoAtIndex(0), own);
    EXPECT_EQ(own->caption(), "说明");
}

TEST_F(PhotoViewer, WhatCannotBeShownEndsInTheErrorPictureWithTheBarsUpAndNothingToSave) {
    for (const char* path : {"/gone.png", "/text"}) {
        auto viewer = open(path);
        ASSERT_TRUE(viewer) << path;
        // The bars are hidden on purpose first. Finding them shown afterwards then proves that the
        // failure brought them back.
        viewer->setBarsHidden_animated(true, false);
        ASSERT_TRUE(t::waitFor([&] { return viewer->photoSource()->photoAtIndex(0)->didFail(); })) << path;
        EXPECT_EQ(page(*viewer, 0).imageView().image(), gfx::imageNamed("egopv_error_placeholder.png")) << path;
        EXPECT_FALSE(page(*viewer, 0).activityView().isAnimating()) << path << ": no endless spinner";
        EXPECT_FALSE(viewer->barsHidden()) << path;
        EXPECT_FALSE(viewer->actionButton()->isEnabled()) << path;
        // Leaving here lets the next path open from a bare `screen` instead of on top of this
        // viewer.
        viewer->cancelButtonClick();
        t::advance(1);
    }
    // The text is no web address, so the photo has nothing to load and the failure is expected
    // without a `waitFor`.
    EGOPhotoViewController::showPhotoOfAddress(*screen, "no address");
    t::advance(1);
    auto viewer = std::dynamic_pointer_cast<EGOPhotoViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->photoSource()->photoAtIndex(0)->didFail()) << "nothing to load is a failure at once";
}

// A picture wider than the screen's pixels is decoded to fit them, on a worker, and recompressed there.
TEST_F(PhotoViewer, APictureLargerThanTheScreenIsDecodedToFitItAwayFromTheMainThread) {
    // Atomic because the hook can run on a worker while the test thread waits. The value is only
    // ever combined with "or", so a single decode on the main thread is enough to fail the test.
    std::atomic<bool> onMain = false;
    gfx::PictureDecoder::setDecodeHookForTesting([&onMain](bool main) { onMain = onMain || main; });
    const auto png = gfx::Image::fromPixels(1280, 100, std::vector<std::uint32_t>(1280 * 100, 0xFF00FF00u))->pngData();
    server.script("/wide.png", {200, {}, std::string(png.begin(), png.end())});
    auto viewer = open("/wide.png");
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(t::waitFor([&] { return !page(*viewer, 0).isLoading(); }));
    const auto& shown = page(*viewer, 0).imageView().image();
    // 1280 × 100 halved is 640 × 50: the width is brought down to the limit and the height follows
    // in proportion.
    EXPECT_EQ(shown->pixelWidth(), 640);
    EXPECT_EQ(shown->pixelHeight(), 50);
    EXPECT_TRUE(viewer->actionButton()->isEnabled());
    // The hook refers to the local `onMain`, so it must be gone before this test returns.
    gfx::PictureDecoder::setDecodeHookForTesting({});
    EXPECT_FALSE(onMain);
}

TEST_F(PhotoViewer, AGifPlaysItsFramesAndLeavesSavingToStillPictures) {
    auto viewer = open("/anim.gif");
    ASSERT_TRUE(viewer);
    // Waits for playback, not merely for the end of loading, because the frame check below needs a
    // running animation.
    ASSERT_TRUE(t::waitFor([&] { return page(*viewer, 0).imageView().isPlaying(); }));
    EXPECT_FALSE(page(*viewer, 0).isLoading());
    // The second frame, made on a worker while the first shows its 0.2 s.
    ASSERT_TRUE(t::waitForWorkers());
    t::advance(0.2);
    EXPECT_EQ(page(*viewer, 0).imageView().currentFrameIndex(), 1u);
    // Loading has ended, yet the button stays off; for a still picture the same moment switches it
    // on.
    EXPECT_FALSE(viewer->actionButton()->isEnabled());
}

// The bytes the cache keeps reach the decoder as they are, a GIF and a still picture alike.
TEST_F(PhotoViewer, ThePictureReachesTheDecoderAsTheBytesTheCacheKeeps) {
    for (const char* path : {"/anim.gif", "/p.png"}) {
        // Made before the viewer opens, so that it is in place when the bytes arrive, and made
        // anew for each path. Without the check that bytes were kept, the later expectation would
        // prove nothing.
        const t::KeptBytesAtDecode kept(server.url(path));
        ASSERT_TRUE(kept.kept()) << path;
        auto viewer = open(path);
        ASSERT_TRUE(viewer) << path;
        ASSERT_TRUE(t::waitFor([&] { return !page(*viewer, 0).isLoading(); })) << path;
        EXPECT_TRUE(kept.reachedTheDecoder()) << path;
        // Popped without animation, so `settle` is enough before the next path is opened.
        navigation->popViewController(false);
        t::settle();
    }
}

TEST_F(PhotoViewer, ATapTogglesTheBarsAfterAMomentADoubleTapZoomsInAndOutWithoutToggling) {
    auto viewer = open("/p.png");
    ASSERT_TRUE(t::waitFor([&] { return !page(*viewer, 0).isLoading(); }));
    t::advance(1);
    auto& inner = page(*viewer, 0).scrollView();

    // 0.1 s after the tap the bars must still be there; another 0.2 s makes 0.3 s, which is past
    // the delay of 0.2 s. The delay leaves time for a second tap to turn the first into a double
    // tap.
    t::tap(inner);
    t::advance(0.1);
    EXPECT_FALSE(viewer->barsHidden()) << "not before 0.2 s";
    t::advance(0.2);
    EXPECT_TRUE(viewer->barsHidden());
    // Hiding reaches four more places: both navigation bars, the status bar of the application and
    // the caption on the photo.
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(navigation->isToolbarHidden());
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    EXPECT_TRUE(viewer->captionView().isCaptionHidden());
    // The pause keeps the next tap from being paired with the previous one as a double tap.
    t::advance(1);
    t::tap(inner);
    t::advance(1);
    EXPECT_FALSE(viewer->barsHidden());

    // No time passes between the two taps, which makes them one double tap. The second that
    // follows is long enough for a wrongly kept single tap to show its effect.
    t::tap(inner);
    t::tap(inner);
    t::advance(1);
    EXPECT_FALSE(viewer->barsHidden()) << "a double tap does not toggle";
    EXPECT_GT(inner.zoomScale(), 1.0);
    t::advance(1);
    t::tap(inner);
    t::tap(inner);
    t::advance(1);
    // The second double tap must return to exactly 1.0, not just to something smaller.
    EXPECT_DOUBLE_EQ(inner.zoomScale(), 1.0);
    EXPECT_FALSE(viewer->barsHidden());
}

TEST(PhotoPage, ATwistTurnsThePageAndItSpringsBackWhenLetGo) {
    auto window = t::startApplication();
    auto page = std::make_shared<EGOPhotoImageView>(window->bounds());
    window->addSubview(page);
    page->setPhoto(std::make_shared<MyPhoto>(gfx::Image::fromPixels(8, 6, std::vector<std::uint32_t>(48, 0xFF00FF00u))));
    t::settle();
    // The page will own this recognizer, so the handler holds the page weakly; a strong reference
    // would form a cycle and neither would be freed.
    auto twist = std::make_shared<RotateGesture>(
        [weak = std::weak_ptr(page)](ui::GestureRecognizer& recognizer) {
            if (auto shown = weak.lock()) shown->rotate(recognizer);
        });
    EXPECT_FALSE(twist->canBePreventedByGestureRecognizer(*twist));
    EXPECT_TRUE(twist->canPreventGestureRecognizer(*twist));
    page->addGestureRecognizer(twist);
    // The twist wins over the page's own pinch and pan, as its answers above say.
    page->scrollView().pinchGestureRecognizer().setEnabled(false);
    page->scrollView().panGestureRecognizer().setEnabled(false);

    // Seen from the first finger, the second lies at (100, 0), then (100, 100), then (0, 100): the
    // line between them turns from level to 45 and then to 90 degrees.
    window->touchDown(0, {110, 240});
    window->touchDown(1, {210, 240});
    window->touchMove(1, {210, 340});
    t::settle();
    ASSERT_EQ(twist->state(), ui::GestureState::Began);
    // Kept aside because the next move gives `rotation()` another value.
    const double begin = twist->rotation();
    EXPECT_EQ(page->transform(), gfx::AffineTransform::rotation(begin));
    window->touchMove(1, {110, 340});
    t::settle();
    ASSERT_EQ(twist->state(), ui::GestureState::Changed);
    // The page adds up its turns: the second reading comes on top of the first and does not
    // replace it.
    EXPECT_EQ(page->transform(), gfx::AffineTransform::rotation(begin + twist->rotation()));
    window->touchUp(1, {110, 340});
    window->touchUp(0, {110, 240});
    t::settle();
    // Letting go does not reset the page at once. It returns through this animation, and the
    // identity is expected only after 0.3 s.
    ASSERT_TRUE(page->layer().animationForKey("RotateAnimation"));
    t::advance(0.3);
    EXPECT_TRUE(page->transform().isIdentity());
}

TEST(PhotoPage, TheBackgroundFadeEndsWithThePageAndTheTwoViewsAboveItBlack) {
    auto window = t::startApplication();
    auto outer = std::make_shared<ui::View>(window->bounds());
    auto inner = std::make_shared<ui::View>(window->bounds());
    auto page = std::make_shared<EGOPhotoImageView>(window->bounds());
    window->addSubview(outer);
    outer->addSubview(inner);
    inner->addSubview(page);
    // White is neither the clear start nor the black end of the fade, so a window touched by it
    // would be noticed.
    window->setBackgroundColor(gfx::Color::white());
    page->fadeInBackground();
    // The cast gives the braced list a single element type; the page's own pointer type differs
    // from that of the two plain views, and the list could not be deduced.
    for (ui::View* view : {static_cast<ui::View*>(page.get()), inner.get(), outer.get()})
        EXPECT_EQ(view->backgroundColor(), gfx::Color::clear());
    EXPECT_TRUE(page->layer().animationForKey("FadeAnimation"));
    t::advance(0.4);
    for (ui::View* view : {static_cast<ui::View*>(page.get()), inner.get(), outer.get()})
        EXPECT_EQ(view->backgroundColor(), gfx::Color::black());
    EXPECT_EQ(window->backgroundColor(), gfx::Color::white()) << "only two views above the page";
}

TEST(PhotoViewerPaging, FivePhotosPageWithArrowsTitleAndReusedPagesAndTurnWithTheDevice) {
    auto window = t::startApplication();
    auto screen = std::make_shared<ui::ViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    window->setRootViewController(navigation);
    std::vector<std::shared_ptr<MyPhoto>> photos;
    // The photos carry their pictures and no address, so paging needs no server. Only index 1 has
    // a caption, which lets the test see the caption view appear and vanish again.
    for (int i = 0; i < 5; ++i)
        photos.push_back(std::make_shared<MyPhoto>("", i == 1 ? std::optional<std::string>("第二张") : std::nullopt,
                                                   gfx::Image::fromPixels(4, 3, std::vector<std::uint32_t>(12, 0xFF808080u))));
    auto viewer = std::make_shared<EGOPhotoViewController>(std::make_shared<MyPhotoSource>(photos));
    navigation->pushViewController(viewer, false);
    t::settle();

    // A single photo gets two items; with several, the arrows join the action button.
    EXPECT_EQ(viewer->toolbarItems().size(), 7u);
    EXPECT_FALSE(viewer->leftButton()->isEnabled());
    EXPECT_TRUE(viewer->rightButton()->isEnabled());
    // Fetched anew on each call, so the text is right even if paging replaces the title view.
    auto title = [&] { return std::dynamic_pointer_cast<ui::Label>(viewer->navigationItem().titleView()); };
    ASSERT_TRUE(title());
    EXPECT_EQ(title()->text(), "1 of 5");

    viewer->moveForward();
    t::settle();
    EXPECT_EQ(viewer->currentPhotoIndex(), 1);
    EXPECT_EQ(title()->text(), "2 of 5");
    EXPECT_FALSE(viewer->captionView().isHidden());
    EXPECT_EQ(viewer->captionView().textLabel().text(), "第二张");

    // Jumps from index 1 to the last one, which swaps the enabled arrow and leaves the captioned
    // photo behind.
    viewer->moveToPhotoAtIndex_animated(4, false);
    t::settle();
    EXPECT_TRUE(viewer->leftButton()->isEnabled());
    EXPECT_FALSE(viewer->rightButton()->isEnabled());
    EXPECT_TRUE(viewer->captionView().isHidden());
    int inScroll = 0, pages = 0;
    for (std::size_t s = 0; s < viewer->photoViews().size(); ++s) {
        const auto& p = viewer->photoViews()[s];
        // The list has one slot for each photo, and a slot without a page is null.
        if (!p) continue;
        ++pages;
        // A page may remain in the list after it has left the scroll view, so the two are counted
        // apart: at index 4 only slots 3 and 4 may be in the scroll view.
        if (p->superview().get() == &viewer->scrollView()) {
            ++inScroll;
            EXPECT_GE(s, 3u) << "only the photo shown and its neighbour";
            EXPECT_EQ(p->photo(), photos[s]);
        }
    }
    EXPECT_EQ(inScroll, 2);
    EXPECT_LE(pages, 3) << "pages left behind are reused, not made anew";
    // Valid indexes run from 0 to 4; the first one beyond is refused, not clamped to the last
    // photo.
    EXPECT_THROW(viewer->moveToPhotoAtIndex_animated(5, false), std::out_of_range);

    const std::vector<std::pair<ui::InterfaceOrientation, bool>> turns{{ui::InterfaceOrientation::Portrait, true},
                                                                       {ui::InterfaceOrientation::LandscapeLeft, true},
                                                                       {ui::InterfaceOrientation::LandscapeRight, true},
                                                                       {ui::InterfaceOrientation::PortraitUpsideDown, false}};
    for (const auto& [orientation, accepted] : turns)
        EXPECT_EQ(viewer->shouldAutorotateToInterfaceOrientation(orientation), accepted);
    // The test plays the system's part and makes the three rotation calls in their usual order:
    // before, during and after the turn. The neighbour is hidden by the first and must be back
    // after the last.
    viewer->willRotateToInterfaceOrientation_duration(ui::InterfaceOrientation::LandscapeLeft, 0.3);
    EXPECT_TRUE(viewer->photoViews()[3]->isHidden()) << "only the photo shown stays in sight while turning";
    EXPECT_FALSE(viewer->photoViews()[4]->isHidden());
    viewer->willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation::LandscapeLeft, 0.3);
    viewer->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::Portrait);
    t::settle();
    EXPECT_FALSE(viewer->photoViews()[3]->isHidden());
    // The new layout must not move the viewer to another photo.
    EXPECT_EQ(viewer->currentPhotoIndex(), 4);
}
