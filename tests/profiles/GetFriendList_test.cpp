// Following and follower lists as a person pages them against the stand-in: twenty users a page with the more row
// while the service has more, a failed page kept for another try, an empty list without rows, and a user row
// opening that user's profile.
#include <gtest/gtest.h>

#include <string>

#include "Share_View/GetFriendListViewController.h"
#include "foundation/Json.h"
#include "profiles/ProfileFixture.h"

namespace t = ui::testing;
using namespace timelinetest;
using namespace profiletest;

namespace {

// A canned page of `count` users numbered from `first`, as the service's reply.
std::string tencentPage(int first, int count) {
    ns::Value users = ns::Value::array();
    for (int i = first; i < first + count; ++i)
        users.append(ns::Value::dictionary(
            {{"name", "fan" + std::to_string(i)}, {"nick", "粉丝" + std::to_string(i)}, {"head", ""}, {"isvip", 0}}));
    // hasnext runs against its name: 0 means more pages follow and 1 means the end. A full page of
    // 20 gives 0; a page of 5, or an empty one, gives 1.
    return ns::toJson(ns::Value::dictionary(
        {{"ret", 0}, {"data", ns::Value::dictionary({{"info", users}, {"hasnext", count < 20 ? 1 : 0}})}}));
}

std::string sinaPage(int first, int count, int nextCursor) {
    // The next cursor is passed apart from the count, so a short page can still lead on. A cursor
    // of 0 ends the list.
    ns::Value users = ns::Value::array();
    for (int i = first; i < first + count; ++i)
        users.append(ns::Value::dictionary({{"id", 1860000000 + i},
                                            {"screen_name", "粉丝" + std::to_string(i)},
                                            {"profile_image_url", ""},
                                            {"verified", false}}));
    return ns::toJson(ns::Value::dictionary({{"users", users}, {"next_cursor", nextCursor}, {"previous_cursor", 0}}));
}

std::string rule(const std::string& path, const std::string& body, int status = 200) {
    // The body is itself JSON text and goes in as a string, so toJson escapes it. Callers join
    // several rules with commas inside brackets to script a sequence.
    return ns::toJson(ns::Value::dictionary({{"path", path}, {"status", status}, {"body", body}}));
}

struct FriendList : ::testing::TestWithParam<Service> {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::NavigationController> stack =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    std::shared_ptr<GetFriendListViewController> list = std::make_shared<GetFriendListViewController>();

    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(GetParam());
        window->setRootViewController(stack);
        // Tencent looks the user up by name and carries "0" as the uid; Sina looks up by uid. The
        // query checks below follow the same split.
        list->setUserName(tencent() ? "zhangwei88" : "张伟的日常");
        list->setNsUid(tencent() ? "0" : "1850000002");
        list->setTitleStr("粉丝");
        // Chooses the direction: true asks for followers, the path in path(), and false for the
        // users followed.
        list->setGetFollower(true);
    }
    void TearDown() override { OverallData::ClearOverallData(); }
    bool tencent() const { return GetParam() == Service::tencent; }
    std::string hostKey() const { return tencent() ? "tencent_api_host" : "sina_v2_host"; }
    std::string path() const { return tencent() ? "/api/friends/user_fanslist" : "/2/friendships/followers.json"; }
    std::vector<Query> asked() { return queriesTo(standIn, tencent() ? "tencent_api" : "sina_v2", path()); }

    void open() {
        stack->pushViewController(list, false);
        settle();
    }
    void settle() {
        ASSERT_TRUE(t::waitFor([&] { return !list->isLoading(); }));
        t::settle();
    }
    void tapMore() {
        const int last = list->tableView().numberOfRowsInSection(0) - 1;
        // The label is searched for on screen, so the last row has to be scrolled into view before
        // the tap.
        list->tableView().scrollToRowAtIndexPath({0, last}, ui::TableViewScrollPosition::Bottom, false);
        t::settle();
        ASSERT_TRUE(t::tapText("更多"));
        settle();
    }
};

