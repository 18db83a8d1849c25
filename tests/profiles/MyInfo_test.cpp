// The own-profile tab as a person uses it against the stand-in: the account's profile in the five-tab area, its
// figures opening the lists without the tab bar, a switch of account here or in another tab, and a late profile of
// the earlier account that never shows.
#include <gtest/gtest.h>

#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "Classes/Menu/Myweibo/myInfoViewController.h"
#include "Share_View/FavListViewController.h"
#include "Share_View/GetFriendListViewController.h"
#include "foundation/NotificationCenter.h"
#include "profiles/ProfileFixture.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace t = ui::testing;
using namespace timelinetest;
using namespace profiletest;

namespace {

// Shows the own-profile screen in a tab area and checks what it displays against how many profile
// requests it sent. SetUp chooses the account, shows the tab and waits, so a test starts with one
// request already logged. The account lives in the shared OverallData, and changing it there does
// not by itself redraw the tab: a notification, a call to changeAccount() or the tab coming on
// screen leads to the new load. The tests therefore wait for the expected request count before
// they settle and read the labels.
struct MyInfo : ::testing::TestWithParam<Service> {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<myInfoViewController> tab = std::make_shared<myInfoViewController>();
    std::shared_ptr<ui::TabBarController> tabs;

    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(GetParam());
        // Follows useDemoAccount, because showing the tab starts the first load for the account
        // then set.
        tabs = showInTabArea(*window, tab);
        settle();
    }
    void TearDown() override { OverallData::ClearOverallData(); }
    bool tencent() const { return GetParam() == Service::tencent; }
    void settle() {
        // Covers a load that has already begun. Where one is still to start, callers first wait
        // for asked() to grow.
        ASSERT_TRUE(t::waitFor([&] { return !tab->isLoading(); }));
        t::settle();
    }
    std::vector<Query> asked() {
        return tencent() ? queriesTo(standIn, "tencent_api", "/api/user/other_info")
                         : queriesTo(standIn, "sina_v2", "/2/users/show.json");
    }
    std::string shownName() { return tab->labelScreenNameString->text(); }
    // The second demo user has a different display name on each service.
    std::string otherNick() const { return tencent() ? "张伟" : "张伟的日常"; }
};

TEST_P(MyInfo, ShowsTheAccountsProfileAndItsFiguresOpenTheListsWithoutTheTabBar) {
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].at(tencent() ? "name" : "uid"), tencent() ? "linxiaoyu" : "1850000001");
    EXPECT_EQ(shownName(), "林小雨");
    EXPECT_TRUE(t::findByText(*window, "所在地:"));
    EXPECT_FALSE(tab->_refreshHeaderView);
    // Fatal when null, since the loop converts its points through this control.
    ASSERT_TRUE(tab->quadrantControl);

    auto* navigation = tab->navigationController();
    struct Case {
        gfx::Point at;  // in the panel
        const char* screen;
    };
    // One point in each quarter of the panel: x is 40 or 250 and y is 20 or 70. The text is the
    // screen that quarter must open.
    for (const Case c : {Case{{40, 20}, "关注"}, Case{{40, 70}, "粉丝"}, Case{{250, 20}, "微博"}, Case{{250, 70}, "收藏"}}) {
        // The points are relative to the panel, so they are converted before the tap, which takes
        // a place in the window.
        t::tapAt(*window, tab->quadrantControl->convertPoint(c.at, nullptr));
        auto top = navigation->viewControllers().back();
        // Exactly one screen above the profile. This holds for later cases because the loop pops
        // at its end.
        ASSERT_EQ(navigation->viewControllers().size(), 2u) << c.screen;
        EXPECT_TRUE(top->hidesBottomBarWhenPushed()) << c.screen;
        const std::string screen = c.screen;
        if (screen == "关注" || screen == "粉丝") {
            auto list = std::dynamic_pointer_cast<GetFriendListViewController>(top);
            ASSERT_TRUE(list);
            EXPECT_EQ(list->titleStr(), screen);
            // The user lists get "0" as the Tencent uid, while the posts screen below gets the
            // Tencent name in the same field.
            EXPECT_EQ(list->nsUid(), tencent() ? "0" : "1850000001");
            // Waits out the opened screen's own load before it is popped, so it does not run on
            // into the next case.
            ASSERT_TRUE(t::waitFor([&] { return !list->isLoading(); }));
        } else if (screen == "微博") {
            auto posts = std::dynamic_pointer_cast<FriendStatusViewController>(top);
            ASSERT_TRUE(posts);
            EXPECT_EQ(posts->nsUid(), tencent() ? "linxiaoyu" : "1850000001");
            ASSERT_TRUE(t::waitFor([&] { return !posts->isLoading(); }));
        } else {
            auto favourites = std::dynamic_pointer_cast<FavListViewController>(top);
            ASSERT_TRUE(favourites);
            ASSERT_TRUE(t::waitFor([&] { return !favourites->isLoading(); }));
        }
        navigation->popViewController(false);
        t::settle();
    }
}

