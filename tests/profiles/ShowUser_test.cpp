// Another user's profile as a person uses it against the stand-in: opened from a post's author on its detail page,
// the header, rows and figures, following and unfollowing with the button's three pictures, a refused follow, the
// own profile without the button, the figures opening the lists and the user's posts, the mention button's
// composer, and a profile whose user comes while its view is let go in another tab.
#include <gtest/gtest.h>

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboSentViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "Classes/Menu/Myweibo/Privateletter/PrivateletterDetialViewController.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/GetFriendListViewController.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "foundation/Json.h"
#include "graphics/NamedImages.h"
#include "profiles/ProfileFixture.h"
#include "ui/Button.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/TabBarController.h"
#include "ui/TextView.h"

namespace t = ui::testing;
using namespace timelinetest;
using namespace profiletest;

namespace {

struct Profile : ::testing::TestWithParam<Service> {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::NavigationController> stack =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());

    // The account data is shared by the whole process, so it is cleared before the demo account is
    // set and again in TearDown. Otherwise one test's account would reach into the next.
    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(GetParam());
        window->setRootViewController(stack);
        t::settle();
    }
    void TearDown() override { OverallData::ClearOverallData(); }
    bool tencent() const { return GetParam() == Service::tencent; }
    // The text a profile is opened by: an account name for Tencent, the numeric id written as text
    // for Sina.
    std::string otherUser() const { return tencent() ? "zhangwei88" : "1850000002"; }
    std::string ownUser() const { return tencent() ? "linxiaoyu" : "1850000001"; }

    // Gives null when the top screen is of another class, so callers assert the result before they
    // use it.
    std::shared_ptr<ShowUserViewController> shownProfile() {
        return std::dynamic_pointer_cast<ShowUserViewController>(stack->viewControllers().back());
    }
    // A profile pushed by its user name alone, as the lists open it.
    std::shared_ptr<ShowUserViewController> openByName(const std::string& name) {
        // The profile stays on the stack, so a test that needs the screen below pops it itself.
        // The wait is an EXPECT because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        auto profile = std::make_shared<ShowUserViewController>();
        profile->setTUserName(name);
        stack->pushViewController(profile, false);
        EXPECT_TRUE(waitForProfile(*profile));
        return profile;
    }
    // Finds which of the three pictures the button shows in its normal state: add for a user not
    // followed, del for a one-way follow, eachadd for a mutual one. "none" stands for any other
    // picture, so a mismatch reads clearly in the failure text.
    std::string followPicture(ShowUserViewController& profile) {
        for (const char* name : {"mwb_add.png", "mwb_del.png", "mwb_eachadd.png"})
            if (profile.addButton->imageForState(ui::ControlStateNormal) == gfx::imageNamed(name)) return name;
        return "none";
    }
    // Taps and waits until the request is over, so callers see the settled picture. A test that
    // wants to see the panel during the request taps the button itself.
    void tapFollow(ShowUserViewController& profile) {
        t::tap(*profile.addButton);
        ASSERT_TRUE(waitForProfile(profile));
    }
    // Adds follows and unfollows together over the whole log. An unfollow and a follow give 2, and
    // a request sent twice would show as 3.
    std::size_t followRequests() {
        return tencent() ? queriesTo(standIn, "tencent_api", "/api/friends/add").size() +
                               queriesTo(standIn, "tencent_api", "/api/friends/del").size()
                         : queriesTo(standIn, "sina_v2", "/2/friendships/create.json").size() +
                               queriesTo(standIn, "sina_v2", "/2/friendships/destroy.json").size();
    }
};

