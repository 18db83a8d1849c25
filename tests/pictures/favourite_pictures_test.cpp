// The favourite pictures as a person uses them against the stand-in: the picture library's page opens them as a
// grid, pages of 20 with the get-more button, and the viewer's 取消收藏 button takes a
// picture off the favourites only when the server confirms it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Classes/Menu/KTPhotoBrowser/KTPhotoScrollViewController.h"
#include "Classes/Menu/PhotoGarally/PicSourcesListViewController.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/MyFavPicListViewController.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/MyFavPicViewController.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/Service.h"
#include "foundation/Json.h"
#include "kits/NotificationBar.h"
#include "services/FormDataRequest.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/testing/Driver.h"

namespace {

namespace t = ui::testing;
using shelltest::Shell;

// Counts the favourite requests that the server confirmed.
struct Confirmations : kit::FormDataRequestDelegate {
    // Successes and failures are counted apart, but a wait on their sum also ends when a request
    // fails, instead of running until it times out.
    int finished = 0, failed = 0;
    void requestFinished(kit::FormDataRequest&) override { ++finished; }
    void requestFailed(kit::FormDataRequest&) override { ++failed; }
};

struct FavouritePictures : ::testing::Test {
    hftest::StandIn standIn;
    std::unique_ptr<Shell> shell = std::make_unique<Shell>();
    std::shared_ptr<PicSourcesListViewController> page = std::make_shared<PicSourcesListViewController>();
    std::shared_ptr<ui::NavigationController> stack;

    void SetUp() override {
        // A failed ASSERT here makes the test framework skip the test's body but still run
        // TearDown, which therefore has to cope with an empty stack pointer.
        ASSERT_EQ(Shell::logInDemo("1850000001"), "");
        page->setBCheckShowAccount(false);
        stack = std::make_shared<ui::NavigationController>(page);
        shell->window->setRootViewController(stack);
        t::settle();
    }
    void TearDown() override {
        stack.reset();
        page.reset();
        shell.reset();
    }

    // The demo user's favourite pictures on the server, in its order.
    std::vector<std::string> serverFavourites() {
        // This asks the service directly for page 1 with up to 100 entries, so it does not depend
        // on the grid's pages of 20. The largest set used here, 25, fits in one answer.
        std::vector<std::string> pids;
        const ns::Value list = Service::getMyFavPicList_pageSize_ErrorMsg("1", "100", nullptr);
        for (const auto& key : list.keys()) pids.push_back(list[key]["pid"].stringValue());
        return pids;
    }
    // Takes the seeded favourites off and favourites the pictures 1..count instead.
    void favourite(int count) {
        // Sends a batch and waits until the finished and failed calls add up to the expected
        // number. With 0 expected the condition holds from the start. The ASSERTs leave only this
        // lambda, and the count at the end of favourite() checks the result once more.
        const auto confirmed = [](const std::function<void(const std::shared_ptr<Confirmations>&)>& send, int expected) {
            auto confirmations = std::make_shared<Confirmations>();
            send(confirmations);
            ASSERT_TRUE(t::waitFor([&] { return confirmations->finished + confirmations->failed == expected; }));
            ASSERT_EQ(confirmations->failed, 0);
        };
        const std::vector<std::string> seeded = serverFavourites();
        // All removals are answered before the first save is sent. Otherwise a seeded picture with
        // a number in 1..count could be taken off after it had been favourited.
        confirmed([&](const auto& to) { for (const auto& pid : seeded) Service::deleteFavPic_Tager(pid, to); },
                  static_cast<int>(seeded.size()));
        confirmed([&](const auto& to) { for (int pid = 1; pid <= count; ++pid) Service::saveFavPic_Tager(std::to_string(pid), to); },
                  count);
        ASSERT_EQ(serverFavourites().size(), static_cast<std::size_t>(count));
    }
    // No control opens the favourites: the page's operation does.
    std::shared_ptr<MyFavPicViewController> openFavourites() {
        // The result is null when the page did not open the grid, so callers check it. Otherwise
        // the first page has been waited for: the grid has its list and no fetch is running.
        page->myLibraryBtnPressed();
        t::advance(1);
        auto grid = std::dynamic_pointer_cast<MyFavPicViewController>(stack->topViewController());
        if (grid) t::waitFor([&] { return grid->images() && !grid->isFetching(); });
        t::advance(1);
        return grid;
    }
    std::vector<std::string> listed(MyFavPicViewController& grid) {
        std::vector<std::string> pids;
        // The third string of an entry is the picture's id, which makes this list comparable with
        // serverFavourites().
        for (const auto& entry : grid.images()->images_) pids.push_back(entry[2]);
        return pids;
    }
    std::shared_ptr<KTPhotoScrollViewController> openViewer(MyFavPicViewController& grid, int index) {
        // The index counts from 0 while the viewer's title counts from 1: index 0 of three
        // pictures reads "1 of 3".
        grid.didSelectThumbAtIndex(index);
        t::advance(1);
        return std::dynamic_pointer_cast<KTPhotoScrollViewController>(stack->topViewController());
    }
    // The notification bar's text once the request it reports has ended, as the window shows it.
    std::string noticeOutcome(const std::string& busy) {
        // The bar first shows the busy text, so the wait goes on until some bar has another,
        // non-empty title. A caller has to pass the exact busy text of its request, or that text
        // itself would be returned as the outcome.
        std::string title;
        t::waitFor([&] {
            for (auto* bar : t::findAll<kit::NotificationBar>(*shell->window))
                if (bar->title() != busy) title = bar->title();
            return !title.empty();
        });
        // A title that is set but not drawn gets a prefix, so the caller's comparison fails and
        // shows why.
        if (!t::isDrawn(*shell->window, title)) title = "(hidden) " + title;
        // Time passes before returning because an outcome still on show would be taken for that of
        // the next request when removals follow each other.
        t::advance(3);
        return title;
    }
    // Presses 取消收藏 and reads the notification bar once the request has ended.
    std::string unfavourite(KTPhotoScrollViewController& viewer) {
        // A missing button gives a text that no expectation matches, so the test fails with a
        // readable reason instead of using a null pointer.
        auto button = viewer.navigationItem().rightBarButtonItem();
        EXPECT_TRUE(button && button->title() == "取消收藏");
        if (!button) return "(no button)";
        // The viewer's bars may have faded by now, and the button must be on screen to be tapped.
        viewer.showChrome();
        EXPECT_TRUE(t::tap(*button->customView()));
        return noticeOutcome("正在取消收藏...");
    }
    void tapGetMore(MyFavPicViewController& grid) {
        // The long upward drag brings the button at the end of the grid into sight. Comparing what
        // took the tap with the button shows that nothing else lay over it.
        t::drag(grid.thumbsView(), 0, -2000, 4);
        t::advance(3);
        ASSERT_EQ(t::tap(*grid.getMoreButton()), grid.getMoreButton().get());
        ASSERT_TRUE(t::waitFor([&] { return !grid.isFetching(); }));
        t::advance(1);
    }
};

}  // namespace

