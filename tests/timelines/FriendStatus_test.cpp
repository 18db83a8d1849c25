// One user's timeline against the stand-in: the newest posts, a pull for newer ones put in front, "更多" for
// older ones, a page that fails to load (the rows and "更多" stay for another try), the pull's header closing after
// three seconds, a deleted post's notice while a load runs, a post opening its detail page, for a Sina and a
// Tencent account.
#include <gtest/gtest.h>

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "foundation/NotificationCenter.h"
#include "timelines/TimelineFixture.h"
#include "ui/ActivityIndicatorView.h"

namespace t = ui::testing;
using namespace timelinetest;

namespace {

struct FriendTimeline : ::testing::TestWithParam<Service> {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<FriendStatusViewController> screen = std::make_shared<FriendStatusViewController>();

    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(GetParam());
        screen->setNsUid(tencent() ? "zhangwei88" : "1850000002");
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        // Showing the screen starts the first load. Waiting for it here means each test begins
        // with one request in the log, which is why the tests count from two.
        settle();
    }
    void TearDown() override { OverallData::ClearOverallData(); }
    bool tencent() const { return GetParam() == Service::tencent; }
    // Waits for the load first and for the interface after it, since the arriving posts change the
    // rows. A failed ASSERT leaves only this helper, not the calling test.
    void settle() {
        ASSERT_TRUE(t::waitFor([&] { return !screen->isLoading(); }));
        t::settle();
    }
    std::string path() const { return tencent() ? "/api/statuses/user_timeline" : "/2/statuses/user_timeline.json"; }
    std::string hostKey() const { return tencent() ? "tencent_api_host" : "sina_v2_host"; }
    std::vector<Query> asked() { return queriesTo(standIn, tencent() ? "tencent_api" : "sina_v2", path()); }
    int rows() { return screen->tableView().numberOfRowsInSection(0); }
    // "更多" takes a row of its own after the posts: 20 posts with it make 21 rows.
    bool hasMoreRow() { return rows() == static_cast<int>(screen->postCount()) + 1; }
    // Returns without waiting for the page, so a test can look at the screen while the load is
    // still running.
    void tapMore() {
        screen->tableView().scrollToRowAtIndexPath({0, rows() - 1}, ui::TableViewScrollPosition::Bottom, false);
        t::settle();
        ASSERT_TRUE(t::tapText("更多"));
    }
};

TEST_P(FriendTimeline, NewestPostsThenNewerInFrontThenOlderAfter) {
    ASSERT_EQ(screen->postCount(), 20u);
    for (std::size_t row = 0; row < screen->postCount(); ++row)
        EXPECT_EQ(screen->postAt(row)->user->screen_name.value_or(""), tencent() ? "张伟" : "张伟的日常");
    const auto first = screen->postAt(0);
    const auto last = screen->postAt(19);

    // The seeded world has nothing newer, so this load must leave the count at 20.
    screen->reloadTableViewDataSource();
    settle();
    EXPECT_EQ(screen->postCount(), 20u);

    const int lastRow = screen->tableView().numberOfRowsInSection(0) - 1;
    screen->tableView().scrollToRowAtIndexPath({0, lastRow}, ui::TableViewScrollPosition::Bottom, false);
    t::settle();
    ASSERT_TRUE(t::tapText("更多"));
    settle();
    EXPECT_EQ(screen->postCount(), 40u);

    auto requests = asked();
    ASSERT_EQ(requests.size(), 3u);
    // Tencent requests give their direction in pageflag: 0 for the newest page, 2 with the first
    // post's time for newer ones, 1 with the last post's time for older ones.
    if (tencent()) {
        EXPECT_EQ(requests[0]["pageflag"], "0");
        EXPECT_EQ(requests[1]["pageflag"], "2");
        EXPECT_EQ(requests[1]["pagetime"], first->created_at.value_or(""));
        EXPECT_EQ(requests[2]["pageflag"], "1");
        EXPECT_EQ(requests[2]["pagetime"], last->created_at.value_or(""));
    } else {
        EXPECT_FALSE(requests[0].contains("since_id"));
        EXPECT_EQ(requests[0]["count"], "20");
        EXPECT_EQ(requests[1]["since_id"], std::to_string(first->aid));
        // max_id includes the post it names, so one less is asked for; otherwise the last post
        // would come twice. After a last post 500, the request says 499.
        EXPECT_EQ(requests[2]["max_id"], std::to_string(last->aid - 1));
    }

    // lastRow was taken with 20 posts, so it is 20, and row 19 is the last post of the first page.
    auto cell = screen->tableView().cellForRowAtIndexPath({0, lastRow - 1});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<DetialWeiboViewController>(screen->navigationController()->viewControllers().back()));
}

