// The server's picture pages as a grid and in the paging viewer, against the stand-in's picture library: paging
// by 20, the get-more button, the empty search, the viewer's pages, bars and buttons, and the hand-over of a
// picked picture to a composer.
#include "Classes/Menu/KTPhotoBrowser/KTPhotoScrollViewController.h"
#include "Classes/Menu/KTPhotoBrowser/KTPhotoView.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageRootViewController.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Classes/testing/ShellFixture.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/TitleViewLabel.h"
#include "foundation/Json.h"
#include "support/StandIn.h"
#include "support/LetGo.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

namespace t = ui::testing;

// Runs the grid in a real navigation stack, so that the viewer and the composer open as they do
// for a user. The helpers that use ASSERT return only from themselves on failure; the test that
// called them goes on.
class PictureLibrary : public ::testing::Test {
protected:
    hftest::StandIn standIn;
    shelltest::Shell shell;
    std::shared_ptr<SDWebImageRootViewController> grid = std::make_shared<SDWebImageRootViewController>();
    std::shared_ptr<ui::NavigationController> stack;

    // Opens the grid of a category (or a search) and waits for its first page.
    void open(const std::string& tid, bool search = false, bool menu = false) {
        // The mode and id are set before the grid is shown, because showing it starts the first
        // fetch with them.
        grid->setTidStr(tid);
        grid->setTitleStr("风景");
        grid->setSearchFrom(search);
        grid->setMeauFrom(menu);
        stack = std::make_shared<ui::NavigationController>(grid);
        shell.window->setRootViewController(stack);
        t::settle();
        waitForFetch();
    }
    void waitForFetch() {
        ASSERT_TRUE(t::waitFor([&] { return !grid->isFetching(); }));
        t::advance(1);
    }
    // Scrolls down to the get-more button under the grid and presses it.
    void tapGetMore() {
        // The drag is far longer than the content, so it ends at the bottom whatever the number of
        // pictures. The list then needs time to come to rest before the button can be hit.
        t::drag(grid->thumbsView(), 0, -2000, 4);
        t::advance(3);
        // The tap returns the view that took it, so this also proves that nothing covers the
        // button.
        ASSERT_EQ(t::tap(*grid->getMoreButton()), grid->getMoreButton().get());
        waitForFetch();
    }
    // A canned page of `count` pictures for the next `times` picture-list requests.
    void scriptPage(int count, int times = 1) {
        // Every canned page carries the same pids from 900 up. The plain source does not look for
        // duplicates, so two pages of 20 still count as 40 pictures.
        ns::Value items = ns::Value::array();
        for (int i = 0; i < count; ++i)
            items.append(ns::Value::dictionary({{"path", "canned/" + std::to_string(i) + ".jpg"}, {"pid", std::to_string(900 + i)}}));
        const ns::Value reply = ns::Value::dictionary({{"error", false}, {"msg", "success"}, {"data", items}});
        const ns::Value rule = ns::Value::dictionary(
            {{"path", "/api/index.php"}, {"count", times}, {"status", 200}, {"body", ns::toJson(reply)}});
        standIn.script("product_api_host", ns::toJson(rule));
    }
    // Null when the top screen is not the viewer, so tests assert it first.
    std::shared_ptr<KTPhotoScrollViewController> viewer() {
        return std::dynamic_pointer_cast<KTPhotoScrollViewController>(stack->topViewController());
    }
    // The viewer opened on the first picture of a category of five.
    std::shared_ptr<KTPhotoScrollViewController> openFirstPicture() {
        open("2");
        grid->didSelectThumbAtIndex(0);
        t::advance(1);
        return viewer();
    }
};

TEST_F(PictureLibrary, AShortCategoryShowsItsPicturesWithoutAGetMoreButton) {
    open("1");
    auto& source = *grid->images();
    ASSERT_EQ(source.numberOfPhotos(), 5);
    // Five pictures are fewer than the page size of 20, so the page number does not move.
    EXPECT_EQ(source.page, 1) << "a short page is asked for again";
    const std::string host = BuildSettings::shared().string("product_image_host");
    EXPECT_TRUE(source.images_[0][0].starts_with(host + "/attachment/weibo/"));
    // Entry 0 holds the full picture's address and entry 1 the thumbnail's, which is the same
    // address with a suffix.
    EXPECT_EQ(source.images_[0][1], source.images_[0][0] + ".thumb.jpg");
    EXPECT_FALSE(grid->getMoreButton()->superview());
    EXPECT_EQ(grid->thumbsView().numberOfThumbs(), 5);
    EXPECT_TRUE(t::findByText(*shell.window, "风景"));
}