TEST_P(Profile, OpensFromThePostsAuthorAndFollowsAndUnfollows) {
    auto detail = std::make_shared<DetialWeiboViewController>();
    // The post is null when the author's page comes back empty, which the next line turns into a
    // clear failure.
    detail->setDetailStatus(otherUsersPost(GetParam()));
    ASSERT_TRUE(detail->detailStatus());
    stack->pushViewController(detail, false);
    ASSERT_TRUE(t::waitFor([&] { return !detail->isLoading(); }));
    t::settle();
    auto statusRow = detail->detialTableview->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(statusRow);
    // Converting to a null view gives window coordinates, which tapAt needs. The tap goes through
    // the window at the author's place in the first row, as a finger would, and does not call the
    // page directly.
    t::tapAt(*window, statusRow->convertPoint({160, 30}, nullptr));
    auto profile = shownProfile();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(waitForProfile(*profile));

    // A Sina author comes with the post; a Tencent one is asked for by name.
    EXPECT_EQ(queriesTo(standIn, "sina_v2", "/2/users/show.json").size(), 0u);
    const auto asked = queriesTo(standIn, "tencent_api", "/api/user/other_info");
    // This is an ASSERT because the first entry is read right after it.
    ASSERT_EQ(asked.size(), tencent() ? 1u : 0u);
    if (tencent()) {
        EXPECT_EQ(asked[0].at("name"), "zhangwei88");
    }

    EXPECT_EQ(profile->labelScreenNameString->text(), tencent() ? "张伟" : "张伟的日常");
    for (const char* text : {"  个人简介:", "所在地:", tencent() ? "上海" : "上海 浦东新区"})
        EXPECT_TRUE(t::findByText(*window, text)) << text;
    EXPECT_EQ(profile->sexView->image(), gfx::imageNamed("mwb_sex_m.png"));
    // Private letters can be opened from a Tencent profile but not from a Sina one, so the
    // conversation steps below run for one service.
    EXPECT_EQ(profile->privateButton->isEnabled(), tencent());
    if (tencent()) {
        t::tap(*profile->privateButton);
        t::advance(1.0);
        auto conversation = std::dynamic_pointer_cast<PrivateletterDetialViewController>(stack->viewControllers().back());
        ASSERT_TRUE(conversation);
        // The profile hands over no letters: the conversation starts empty and asks for none, titled with the nick.
        EXPECT_EQ(conversation->letterCount(), 0u);
        EXPECT_EQ(conversation->privateDetailTable->numberOfRowsInSection(0), 0);
        for (const char* list : {"/api/private/recv", "/api/private/send"})
            EXPECT_TRUE(queriesTo(standIn, "tencent_api", list).empty()) << list;
        auto title = std::dynamic_pointer_cast<TitleViewLabel>(conversation->navigationItem().titleView());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "张伟");
        // The conversation has to go before the follow steps, which tap the button of the profile
        // under it.
        stack->popViewController(false);
        t::settle();
    }

    // Each demo user follows the other: the button offers to end a mutual follow, then to follow again.
    EXPECT_EQ(followPicture(*profile), "mwb_eachadd.png");
    // The follow is mutual at first, so this first tap is an unfollow and the second one below a
    // follow.
    tapFollow(*profile);
    EXPECT_EQ(followPicture(*profile), "mwb_add.png");
    EXPECT_FALSE(profile->HUD->isShowing());
    // A second profile of the same user fetches its state anew, so this checks what the service
    // stored and not merely what the first screen shows. It is popped again so that the next tap
    // reaches the first profile.
    EXPECT_FALSE(openByName(otherUser())->following());
    stack->popViewController(false);
    tapFollow(*profile);
    EXPECT_EQ(followPicture(*profile), "mwb_eachadd.png");
    EXPECT_TRUE(openByName(otherUser())->following());
    // Two taps make two requests; opening the extra profiles adds none.
    EXPECT_EQ(followRequests(), 2u);
}

