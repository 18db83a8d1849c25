// One user's timeline against the stand-in: the newest posts, a pull for newer ones put in front, "更多" for
// older ones, a post opening its detail page, for a Sina and a Tencent account.
#include <gtest/gtest.h>

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "timelines/TimelineFixture.h"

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
        settle();
    }
    void TearDown() override { OverallData::ClearOverallData(); }
    bool tencent() const { return GetParam() == Service::tencent; }
    void settle() {
        ASSERT_TRUE(t::waitFor([&] { return !screen->isLoading(); }));
        t::settle();
    }
    std::vector<Query> asked() {
        return tencent() ? queriesTo(standIn, "tencent_api", "/api/statuses/user_timeline")
                         : queriesTo(standIn, "sina_v2", "/2/statuses/user_timeline.json");
    }
};

TEST_P(FriendTimeline, NewestPostsThenNewerInFrontThenOlderAfter) {
    ASSERT_EQ(screen->postCount(), 20u);
    for (std::size_t row = 0; row < screen->postCount(); ++row)
        EXPECT_EQ(screen->postAt(row)->user->screen_name.value_or(""), tencent() ? "张伟" : "张伟的日常");
    const auto first = screen->postAt(0);
    const auto last = screen->postAt(19);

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
        EXPECT_EQ(requests[2]["max_id"], std::to_string(last->aid - 1));
    }

    auto cell = screen->tableView().cellForRowAtIndexPath({0, lastRow - 1});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<DetialWeiboViewController>(screen->navigationController()->viewControllers().back()));
}

INSTANTIATE_TEST_SUITE_P(Services, FriendTimeline, ::testing::Values(Service::sinaV2, Service::tencent),
                         [](const auto& info) { return info.param == Service::tencent ? "Tencent" : "SinaV2"; });

}  // namespace