TEST_F(PictureLibrary, AFullPageMovesOnAndKeepsTheButtonBelowTheLastLine) {
    scriptPage(20);
    open("1");
    EXPECT_EQ(grid->images()->page, 2);
    ASSERT_TRUE(grid->getMoreButton()->superview());
    // Four thumbnails a line make 5 lines of 79 points (75 and a gap of 4), so the button is at 7
    // + 5 × 79 = 402. With 40 pictures it is at 7 + 10 × 79 = 797.
    EXPECT_EQ(grid->getMoreButton()->frame(), gfx::Rect(7, 402, 306, 37));
    scriptPage(20);
    tapGetMore();
    EXPECT_EQ(grid->images()->numberOfPhotos(), 40);
    EXPECT_EQ(grid->getMoreButton()->frame(), gfx::Rect(7, 797, 306, 37));
    // The two full pages took the number from 1 to 3. An empty one reads 0 items, so it stays at 3
    // and the button remains for another try.
    scriptPage(0);
    tapGetMore();
    EXPECT_EQ(grid->images()->page, 3) << "an empty page is asked for again";
    EXPECT_TRUE(grid->getMoreButton()->superview());
}

TEST_F(PictureLibrary, APanelSaysThePicturesAreOnTheirWayUntilTheyCome) {
    // The held reply keeps the fetch running long enough to see the panel. For the same reason
    // open() is not used here: it waits for the fetch to end.
    standIn.script("product_api_host", R"({"path": "/api/index.php", "hold": true})");
    grid->setTidStr("1");
    grid->setTitleStr("风景");
    stack = std::make_shared<ui::NavigationController>(grid);
    shell.window->setRootViewController(stack);
    t::settle();
    ASSERT_TRUE(t::waitFor([&] { return t::isDrawn(*shell.window, "获取图片中"); }));
    standIn.release();
    waitForFetch();
    EXPECT_FALSE(t::isDrawn(*shell.window, "获取图片中"));
    EXPECT_GT(grid->images()->numberOfPhotos(), 0);
}

TEST_F(PictureLibrary, ASearchWithoutResultSaysSo) {
    open("没有这种图片", true);
    EXPECT_EQ(grid->images()->numberOfPhotos(), 0);
    EXPECT_TRUE(t::findByText(*shell.window, "没有找到图片:("));
    EXPECT_FALSE(grid->getMoreButton()->superview());

    // The view is dropped and loaded again. The message and the absent button then have to come
    // from the empty source, as they must not depend on the first view.
    ASSERT_TRUE(hftest::letGoUnderACover(*grid));
    EXPECT_TRUE(t::findByText(*shell.window, "没有找到图片:(")) << "also when the view loads again";
    EXPECT_FALSE(grid->getMoreButton()->superview());
}

TEST_F(PictureLibrary, TheViewerPagesThroughThePicturesAndSavesOnlyALoadedPicture) {
    auto v = openFirstPicture();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->title(), "1 of 5");
    auto shownTitle = std::dynamic_pointer_cast<TitleViewLabel>(v->navigationItem().titleView());
    ASSERT_TRUE(shownTitle) << "the screens' title label, legible on the light bar";
    EXPECT_EQ(shownTitle->text(), "1 of 5");
    EXPECT_FALSE(v->previousButton()->isEnabled());
    EXPECT_TRUE(v->nextButton()->isEnabled());
    // The viewer keeps a page for the current picture and its direct neighbours: at index 0 these
    // are 0 and 1, and moving on to 1 adds 2.
    ASSERT_TRUE(v->pageAt(0) && v->pageAt(1));
    EXPECT_FALSE(v->pageAt(2));
    ASSERT_TRUE(t::waitFor([&] { return v->pageAt(0)->hasLoadedPicture(); }));
    EXPECT_TRUE(v->saveButton()->isEnabled());
    // trigger() runs the button's action without a touch; real taps on the bars are tested
    // separately.
    v->nextButton()->trigger();
    t::settle();
    EXPECT_EQ(v->currentIndex(), 1);
    EXPECT_EQ(v->title(), "2 of 5");
    EXPECT_TRUE(v->pageAt(2));
    // The bars fade 5 s after they showed; a single tap brings them back.
    t::advance(5.5);
    EXPECT_TRUE(v->isChromeHidden());
    v->toggleChromeDisplay();
    EXPECT_FALSE(v->isChromeHidden());
}

