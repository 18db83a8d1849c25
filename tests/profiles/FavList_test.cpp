// The favourites list as a person pages it against the stand-in: ten posts a page on Sina, twenty on Tencent with
// the last post as the anchor of the next page, the more row until a page comes back empty, an account without
// favourites, a failed page kept for another try, a post opening its detail page and the back item to the root.
#include <gtest/gtest.h>

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Share_View/FavListViewController.h"
#include "profiles/ProfileFixture.h"
#include "ui/BarButtonItem.h"

namespace t = ui::testing;
using namespace timelinetest;
using namespace profiletest;

namespace {

struct FavList : ::testing::TestWithParam<Service> {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::NavigationController> stack =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    std::shared_ptr<FavListViewController> list = std::make_shared<FavListViewController>();

    void SetUp() override {
        // Comes before useDemoAccount, so the account chosen next starts from cleared shared data.
        OverallData::ClearOverallData();
        useDemoAccount(GetParam());
        window->setRootViewController(stack);
    }
    void TearDown() override { OverallData::ClearOverallData(); }
    bool tencent() const { return GetParam() == Service::tencent; }
    std::vector<Query> asked() {
        return tencent() ? queriesTo(standIn, "tencent_api", "/api/fav/list_t")
                         : queriesTo(standIn, "sina_v2", "/2/favorites.json");
    }
    // The demo account keeps five favourites; twenty more of its home timeline's posts make 25.
    void favourTwentyMore() {
        // A failed ASSERT in this void helper leaves the helper, not the calling test.
        auto data = OverallData::sharedOverallData();
        int added = 0;
        if (tencent()) {
            // Asks for 70 posts to find 20 that can be added, since some creates may be refused
            // and do not count. Once added reaches 20, the condition stops before making further
            // requests.
            auto page = data->tencentWeibo_tools()->getHomeLine_pageTime_nReqNum(0, "0", 70);
            ASSERT_TRUE(page);
            for (const auto& item : *page)
                if (added < 20 && data->tencentWeibo_tools()->favoritesCreate(item->weiboid.value_or(""))) ++added;
        } else {
            for (const auto& post : data->sinaWeibo2_tools()->getFriendsTimeline_maxId_count_page(
                     WeiboClientBase::kNoBound, WeiboClientBase::kNoBound, 70, 1)) {
                // A post that is already a favourite is passed over: counting it would leave the
                // total below 25.
                if (added == 20 || post->favorited) continue;
                if (data->sinaWeibo2_tools()->favoritesCreate(post->aid)) ++added;
            }
        }
        ASSERT_EQ(added, 20);
    }
    void open() {
        stack->pushViewController(list, false);
        settle();
    }
    void settle() {
        // The load must end before the interface is left to settle, or the rows read afterwards
        // could still be the old ones.
        ASSERT_TRUE(t::waitFor([&] { return !list->isLoading(); }));
        t::settle();
    }
    void tapMore() {
        // The more row comes after the posts: with ten posts there are 11 rows and last is 10.
        // Without a more row this would tap a post, so callers check hasMoreRow() where that
        // matters.
        const int last = list->tableView().numberOfRowsInSection(0) - 1;
        // Brings the row on screen first, because its cell is fetched and tapped next.
        list->tableView().scrollToRowAtIndexPath({0, last}, ui::TableViewScrollPosition::Bottom, false);
        t::settle();
        auto cell = list->tableView().cellForRowAtIndexPath({0, last});
        ASSERT_TRUE(cell);
        t::tap(*cell);
        settle();
    }
};

TEST_P(FavList, PagesTwentyFiveFavouritesUntilAnEmptyPage) {
    favourTwentyMore();
    open();
    struct Step {
        std::size_t sina, tencent;
        bool more;
    };
    // Step 0 is the first load, and each later step is one tap. Sina grows 10, 20, 25 and then
    // gets an empty page. The short third page does not remove the more row; the empty fourth one
    // does.
    const Step steps[] = {{10, 20, true}, {20, 25, true}, {25, 25, true}, {25, 25, false}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        if (i > 0) {
            if (!list->hasMoreRow()) break;
            tapMore();
        }
        EXPECT_EQ(list->postCount(), tencent() ? steps[i].tencent : steps[i].sina) << i;
        // Tencent already has all 25 after one tap (20 + 5). One more tap brings the empty page,
        // the row goes, and the loop ends here.
        if (tencent() && i == 1) {
            EXPECT_TRUE(list->hasMoreRow());
            tapMore();
            EXPECT_EQ(list->postCount(), 25u);
            EXPECT_FALSE(list->hasMoreRow());
            break;
        }
        EXPECT_EQ(list->hasMoreRow(), steps[i].more) << i;
    }

    const auto requests = asked();
    if (tencent()) {
        // The first load and two taps.
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0].at("pageflag"), "0");
        EXPECT_EQ(requests[0].at("lastid"), "0");
        EXPECT_EQ(requests[1].at("pageflag"), "1");
        EXPECT_EQ(requests[1].at("reqnum"), "20");
        // The anchor is the twentieth post, index 19, which ended the first page. Later pages are
        // appended, so the index still points at it.
        EXPECT_EQ(requests[1].at("lastid"), std::to_string(list->postAt(19)->aid));
    } else {
        ASSERT_EQ(requests.size(), 4u);
        for (std::size_t i = 0; i < requests.size(); ++i) {
            // Sina pages count from 1, so request 0 asks for page 1 and the last, empty one is
            // page 4.
            EXPECT_EQ(requests[i].at("page"), std::to_string(i + 1));
            EXPECT_EQ(requests[i].at("count"), "10");
        }
    }
}