TEST_P(Profile, TheMentionButtonOpensAComposerWritingToTheUserThatPostsAtOnce) {
    auto profile = openByName(otherUser());
    // The name is read from the loaded profile, so the same expectations serve both services
    // although their names for this user differ.
    const std::string name = profile->userInfoDic()["name"].stringValue();
    ASSERT_FALSE(name.empty());
    auto* mention = t::findByImage(*profile->view(), gfx::imageNamed("mwb_atta.png"));
    ASSERT_TRUE(mention);
    t::tap(*mention);
    t::advance(1.0);
    // The composer comes up in its own navigation controller, presented over the stack and not
    // pushed on it. That is why it is looked for as the presented screen and then as the top of
    // that controller.
    auto sheet = std::dynamic_pointer_cast<ui::NavigationController>(stack->presentedViewController());
    ASSERT_TRUE(sheet);
    auto composer = std::dynamic_pointer_cast<DetialWeiboSentViewController>(sheet->topViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->textView()->text(), "@" + name);

    composer->textView()->setText("@" + name + " 周末见");
    t::tap(*composer->navigationItem().rightBarButtonItem()->customView());
    ASSERT_TRUE(t::waitFor([] { return !t::visibleAlerts().empty(); }));
    EXPECT_EQ(t::visibleAlerts().back()->message(), "发送成功！");
    t::pressAlertButton("确定");
    // The alert is answered first, then the composer must come to rest before the log is read.
    ASSERT_TRUE(t::waitFor([&] { return !composer->isSending(); }));
    const auto posts = tencent() ? queriesTo(standIn, "tencent_api", "/api/t/add")
                                 : queriesTo(standIn, "sina_v2", "/2/statuses/update.json");
    // Exactly one post may go out. The two services carry the text in differently named fields.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].at(tencent() ? "content" : "status"), "@" + name + " 周末见");
}

TEST_P(Profile, AUserWhoDoesNotFollowBackGetsTheUnfollowPicture) {
    // The true argument makes the other demo user the current account. That user unfollows the own
    // one here, which turns the mutual follow into a one-way one.
    useDemoAccount(GetParam(), true);
    auto mine = openByName(ownUser());
    tapFollow(*mine);
    EXPECT_EQ(followPicture(*mine), "mwb_add.png");

    // The account is switched back before the profile is opened, so the two follow flags are
    // fetched from the own user's side: following, but not followed back.
    useDemoAccount(GetParam());
    auto theirs = openByName(otherUser());
    EXPECT_TRUE(theirs->following());
    EXPECT_FALSE(theirs->followme());
    EXPECT_EQ(followPicture(*theirs), "mwb_del.png");
}

TEST_P(Profile, TheOwnProfileHasNoFollowButtonAndItsFiguresOpenTheLists) {
    auto profile = openByName(ownUser());
    // Existence is checked apart from being hidden: the button is built for the own profile too
    // and is then hidden.
    ASSERT_TRUE(profile->addButton);
    EXPECT_TRUE(profile->addButton->isHidden());
    ASSERT_TRUE(profile->quadrantControl);

    // The panel has four fields. The left column holds the follows above and the followers below;
    // the right one holds the user's posts above and, below, a field that opens nothing.
    struct Case {
        gfx::Point at;  // in the panel
        const char* title;
        bool followers;
    };
    for (const Case c : {Case{{40, 20}, "关注", false}, Case{{40, 70}, "粉丝", true}}) {
        t::tapAt(*window, profile->quadrantControl->convertPoint(c.at, nullptr));
        auto list = std::dynamic_pointer_cast<GetFriendListViewController>(stack->viewControllers().back());
        ASSERT_TRUE(list) << c.title;
        EXPECT_EQ(list->titleStr(), c.title);
        EXPECT_EQ(list->getFollower(), c.followers);
        EXPECT_EQ(list->userName(), tencent() ? "linxiaoyu" : "林小雨");
        // For Tencent the list is given the account name with "0" as its id; for Sina it gets the
        // screen name and the real id.
        EXPECT_EQ(list->nsUid(), tencent() ? "0" : "1850000001");
        ASSERT_TRUE(t::waitFor([&] { return !list->isLoading(); }));
        // Popping brings the profile back, so the next point is tapped on its panel and not on the
        // list.
        stack->popViewController(false);
        t::settle();
    }
    t::tapAt(*window, profile->quadrantControl->convertPoint({250, 20}, nullptr));
    auto posts = std::dynamic_pointer_cast<FriendStatusViewController>(stack->viewControllers().back());
    ASSERT_TRUE(posts);
    EXPECT_EQ(posts->nsUid(), ownUser());
    ASSERT_TRUE(t::waitFor([&] { return !posts->isLoading(); }));
    stack->popViewController(false);
    t::settle();

    // With the earlier screens popped, the stack holds the plain root and the profile, so the
    // depth is 2. It must still be 2 after the tap on the field that opens nothing.
    const std::size_t depth = stack->viewControllers().size();
    t::tapAt(*window, profile->quadrantControl->convertPoint({250, 70}, nullptr));
    EXPECT_EQ(stack->viewControllers().size(), depth);
}