// Saving writes the picture on screen: a neighbour's picture that arrived first does not offer it.
TEST_F(PictureLibrary, TheSaveButtonWaitsForThePictureOnScreenNotANeighbours) {
    open("2");
    const std::string first = grid->images()->images_[0][0];
    const std::string host = BuildSettings::shared().string("product_image_host");
    // The rule below takes a path without the host, and cutting the host off by its length is
    // right only if the address starts with it.
    ASSERT_EQ(first.rfind(host, 0), 0u);
    standIn.script("product_image_host",
                   ns::toJson(ns::Value::dictionary({{"path", first.substr(host.size())}, {"hold", true}})));
    grid->didSelectThumbAtIndex(0);
    t::advance(1);
    auto v = viewer();
    ASSERT_TRUE(v && v->pageAt(1));
    // Waiting for the neighbour first gives the next checks their meaning: a picture has arrived,
    // just not the one on screen.
    ASSERT_TRUE(t::waitFor([&] { return v->pageAt(1)->hasLoadedPicture(); }));
    EXPECT_FALSE(v->pageAt(0)->hasLoadedPicture());
    EXPECT_FALSE(v->saveButton()->isEnabled());
    standIn.release();
    ASSERT_TRUE(t::waitFor([&] { return v->pageAt(0)->hasLoadedPicture(); }));
    EXPECT_TRUE(v->saveButton()->isEnabled());
}

// A tap on a bar's button is the button's alone; with the bars gone the picture's page fills the screen to the top.
TEST_F(PictureLibrary, TheViewersBarButtonsTakeTheirTapsAndHiddenBarsLeaveNoBand) {
    auto v = openFirstPicture();
    ASSERT_TRUE(v);
    ASSERT_TRUE(t::waitFor([&] { return v->pageAt(0)->hasLoadedPicture(); }));
    const auto tapItem = [&](ui::BarButtonItem& item) {
        ASSERT_TRUE(t::isShown(*item.view()));
        t::tap(*item.view());
        t::advance(1);  // past the moment a page waits to tell a single tap from a double one
    };
    tapItem(*v->nextButton());
    EXPECT_EQ(v->currentIndex(), 1);
    tapItem(*v->previousButton());
    EXPECT_EQ(v->currentIndex(), 0);
    tapItem(*v->saveButton());
    // One alert means that the tap saved once.
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "图片保存成功");
    t::pressAlertButton("确定");
    // Had a tap also reached the page underneath, it would have counted as a single tap and
    // toggled the bars away.
    EXPECT_FALSE(v->isChromeHidden());

    v->hideChrome();
    t::settle();
    const auto screen = ui::renderToImage(*shell.window, 1);
    // The samples lie where the bars would be: 22, 40 and 63 within the 44 points under a 20-point
    // status bar, and 470 near the bottom. Black is the page itself. At scale 1 a point is one
    // pixel, so the coordinates need no conversion.
    for (const double y : {22.0, 40.0, 63.0, 470.0})
        EXPECT_EQ(screen->pixelAt(160, static_cast<int>(y)), gfx::Color::black()) << "at " << y;

    v->showChrome();
    tapItem(*v->navigationItem().leftBarButtonItem());
    EXPECT_EQ(stack->topViewController(), grid);
}

TEST_F(PictureLibrary, AGrowingGridGrowsTheViewer) {
    // Two full pages: the first fills the grid, the second answers the request that the viewer
    // causes.
    scriptPage(20, 2);
    open("1");
    // Index 18 is on screen and 19 is loaded beside it. As 19 is the last of 20, loading it posts
    // getMorePicFromBigImage without anyone paging there.
    grid->didSelectThumbAtIndex(18);
    t::advance(1);
    auto v = viewer();
    ASSERT_TRUE(v);
    // Page 20 exists as the neighbour of 19: the viewer asks the grid for more.
    ASSERT_TRUE(t::waitFor([&] { return grid->images()->numberOfPhotos() == 40 && !grid->isFetching(); }));
    t::advance(1);
    EXPECT_EQ(v->title(), "19 of 40");
    EXPECT_TRUE(v->nextButton()->isEnabled());
}

TEST_F(PictureLibrary, APickInComposerModeGoesBackToEveryComposer) {
    open("3");
    std::vector<std::string> handed;
    auto token = ns::NotificationCenter::defaultCenter().addObserver(
        "RefreshPicture", [&](const ns::Notification& n) { handed.push_back(n.userInfo.stringValue()); });
    grid->didSelectThumbAtIndex(2);
    t::advance(1);
    ASSERT_TRUE(viewer());
    viewer()->getPicUrl();
    // No time passes between the pick and this check, because the notification is delivered within
    // getPicUrl.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], grid->images()->images_[2][0]);
}