TEST_F(FavouritePictures, TheFavouritePicturesListWhatTheUserFavourited) {
    favourite(3);
    auto grid = openFavourites();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(t::findByText(*shell->window, "我的图片库"));
    // The vectors are compared whole, so the order has to match the server's as well.
    EXPECT_EQ(listed(*grid), serverFavourites());
    EXPECT_EQ(grid->thumbsView().numberOfThumbs(), 3);
    EXPECT_FALSE(grid->getMoreButton()->superview()) << "a short page is the last";
    // The favourites' grid leaves the status bar as it is; the viewer gives it back as it found it.
    auto& app = ui::Application::shared();
    // Starting from Default makes both changes visible: to BlackTranslucent when the viewer opens,
    // and back when it closes.
    app.setStatusBarStyle(ui::StatusBarStyle::Default);
    auto viewer = openViewer(*grid, 0);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->title(), "1 of 3");
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::BlackTranslucent);
    viewer->cancelButtonClick();
    t::advance(1);
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::Default);
}

TEST_F(FavouritePictures, NoFavouritesSaySo) {
    favourite(0);
    auto grid = openFavourites();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->images()->numberOfPhotos(), 0);
    EXPECT_TRUE(t::findByText(*shell->window, "没有找到图片:("));
}

TEST_F(FavouritePictures, WithoutACurrentAccountTheFavouritesAskForOne) {
    // SetUp has logged in, so the current account is emptied again before the page is asked for
    // the favourites.
    OverallData::sharedOverallData()->setUsedUser({});
    page->myLibraryBtnPressed();
    t::settle();
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->message(), "没有绑定微博账号，请绑定微博账号后再使用!");
    EXPECT_FALSE(std::dynamic_pointer_cast<MyFavPicViewController>(stack->topViewController()));
}