// Tencent refuses with a code: the panel says so for two seconds. A Sina refusal is an error reply, which the
// client raises: the panel hides at once. Either way the picture stays and the next tap tries again.
TEST_P(Profile, ARefusedFollowKeepsThePictureAndTheNextTapTriesAgain) {
    auto profile = openByName(otherUser());
    // The follow starts out mutual, so the first tap sends an unfollow, and the refusal is
    // scripted for that path. Tencent's refusal arrives with status 200 and a nonzero ret in the
    // body, Sina's with status 400.
    if (tencent())
        standIn.script("tencent_api_host",
                       R"({"path": "/api/friends/del", "status": 200, "body": "{\"ret\": 1, \"errcode\": 5, \"msg\": \"busy\"}"})");
    else
        standIn.script("sina_v2_host",
                       R"({"path": "/2/friendships/destroy.json", "status": 400, "body": "{\"error_code\": 20003, \"error\": \"busy\"}"})");
    tapFollow(*profile);
    EXPECT_EQ(followPicture(*profile), "mwb_eachadd.png");
    // The request is already over here, so a panel still showing is the failure message and not
    // the progress one.
    EXPECT_EQ(profile->HUD->isShowing(), tencent());
    if (tencent()) {
        EXPECT_EQ(profile->HUD->labelText(), "操作失败:(");
        EXPECT_EQ(profile->HUD->detailsLabelText(), "请稍后再试");
        // Just past the two seconds, so the panel must have gone by its own timer.
        t::advance(2.1);
        EXPECT_FALSE(profile->HUD->isShowing());
    }

    // Tapped without tapFollow, since its wait would run past the progress texts checked next. The
    // scripted refusal was for one request, so this unfollow goes through.
    t::tap(*profile->addButton);
    EXPECT_EQ(profile->HUD->labelText(), "正在操作");
    EXPECT_EQ(profile->HUD->detailsLabelText(), "请稍后...");
    ASSERT_TRUE(waitForProfile(*profile));
    EXPECT_EQ(followPicture(*profile), "mwb_add.png");
}

TEST_P(Profile, AnUnknownUserOrOneFetchedForTheEarlierAccountLeavesTheScreenEmpty) {
    // Sina users are opened by a numeric id, so text that is no number stands for an unknown user
    // there. In both cases the table is not built, as no user came to fill it.
    auto profile = openByName(tencent() ? "nobody-here" : "not a number");
    EXPECT_FALSE(profile->table_list);
    EXPECT_FALSE(profile->HUD->isShowing());
    stack->popViewController(false);
    t::settle();

    // The profile is held at the stand-in while the account changes: its follow state would be the earlier one's.
    const std::string path = tencent() ? "/api/user/other_info" : "/2/users/show.json";
    const auto asked = [&] { return queriesTo(standIn, tencent() ? "tencent_api" : "sina_v2", path).size(); };
    // The unknown user above may already have left a request in the log, so the held one is
    // recognised by the count going up by one.
    const std::size_t before = asked();
    standIn.script(tencent() ? "tencent_api_host" : "sina_v2_host",
                   ns::toJson(ns::Value::dictionary({{"path", path}, {"hold", true}})));
    profile = std::make_shared<ShowUserViewController>();
    profile->setTUserName(otherUser());
    stack->pushViewController(profile, false);
    ASSERT_TRUE(t::waitFor([&] { return asked() == before + 1; }));
    useDemoAccount(GetParam(), true);
    standIn.release();
    // Waiting for the workers as well gives the late reply the chance to arrive before the screen
    // is checked for being empty.
    ASSERT_TRUE(t::waitForWorkers());
    ASSERT_TRUE(waitForProfile(*profile));
    EXPECT_FALSE(profile->table_list);
    EXPECT_FALSE(profile->HUD->isShowing());
}