TEST_P(FavList, AFailedPageKeepsTheRowsAndAPostOpensItsDetailPage) {
    // This failure hits the first load, which has no earlier rows to keep, so the list stays
    // empty.
    standIn.script(tencent() ? "tencent_api_host" : "sina_v2_host",
                   ns::toJson(ns::Value::dictionary({{"path", tencent() ? "/api/fav/list_t" : "/2/favorites.json"},
                                                     {"status", 500},
                                                     {"body", "busy"}})));
    open();
    EXPECT_EQ(list->postCount(), 0u);
    stack->popViewController(false);
    // A new controller starts its own first load. The scripted reply has been used up by then, so
    // the five demo favourites arrive.
    list = std::make_shared<FavListViewController>();
    open();
    ASSERT_EQ(list->postCount(), 5u);
    if (!tencent()) {
        // Now the failure hits the second page: the five rows stay, and so does the more row for
        // another try.
        standIn.script("sina_v2_host", R"({"path": "/2/favorites.json", "status": 500, "body": "busy"})");
        tapMore();
        EXPECT_EQ(list->postCount(), 5u);
        EXPECT_TRUE(list->hasMoreRow());
    }

    const auto post = list->postAt(0);
    auto cell = list->tableView().cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::settle();
    // The top of the stack must be the detail screen; the cast gives null for another type.
    auto detail = std::dynamic_pointer_cast<DetialWeiboViewController>(stack->viewControllers().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->detailStatus()->aid, post->aid);
    // Its overlay lies over the stack until its comments came.
    ASSERT_TRUE(t::waitFor([&] { return !detail->isLoading(); }));
    t::advance(1.0);
    // Two pops, first the detail page and then the list, so the same list can be pushed again
    // below.
    stack->popViewController(false);
    stack->popViewController(false);
    t::settle();
    // Puts a plain screen between root and list. With the list directly on the root, going back
    // one level and going to the root would look the same.
    stack->pushViewController(std::make_shared<ui::ViewController>(), false);

    // Pushed deeper than one level, the back item still leaves to the root.
    stack->pushViewController(list, false);
    settle();
    auto back = list->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView());
    t::tap(*back->customView());
    t::advance(1.0);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

// Both services run every test above. The generator names the runs, and these names must be unique
// and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Services, FavList, ::testing::Values(Service::sinaV2, Service::tencent),
                         [](const auto& info) { return info.param == Service::tencent ? "Tencent" : "SinaV2"; });

}  // namespace