TEST_F(PictureLibrary, APickInMenuModeOpensAComposerWithThePicture) {
    shelltest::Shell::useAccount(true);
    open("3", false, true);
    grid->didSelectThumbAtIndex(1);
    t::advance(1);
    ASSERT_TRUE(viewer());
    viewer()->getPicUrl();
    t::advance(1);
    // In menu mode no composer is waiting, so the pick has to present one, in its own stack over
    // the grid's.
    auto composerStack = std::dynamic_pointer_cast<ui::NavigationController>(stack->presentedViewController());
    ASSERT_TRUE(composerStack);
    auto composer = std::dynamic_pointer_cast<SentViewController>(composerStack->topViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->libraryUrl(), grid->images()->images_[1][0]);
}

// A grid let go under the viewer comes back with its pictures and, like the viewer let go under a composer, hears
// each notice once.
TEST_F(PictureLibrary, AGridAndAViewerLetGoUnderAMemoryWarningComeBackWholeAndHearOnce) {
    shelltest::Shell::useAccount(true);
    open("3", false, true);
    const int pictures = grid->images()->numberOfPhotos();
    ASSERT_GT(pictures, 1);
    grid->didSelectThumbAtIndex(1);
    t::advance(1);
    // The viewer covers the grid, so the grid's view is dropped, while its source keeps the
    // pictures.
    ui::Application::shared().receiveMemoryWarning();
    ASSERT_FALSE(grid->isViewLoaded());
    stack->popViewController(false);
    t::settle();
    // The rebuilt grid must show each picture once, neither an empty grid nor a second set of
    // thumbnails.
    EXPECT_EQ(t::findAll<kit::ThumbView>(*shell.window).size(), static_cast<std::size_t>(pictures));

    std::vector<std::string> handed;
    // In menu mode the source posts PicGotoSend, so a RefreshPicture heard here comes from a
    // listener that acted on the pick. A listener registered again when its view reloaded would
    // make the count 2.
    auto token = ns::NotificationCenter::defaultCenter().addObserver(
        "RefreshPicture", [&](const ns::Notification& n) { handed.push_back(n.userInfo.stringValue()); });
    grid->didSelectThumbAtIndex(1);
    t::advance(1);
    auto v = viewer();
    ASSERT_TRUE(v);
    v->getPicUrl();
    t::advance(1);
    EXPECT_EQ(handed.size(), 1u);
    // Now the composer covers the viewer, so this time it is the viewer whose view goes.
    ui::Application::shared().receiveMemoryWarning();
    ASSERT_FALSE(v->isViewLoaded());
    stack->dismissViewController(false);
    t::settle();
    // The viewer comes back at the same picture: index 1 is shown as 2, since titles count from
    // one.
    EXPECT_EQ(v->title(), "2 of " + std::to_string(pictures));
    // Emptied so that the second pick is counted on its own.
    handed.clear();
    v->getPicUrl();
    t::advance(1);
    EXPECT_EQ(handed.size(), 1u);
}

}  // namespace

namespace {

// A source that lays out its own grid: two large thumbnails a line without borders.
struct OwnLayout : KTPhotoBrowserDataSource {
    int numberOfPhotos() override { return 3; }
    // Answering only ThumbsLayout makes the grid take the three layout values below.
    bool answers(Operation operation) const override { return operation == Operation::ThumbsLayout; }
    gfx::Size thumbSize() override { return {120, 90}; }
    int thumbsPerRow() override { return 2; }
    bool thumbsHaveBorder() override { return false; }
};

}  // namespace

TEST(ThumbnailGrid, ShowsTheStatusBarAndTakesTheLayoutOfASourceThatAnswersIt) {
    auto window = t::startApplication();
    auto& app = ui::Application::shared();
    // Hidden beforehand, so that finding it visible later is the grid's doing.
    app.setStatusBarHidden(true);
    auto grid = std::make_shared<KTThumbsViewController>();
    grid->setDataSource(std::make_shared<OwnLayout>());
    window->setRootViewController(grid);
    t::settle();
    EXPECT_FALSE(app.isStatusBarHidden()) << "a grid shows the status bar";
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::BlackTranslucent);
    EXPECT_EQ(grid->thumbsView().thumbSize, (gfx::Size{120, 90}));
    EXPECT_EQ(grid->thumbsView().thumbsPerLine(), 2);
    EXPECT_FALSE(grid->thumbsView().thumbsHaveBorder);

    auto plain = std::make_shared<KTThumbsViewController>();
    // This source has no pictures and does not answer ThumbsLayout, so the grid falls back to its
    // own values: four thumbnails of 75 with gaps of 4 fit a width of 320.
    plain->setDataSource(std::make_shared<SDWebImageDataSource>());
    window->setRootViewController(plain);
    t::settle();
    EXPECT_EQ(plain->thumbsView().thumbSize, (gfx::Size{75, 75})) << "the grid's own layout";
    EXPECT_EQ(plain->thumbsView().thumbsPerLine(), 4);
    EXPECT_TRUE(plain->thumbsView().thumbsHaveBorder);
}