TEST_P(MyInfo, ASwitchHereOrInAnotherTabShowsTheNewAccountOnce) {
    useDemoAccount(GetParam(), true);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_myweibo_userInfo");
    // Waits for the second request itself: right after the notification the tab may not be loading
    // yet, and settle() could return with the old name still shown.
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 2; }));
    settle();
    EXPECT_EQ(shownName(), otherNick());
    EXPECT_EQ(tab->userInfoDic()["nick"].stringValue(), otherNick());

    // Switched back in another tab, also while the tab's view was let go: the profile loads when the tab comes on
    // screen, and only then.
    auto other = std::make_shared<ui::ViewController>();
    tabs->setViewControllers({std::make_shared<ui::NavigationController>(tab), other});
    // The tab has to be off screen before the memory warning, so that its view can be let go.
    tabs->setSelectedIndex(1);
    t::settle();
    ui::Application::shared().receiveMemoryWarning();
    // Makes sure the view is really gone; otherwise the step below would test a tab that is merely
    // hidden.
    ASSERT_FALSE(tab->isViewLoaded());
    // No notification follows this switch. The tab must notice the changed account on its own when
    // it is selected again.
    useDemoAccount(GetParam());
    tabs->setSelectedIndex(0);
    settle();
    EXPECT_EQ(shownName(), "林小雨");
    // Leaves and returns with the account unchanged, which must not load again. The total stays at
    // 3: SetUp, the notified switch and the switch behind the unloaded view.
    tabs->setSelectedIndex(1);
    t::settle();
    tabs->setSelectedIndex(0);
    settle();
    EXPECT_EQ(asked().size(), 3u);
}

TEST_P(MyInfo, ALateProfileOfTheEarlierAccountNeverShows) {
    standIn.script(tencent() ? "tencent_api_host" : "sina_v2_host",
                   ns::toJson(ns::Value::dictionary(
                       {{"path", tencent() ? "/api/user/other_info" : "/2/users/show.json"}, {"hold", true}})));
    tab->changeAccount();
    // The earlier account's request is held at the stand-in while the account changes.
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 2; }));
    useDemoAccount(GetParam(), true);
    // Asks for the new account while the old request is still open, which makes the third request.
    tab->changeAccount();
    // Released after the switch, so the old reply arrives when its account is no longer the
    // current one. The name and the stored dictionary must both belong to the new account.
    standIn.release();
    settle();
    EXPECT_EQ(asked().size(), 3u);
    EXPECT_EQ(shownName(), otherNick());
    EXPECT_EQ(tab->userInfoDic()["nick"].stringValue(), otherNick());
}

TEST_P(MyInfo, AFailedFetchForTheNewAccountShowsNothingOfTheEarlierOne) {
    // Searches the view afresh at each call, so it can be used before and after the switch. The
    // pictures are recognised by their exact frames, so a change to the header layout has to be
    // repeated here.
    const auto headerPictures = [&] {
        int found = 0;
        for (auto* picture : t::findAll<ui::ImageView>(*tab->view()))
            if (picture->frame() == gfx::Rect{12, 6, 50, 50} || picture->frame() == gfx::Rect{51, 43, 17, 17}) ++found;
        return found;
    };
    ASSERT_EQ(shownName(), "林小雨");
    // Proves that the frames match something now; without this the zero at the end would also hold
    // for wrong frames.
    ASSERT_GT(headerPictures(), 0);
    standIn.script(tencent() ? "tencent_api_host" : "sina_v2_host",
                   ns::toJson(ns::Value::dictionary({{"path", tencent() ? "/api/user/other_info" : "/2/users/show.json"},
                                                     {"status", 500},
                                                     {"body", "busy"}})));
    useDemoAccount(GetParam(), true);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_myweibo_userInfo");
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 2; }));
    settle();
    // With no profile for the new account, the name is blank and the header pictures are gone,
    // instead of the earlier account's staying.
    EXPECT_EQ(shownName(), "");
    EXPECT_EQ(headerPictures(), 0);
}

// Runs each test for both services; tencent() reads the parameter and picks the paths and expected
// values.
INSTANTIATE_TEST_SUITE_P(Services, MyInfo, ::testing::Values(Service::sinaV2, Service::tencent),
                         [](const auto& info) { return info.param == Service::tencent ? "Tencent" : "SinaV2"; });

}  // namespace