TEST_F(FavouritePictures, SavePickFavouritesAServerPictureAndUnfavouritesAFavouriteOne) {
    favourite(0);
    auto source = std::make_shared<SDWebImageDataSource>();
    // This source is built by hand and belongs to no grid. The same savePickAtIndex call that adds
    // a favourite here removes one when made on the favourites grid's own source, further down.
    source->images_.push_back(pictureEntry("weibo/7.jpg", "7"));
    source->savePickAtIndex(0);
    EXPECT_EQ(noticeOutcome("正在收藏..."), "收藏成功");
    EXPECT_EQ(serverFavourites(), std::vector<std::string>{"7"});

    auto grid = openFavourites();
    ASSERT_TRUE(grid);
    ASSERT_EQ(listed(*grid), std::vector<std::string>{"7"});
    grid->images()->savePickAtIndex(0);
    EXPECT_EQ(noticeOutcome("正在取消收藏..."), "取消收藏成功") << "the favourites' own is their removal";
    EXPECT_TRUE(serverFavourites().empty());
    EXPECT_EQ(grid->images()->numberOfPhotos(), 0);
}

TEST_F(FavouritePictures, ARemovalTheServerRefusesKeepsThePicture) {
    favourite(2);
    auto grid = openFavourites();
    ASSERT_TRUE(grid);
    auto viewer = openViewer(*grid, 1);
    ASSERT_TRUE(viewer);
    // The refusal is in the body, while the HTTP status is still 200, so the status alone must not
    // count as success. It is scripted after the viewer has opened, so the requests before it get
    // their ordinary answers.
    standIn.script("product_api_host", R"({"method": "GET", "path": "/member.php", "status": 200,
                                          "body": "{\"error\": true, \"msg\": \"操作失败\"}"})");
    EXPECT_EQ(unfavourite(*viewer), "取消收藏失败");
    EXPECT_EQ(grid->images()->numberOfPhotos(), 2);
    EXPECT_EQ(viewer->photoCount(), 2);
    // The same picture stays on screen: opened at index 1, it is still the second of two.
    EXPECT_EQ(viewer->title(), "2 of 2");
    EXPECT_EQ(serverFavourites().size(), 2u);
}

TEST_F(FavouritePictures, AConfirmedRemovalTakesThePictureOutOfTheGridAndTheViewer) {
    favourite(3);
    auto grid = openFavourites();
    ASSERT_TRUE(grid);
    const std::vector<std::string> before = listed(*grid);
    auto viewer = openViewer(*grid, 2);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(unfavourite(*viewer), "取消收藏成功");
    // Index 2 was removed, so the first two ids remain in their old order.
    EXPECT_EQ(listed(*grid), std::vector<std::string>(before.begin(), before.begin() + 2));
    EXPECT_EQ(grid->thumbsView().numberOfThumbs(), 2);
    EXPECT_EQ(viewer->title(), "2 of 2") << "the last picture gone, the one before it shows";
    // The shown picture changed: the button removes again, now the picture on screen.
    EXPECT_EQ(unfavourite(*viewer), "取消收藏成功");
    // After the first removal the viewer stands on the second picture, so this one takes before[1]
    // and leaves before[0].
    EXPECT_EQ(listed(*grid), std::vector<std::string>{before[0]});
    EXPECT_EQ(serverFavourites(), std::vector<std::string>{before[0]});
    EXPECT_EQ(unfavourite(*viewer), "取消收藏成功");
    EXPECT_EQ(stack->topViewController(), grid) << "the viewer goes with its last picture";
    EXPECT_TRUE(serverFavourites().empty());
}

TEST_F(FavouritePictures, PagesOfTwentyMissNoFavouriteAfterRemovals) {
    favourite(25);
    auto grid = openFavourites();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->images()->numberOfPhotos(), 20);
    ASSERT_TRUE(grid->getMoreButton()->superview());
    auto viewer = openViewer(*grid, 0);
    ASSERT_TRUE(viewer);
    // Two removals leave 18 pictures in the grid and 23 on the server. The server's 19th and 20th
    // now belong to its first page of 20, so going straight on to page two would bring only the
    // 21st to 23rd and miss two.
    EXPECT_EQ(unfavourite(*viewer), "取消收藏成功");
    EXPECT_EQ(unfavourite(*viewer), "取消收藏成功");
    viewer->cancelButtonClick();
    t::advance(1);
    tapGetMore(*grid);
    tapGetMore(*grid);
    EXPECT_FALSE(grid->getMoreButton()->superview());
    const std::vector<std::string> shown = listed(*grid);
    // A set drops duplicates, so equal sizes prove that no picture is listed twice, which reading
    // a page again could cause.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size()) << "none twice";
    const std::vector<std::string> server = serverFavourites();
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), std::set<std::string>(server.begin(), server.end()));
    // 25 favourites less the two removed.
    EXPECT_EQ(shown.size(), 23u);
}