TEST_P(FriendTimeline, AFailedPageKeepsTheRowsForAnotherTryAndThePullsHeaderClosesAfterThreeSeconds) {
    const auto first = screen->postAt(0)->aid;
    // The hold keeps the failing answer back until release(), which gives the test time to see the
    // spinner turning.
    standIn.script(hostKey(), ns::toJson(ns::Value::dictionary(
                                  {{"path", path()}, {"status", 500}, {"body", "busy"}, {"hold", true}})));
    tapMore();
    // A held request is already in the log, so the count reaches two while the screen still waits
    // for its answer.
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 2; }));
    EXPECT_TRUE(screen->spinner->isAnimating()) << "the page is still on its way";
    standIn.release();
    settle();
    EXPECT_EQ(screen->postCount(), 20u);
    EXPECT_EQ(screen->postAt(0)->aid, first);
    EXPECT_TRUE(hasMoreRow());
    EXPECT_FALSE(screen->spinner->isAnimating());
    // The scripted failure met only the first try; this one gets the page.
    tapMore();
    settle();
    EXPECT_EQ(screen->postCount(), 40u);
    auto requests = asked();
    ASSERT_EQ(requests.size(), 3u);
    // The list mixes the parameters of both services; whichever of them apply, the second try must
    // repeat the first.
    for (const char* key : {"max_id", "count", "pageflag", "pagetime", "lastid", "reqnum"})
        EXPECT_EQ(requests[2][key], requests[1][key]) << key << ": the failed page is asked again";

    // The pull has to begin at the top of the list. The finger's place is converted from the table
    // to the window, where touches are given.
    screen->tableView().setContentOffset({0, 0}, false);
    const gfx::Point finger = screen->tableView().convertPoint({160, 100}, nullptr);
    window->touchDown(0, finger);
    window->touchMove(0, {finger.x, finger.y + 200});
    t::snapshot(*window, "friend-timeline-pulled");
    window->touchUp(0, {finger.x, finger.y + 200});
    t::settle();
    EXPECT_EQ(screen->_refreshHeaderView->state(), EGOPullRefreshState::Loading);
    settle();
    EXPECT_EQ(asked().size(), 4u);
    EXPECT_EQ(screen->postCount(), 40u);
    // The load is over, but the header stays open until its own time has passed.
    EXPECT_TRUE(screen->_reloading);
    // The run loop keeps virtual time, so these seconds pass without a real wait.
    t::advance(RefreshListSupport::kRefreshSeconds);
    EXPECT_FALSE(screen->_reloading);
    EXPECT_EQ(screen->_refreshHeaderView->state(), EGOPullRefreshState::Normal);
    EXPECT_EQ(screen->tableView().contentInset().top, 0);
}

TEST_P(FriendTimeline, ADeletedPostsNoticeWhileALoadRunsLoadsTheListAgain) {
    standIn.script(hostKey(), ns::toJson(ns::Value::dictionary({{"path", path()}, {"hold", true}})));
    tapMore();
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 2; }));
    // Posted while the older page is held: the screen must ask again at once, without waiting for
    // that answer.
    ns::NotificationCenter::defaultCenter().post("deleteDone");
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 3; }));
    // The older page, dropped, comes back after the list was loaded again.
    settle();
    standIn.release();
    // The late answer has to be fully handled before the count is read. Had it been added to the
    // list, there would be 40 posts.
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(screen->postCount(), 20u);
    EXPECT_TRUE(hasMoreRow());
    // The third request must ask for the newest page, not for posts newer than those shown.
    if (tencent())
        EXPECT_EQ(asked()[2]["pageflag"], "0");
    else
        EXPECT_FALSE(asked()[2].contains("since_id"));
}

TEST_P(FriendTimeline, LetGoWhileCoveredItKeepsItsPostsHearsOfADeletionAndStillPulls) {
    coverAndLetGo(*screen);
    ASSERT_FALSE(screen->isViewLoaded());
    // The screen has no view now, yet it must still load the list again, which makes the second
    // request.
    ns::NotificationCenter::defaultCenter().post("deleteDone");
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 2 && !screen->isLoading(); }));
    uncover(*screen);
    EXPECT_EQ(screen->postCount(), 20u);
    EXPECT_TRUE(hasMoreRow());
    EXPECT_EQ(asked().size(), 2u) << "the posts it has are shown without asking again";
    pullToRefresh(*window, screen->tableView());
    settle();
    EXPECT_EQ(asked().size(), 3u);
    // Lets the header's time run out before the test ends.
    t::advance(RefreshListSupport::kRefreshSeconds);
}

// The last argument names the runs, as in Services/FriendTimeline.<test>/Tencent; such names must
// be unique and without punctuation.
INSTANTIATE_TEST_SUITE_P(Services, FriendTimeline, ::testing::Values(Service::sinaV2, Service::tencent),
                         [](const auto& info) { return info.param == Service::tencent ? "Tencent" : "SinaV2"; });

}  // namespace