TEST_P(Profile, AProfileLetGoInAnotherTabWhileItsUserIsFetchedShowsTheUserWhenBack) {
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({stack, std::make_shared<ui::ViewController>()});
    // The tab bar takes the window over from the bare stack set in SetUp, so that the profile can
    // be covered by another tab.
    window->setRootViewController(tabs);
    t::settle();
    const std::string path = tencent() ? "/api/user/other_info" : "/2/users/show.json";
    standIn.script(tencent() ? "tencent_api_host" : "sina_v2_host",
                   ns::toJson(ns::Value::dictionary({{"path", path}, {"hold", true}})));
    auto profile = std::make_shared<ShowUserViewController>();
    profile->setTUserName(otherUser());
    stack->pushViewController(profile, false);
    ASSERT_TRUE(t::waitFor([&] { return !queriesTo(standIn, tencent() ? "tencent_api" : "sina_v2", path).empty(); }));
    // The tab bar stays free while the profile loads: the person goes to the other tab, where a memory warning
    // lets the profile's view go before its user comes.
    tabs->setSelectedIndex(1);
    t::settle();
    ui::Application::shared().receiveMemoryWarning();
    // The premise of the test: the view must really be gone before the reply is released, or the
    // user would come to a loaded screen.
    ASSERT_FALSE(profile->isViewLoaded());
    standIn.release();
    ASSERT_TRUE(waitForProfile(*profile));
    tabs->setSelectedIndex(0);
    t::settle();
    // The label and the table belong to the view loaded again on return, so they must be filled
    // from the user kept by the controller.
    ASSERT_TRUE(profile->labelScreenNameString);
    EXPECT_EQ(profile->labelScreenNameString->text(), tencent() ? "张伟" : "张伟的日常");
    ASSERT_TRUE(profile->table_list);
    EXPECT_GT(profile->table_list->numberOfRowsInSection(0), 0);
}

// A Sina user handed over by the opener is shown without a request: a verified one with the badge and the row of
// its verification, its sex mark from the service's code.
TEST(HandedOverProfile, AVerifiedUserShowsTheBadgeAndTheVerificationRow) {
    // Not part of the parameterised fixture, as it concerns Sina alone, so it does the same
    // preparation by hand.
    hftest::StandIn standIn;
    auto window = t::startApplication();
    OverallData::ClearOverallData();
    useDemoAccount(Service::sinaV2);
    auto user = std::make_shared<User>();
    user->uid = 1850000002;
    user->screen_name = "张伟的日常";
    // The service itself has this user as male, as the first test's picture shows. The female mark
    // below therefore proves that the handed-over object is what is shown.
    user->gender = "f";
    user->description = "爱生活";
    user->location = "上海";
    user->verified = true;
    user->verified_reason = "鹤帆认证";
    auto profile = std::make_shared<ShowUserViewController>();
    profile->setUserInfo(user);
    // The name is set as well, and even so no request may be made, because the user is already
    // there.
    profile->setTUserName("1850000002");
    auto stack = std::make_shared<ui::NavigationController>(profile);
    window->setRootViewController(stack);
    ASSERT_TRUE(waitForProfile(*profile));

    EXPECT_TRUE(queriesTo(standIn, "sina_v2", "/2/users/show.json").empty());
    EXPECT_FALSE(profile->HUD->isShowing());
    EXPECT_TRUE(t::findByImage(*profile->view(), gfx::imageNamed("mwb_isvip.png")));
    EXPECT_EQ(profile->sexView->image(), gfx::imageNamed("mwb_sex_f.png"));
    // The verification row is counted in these three.
    EXPECT_EQ(profile->table_list->numberOfRowsInSection(0), 3);
    for (const char* text : {"  认证信息:", "鹤帆认证", "爱生活"}) EXPECT_TRUE(t::findByText(*window, text)) << text;
    OverallData::ClearOverallData();
}

// Gives each run a readable ending, such as OpensFromThePostsAuthorAndFollowsAndUnfollows/Tencent,
// in place of an index.
INSTANTIATE_TEST_SUITE_P(Services, Profile, ::testing::Values(Service::sinaV2, Service::tencent),
                         [](const auto& info) { return info.param == Service::tencent ? "Tencent" : "SinaV2"; });

}  // namespace