TEST_P(FriendList, PagesUntilTheServiceHasNoMoreAndAFailedPageIsKeptForAnotherTry) {
    // The replies are used in order, one for each request: a full page, a failure, then two more
    // pages. For Tencent this gives 20, 20, 40, 45 users, for Sina 20, 20, 32, 37.
    if (tencent())
        standIn.script(hostKey(), "[" + rule(path(), tencentPage(0, 20)) + "," + rule(path(), "busy", 500) + "," +
                                      rule(path(), tencentPage(20, 20)) + "," + rule(path(), tencentPage(40, 5)) + "]");
    else
        standIn.script(hostKey(), "[" + rule(path(), sinaPage(0, 20, 20)) + "," + rule(path(), "busy", 500) + "," +
                                      rule(path(), sinaPage(20, 12, 40)) + "," + rule(path(), sinaPage(40, 5, 0)) + "]");
    open();
    EXPECT_EQ(list->users().size(), 20u);
    EXPECT_TRUE(list->hasMoreRow());
    EXPECT_TRUE(t::findByText(*window, "粉丝"));
    EXPECT_TRUE(t::findByText(*window, "粉丝0"));

    tapMore();  // the failed page
    // The failure adds nothing and removes nothing, and the more row stays so that the same page
    // can be asked for again.
    EXPECT_EQ(list->users().size(), 20u);
    EXPECT_TRUE(list->hasMoreRow());
    tapMore();
    EXPECT_EQ(list->users().size(), tencent() ? 40u : 32u);
    EXPECT_TRUE(list->hasMoreRow());  // a short Sina page with a further cursor goes on
    tapMore();
    EXPECT_EQ(list->users().size(), tencent() ? 45u : 37u);
    EXPECT_FALSE(list->hasMoreRow());
    // The last page starts at 40 and holds five users, so it ends at 44 on both services. Sina has
    // just 37 users because its middle page stops at 31. The name is read as "nick" on both,
    // although Sina sends "screen_name".
    EXPECT_EQ(list->users().back()["nick"].stringValue(), "粉丝44");

    const auto requests = asked();
    // The first load and three taps. The failed request counts too, which is why start 20 is
    // expected twice: the retry must not move on.
    ASSERT_EQ(requests.size(), 4u);
    const char* key = tencent() ? "startindex" : "cursor";
    // Tencent pages start at 20·k; Sina pages at the cursor the last good page gave.
    const std::vector<std::string> expected{"0", "20", "20", "40"};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].at(key), expected[i]) << i;
        EXPECT_EQ(requests[i].at(tencent() ? "reqnum" : "count"), "20");
        EXPECT_EQ(requests[i].at(tencent() ? "name" : "uid"), tencent() ? "zhangwei88" : "1850000002");
    }
}

TEST_P(FriendList, AnEmptyListShowsNoRowsAndAFollowedUserOpensTheProfile) {
    // Zero users come with an end mark on both services, so neither posts nor a more row may be
    // shown.
    standIn.script(hostKey(), rule(path(), tencent() ? tencentPage(0, 0) : sinaPage(0, 0, 0)));
    open();
    EXPECT_EQ(list->tableView().numberOfRowsInSection(0), 0);
    stack->popViewController(false);
    t::settle();

    // The users the other demo user follows, as the demo world has them.
    list = std::make_shared<GetFriendListViewController>();
    // Called by hand to prepare the new controller, so it has to follow the replacement of list.
    // It sets the follower title and direction again, which the next two lines then change.
    SetUp();
    list->setTitleStr("关注");
    list->setGetFollower(false);
    open();
    EXPECT_TRUE(t::findByText(*window, "关注"));
    const auto asked = tencent() ? queriesTo(standIn, "tencent_api", "/api/friends/user_idollist")
                                 : queriesTo(standIn, "sina_v2", "/2/friendships/friends.json");
    // The direction has its own path, so the earlier empty follower page is not counted here.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].at(tencent() ? "name" : "uid"), tencent() ? "zhangwei88" : "1850000002");
    ASSERT_FALSE(list->users().empty());
    EXPECT_FALSE(list->hasMoreRow());
    // Held in a local, so it can be compared after the tap has opened another screen.
    const ns::Value first = list->users().front();
    auto cell = list->tableView().cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    auto profile = std::dynamic_pointer_cast<ShowUserViewController>(stack->viewControllers().back());
    ASSERT_TRUE(profile);
    // The profile is opened with the key the service looks users up by: the name on Tencent, the
    // uid on Sina.
    EXPECT_EQ(profile->tUserName(), first[tencent() ? "name" : "uid"].stringValue());
    // The name label is read after the profile has loaded, not straight after the push.
    ASSERT_TRUE(waitForProfile(*profile));
    EXPECT_EQ(profile->labelScreenNameString->text(), first["nick"].stringValue());
}

TEST_P(FriendList, APageThatArrivesAfterTheAccountChangedIsDropped) {
    standIn.script(hostKey(), ns::toJson(ns::Value::dictionary({{"path", path()}, {"hold", true}})));
    // Pushes directly instead of calling open(), whose settle() would wait for a load that cannot
    // end while the reply is held.
    stack->pushViewController(list, false);
    // The page is held at the stand-in while the account changes.
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 1; }));
    useDemoAccount(GetParam(), true);
    standIn.release();
    // Lets the released page be worked through first. Otherwise the list could be empty merely
    // because the page had not arrived yet.
    ASSERT_TRUE(t::waitForWorkers());
    settle();
    EXPECT_TRUE(list->users().empty());
    // Dropping the page must still finish the load: no rows, no more row, and no progress overlay
    // left over the screen.
    EXPECT_FALSE(list->hasMoreRow());
    EXPECT_FALSE(list->HUD->isShowing());
}

INSTANTIATE_TEST_SUITE_P(Services, FriendList, ::testing::Values(Service::sinaV2, Service::tencent),
                         [](const auto& info) { return info.param == Service::tencent ? "Tencent" : "SinaV2"; });

}  // namespace
