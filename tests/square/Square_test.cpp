// The square as a person uses it against the stand-in: its tiles, the nearby posts with a position and without one,
// the hot topics opening a topic's posts, the hot reposts, the nearby users and the user search.
#include <gtest/gtest.h>

#include "Classes/Menu/Myweibo/Broadcast/FriendslistWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/HotBroadcastViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/HotTopicViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/NearByUserViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/NearByWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/SquareViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Topic/TopicSourceListViewController.h"
#include "Share_View/ShowUserViewController.h"
#include "foundation/Json.h"
#include "graphics/NamedImages.h"
#include "services/LocationProvider.h"
#include "support/PictureWords.h"
#include "timelines/TimelineFixture.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

namespace t = ui::testing;
using namespace timelinetest;

namespace {

struct Square : ::testing::TestWithParam<Service> {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<SquareViewController> square = std::make_shared<SquareViewController>();
    ui::NavigationController* stack = nullptr;

    // The account and the position are in place before the square is shown, so whatever it loads
    // already uses them. The stack is read last, once the square has been put into the tab area.
    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(GetParam());
        kit::LocationProvider::setSource(kit::LocationSource::at(39.909, 116.397));
        showInTabArea(*window, square);
        t::settle();
        stack = square->navigationController();
    }
    // The position source and the account data are set through static calls and outlive the
    // fixture. Both are put back here, so a fix at 39.909 does not leak into the next test.
    void TearDown() override {
        kit::LocationProvider::setSource(kit::LocationSource::failing());
        OverallData::ClearOverallData();
    }
    bool tencent() const { return GetParam() == Service::tencent; }
    // Both services offer the same features under different paths, so a caller names both and gets
    // the queries of the service under test. The parameter names differ too, which is why callers
    // still branch on tencent().
    std::vector<Query> asked(const char* tencentPath, const char* sinaPath) {
        return tencent() ? queriesTo(standIn, "tencent_api", tencentPath) : queriesTo(standIn, "sina_v2", sinaPath);
    }
    // Gives null when the top screen is of another type, so a test asserts the result before using
    // it. back() needs a non-empty stack, which the square at its root provides.
    template <class Screen>
    std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(stack->viewControllers().back());
    }
    // Opens the nearby posts from their tile and waits for the first page, which must bring posts.
    std::shared_ptr<NearByWeiboViewController> openNearbyWithPosts() {
        // EXPECT is used here because ASSERT can only return from a void function. A null result
        // tells the caller that the wrong screen is on top.
        EXPECT_TRUE(t::tapPicture("nearbyweibo.png"));
        auto nearby = top<NearByWeiboViewController>();
        if (!nearby) return nullptr;
        // Waiting for the end of loading alone would also accept a page that failed and left the
        // list empty.
        EXPECT_TRUE(t::waitFor([&] { return !nearby->isLoading() && nearby->postCount() > 0; }));
        t::settle();
        return nearby;
    }
    // Scrolls to the "更多" row, taps it and waits for the page.
    void tapMore(NearByWeiboViewController& nearby) {
        // The more row is the last of the section: with 26 rows its index is 25. The caller must
        // have a list with rows, since an empty one would give -1.
        const int last = nearby.table_list->numberOfRowsInSection(0) - 1;
        nearby.table_list->scrollToRowAtIndexPath({0, last}, ui::TableViewScrollPosition::Bottom, false);
        t::settle();
        // A failed ASSERT in this helper leaves the helper only; the calling test goes on to its
        // own checks.
        ASSERT_TRUE(t::tapText("更多"));
        ASSERT_TRUE(t::waitFor([&] { return !nearby.isLoading(); }));
        t::settle();
    }
};

TEST_P(Square, TheTilesStandInRowsOfThreeAndOpenTheirScreensWithoutTheTabBar) {
    struct Case {
        const char* image;
        gfx::Point at;
        const char* name;
    };
    // Columns are 100 apart starting at 11, so the first row holds 11, 111 and 211. The fourth
    // tile wraps to x 11, one cell height lower: 20 + 120 = 140.
    const Case tiles[] = {{"Repos.png", {11, 20}, "常用转播"},
                          {"urlRepos.png", {111, 20}, "URL转播"},
                          {"nearbyweibo.png", {211, 20}, "周边的微博"},
                          {"hotTopic.png", {11, 140}, "热门话题"}};
    const auto words = hftest::labelledPictures();
    for (const auto& tile : tiles) {
        // The picture finds the view, and the cast then requires that view to be the button
        // itself; any other kind of view gives null.
        auto* button = dynamic_cast<ui::Button*>(t::findByImage(*square->SquareView, gfx::imageNamed(tile.image)));
        ASSERT_TRUE(button) << tile.image;
        EXPECT_EQ(button->frame(), (gfx::Rect{5, 5, 80, 80}));
        // The button's frame is relative to its cell, so it is the same for each tile; the place
        // in the grid is in the frame of the superview.
        EXPECT_EQ(button->superviewPointer()->frame(), (gfx::Rect{tile.at, {100, 120}}));
        // No caption is drawn beside a tile: its picture carries its name.
        const auto word = words.find(button->imageForState(ui::ControlStateNormal).get());
        // The names are looked up by the picture object's address, so the button has to show the
        // very object that was labelled, not an equal copy.
        EXPECT_TRUE(word != words.end() && word->second == tile.name) << tile.image;
        EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->size(), (gfx::Size{80, 80})) << tile.image;
    }

    ASSERT_TRUE(t::tapPicture("hotTopic.png"));
    t::advance(1.0);
    auto hot = top<HotTopicViewController>();
    ASSERT_TRUE(hot);
    EXPECT_TRUE(hot->hidesBottomBarWhenPushed());
    ASSERT_TRUE(t::waitFor([&] { return !hot->isLoading(); }));
    // The loop below counts screens from the square alone, so the stack has to be back to one
    // before it starts.
    stack->popViewController(false);
    t::settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_TRUE(t::isShown(*square->SquareView));

    struct Action {
        int tag;
        bool opens;
    };
    // Tags 3 and 6 push a screen, giving two on the stack. Tags 7 and 0 must leave the square
    // alone, giving one.
    for (const Action action : {Action{3, true}, Action{6, true}, Action{7, false}, Action{0, false}}) {
        square->SquareButtonClick(action.tag);
        t::advance(1.0);
        // The hot reposts greet a Sina account with a message, so alerts are answered before the
        // screens are counted.
        for (const auto& alert : t::visibleAlerts()) alert->tapButton(0);
        EXPECT_EQ(stack->viewControllers().size(), action.opens ? 2u : 1u) << action.tag;
        if (action.opens) {
            EXPECT_TRUE(stack->viewControllers().back()->hidesBottomBarWhenPushed());
            // The top screen can match one of the two casts at most, and a null one counts as
            // finished. That lets one condition wait for either screen.
            ASSERT_TRUE(t::waitFor([&] {
                auto users = top<NearByUserViewController>();
                auto reposts = top<HotBroadcastViewController>();
                return (!users || !users->isLoading()) && (!reposts || !reposts->isLoading());
            }));
            stack->popViewController(false);
            t::settle();
        }
    }
}

TEST_P(Square, NearbyPostsPageAroundTheFixAndAPostOpensItsPage) {
    auto nearby = openNearbyWithPosts();
    ASSERT_TRUE(nearby);
    // The two leading spaces belong to the text and have to match.
    EXPECT_TRUE(t::findByText(*window, "  展示你身边正在发送的微博"));
    const std::size_t first = nearby->postCount();
    ASSERT_TRUE(nearby->hasMoreRow());

    tapMore(*nearby);
    EXPECT_GT(nearby->postCount(), first);

    // Two requests are expected: one from opening the screen and one from the more row. A third
    // would mean that a page was loaded twice.
    const auto requests = asked("/api/lbs/get_around_new", "/2/place/nearby_timeline.json");
    ASSERT_EQ(requests.size(), 2u);
    // Tencent continues from a marker, empty for the first page and "25" for the second. Sina
    // counts pages, so the same step goes from "1" to "2".
    if (tencent()) {
        EXPECT_EQ(requests[0].at("pagesize"), "25");
        EXPECT_EQ(requests[0].at("pageinfo"), "");
        EXPECT_EQ(requests[1].at("pageinfo"), "25");
        // Only the first six characters are compared, so further decimals do not matter:
        // "39.909000" would pass as "39.909".
        EXPECT_EQ(requests[0].at("latitude").substr(0, 6), "39.909");
    } else {
        EXPECT_EQ(requests[0].at("count"), "50");
        EXPECT_EQ(requests[0].at("range"), "2000");
        EXPECT_EQ(requests[0].at("page"), "1");
        EXPECT_EQ(requests[1].at("page"), "2");
        EXPECT_EQ(requests[0].at("lat").substr(0, 6), "39.909");
    }

    // Loading more left the list scrolled to its end. Row 0 has to be on screen again, because its
    // cell is dereferenced and tapped next.
    nearby->table_list->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
    t::settle();
    t::tap(*nearby->table_list->cellForRowAtIndexPath({0, 0}));
    t::advance(1.0);
    auto detail = top<DetialWeiboViewController>();
    ASSERT_TRUE(detail);
    // Comparing the ids shows that the tapped row and the post at the same index are one and the
    // same.
    EXPECT_EQ(detail->detailStatus()->aid, nearby->postAt(0)->aid);
}

// A page the service does not give is said so; the rows and the more row stay for another try.
TEST_P(Square, AFailedNearbyPageSaysSoAndKeepsTheList) {
    const std::string path = tencent() ? "/api/lbs/get_around_new" : "/2/place/nearby_timeline.json";
    // The rule answers a request for this path with status 500 and a body that is not JSON.
    const std::string failure = ns::toJson(ns::Value::dictionary({{"path", path}, {"status", 500}, {"body", "busy"}}));
    // Rules are scripted under the host's settings key, which ends in "_host"; the request log is
    // read under the name without that ending, as in asked().
    const char* host = tencent() ? "tencent_api_host" : "sina_v2_host";
    // The first page is requested as the screen opens, so the rule has to be set before the tap.
    // It serves one request, which is why the second opening below succeeds without a reset.
    standIn.script(host, failure);
    ASSERT_TRUE(t::tapPicture("nearbyweibo.png"));
    auto nearby = top<NearByWeiboViewController>();
    ASSERT_TRUE(nearby);
    ASSERT_TRUE(t::waitFor([&] { return !nearby->isLoading(); }));
    t::settle();
    EXPECT_EQ(answerAlert(), NearByWeiboViewController::kLoadFailed);
    // With no first page there is not even a more row, so the list has no rows at all.
    EXPECT_EQ(nearby->table_list->numberOfRowsInSection(0), 0);
    // A failed page leaves the user on the nearby screen, unlike a missing position, which leads
    // back to the square.
    EXPECT_EQ(stack->topViewController(), nearby);
    stack->popViewController(false);
    t::settle();

    nearby = openNearbyWithPosts();
    ASSERT_TRUE(nearby);
    const std::size_t first = nearby->postCount();
    // The earlier rule is spent, so the failure is scripted again, this time for the second page.
    standIn.script(host, failure);
    tapMore(*nearby);
    EXPECT_EQ(answerAlert(), NearByWeiboViewController::kLoadFailed);
    EXPECT_EQ(nearby->postCount(), first);
    EXPECT_TRUE(nearby->hasMoreRow());
    EXPECT_FALSE(nearby->HUD->isShowing());
    // Nothing is scripted any more, so the same row now brings the page. This works only if the
    // failure left the row in place and loading ended.
    tapMore(*nearby);
    EXPECT_TRUE(t::visibleAlerts().empty());
    EXPECT_GT(nearby->postCount(), first);

    // The page that failed is asked for again.
    const auto requests = asked("/api/lbs/get_around_new", "/2/place/nearby_timeline.json");
    // The four are the failed first page, the good first page, the failed second page and its
    // retry. Indexes 2 and 3 must therefore name the same page.
    ASSERT_EQ(requests.size(), 4u);
    const char* key = tencent() ? "pageinfo" : "page";
    EXPECT_EQ(requests[2].at(key), requests[3].at(key));
}

TEST_P(Square, WithoutAPositionNearbyPostsSayHowToTurnItOnAndGoBack) {
    // Replaces the fix from SetUp, and does so before the tap because opening the nearby posts is
    // what needs the position.
    kit::LocationProvider::setSource(kit::LocationSource::failing());
    ASSERT_TRUE(t::tapPicture("nearbyweibo.png"));
    t::advance(1.0);
    EXPECT_EQ(answerAlert(), NearByWeiboViewController::kLocationFailed);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // The empty log shows that the screen gave up before asking the service, rather than asking
    // without a place.
    EXPECT_TRUE(asked("/api/lbs/get_around_new", "/2/place/nearby_timeline.json").empty());
}

TEST_P(Square, HotTopicsOpenTheTopicsPosts) {
    ASSERT_TRUE(t::tapPicture("hotTopic.png"));
    auto hot = top<HotTopicViewController>();
    ASSERT_TRUE(hot);
    ASSERT_TRUE(t::waitFor([&] { return !hot->isLoading(); }));
    t::settle();
    ASSERT_FALSE(hot->topicArray().empty());
    EXPECT_EQ(hot->topicArray().front(), "周末去哪儿");
    if (tencent()) {
        const auto requests = queriesTo(standIn, "tencent_api", "/api/trends/ht");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].at("reqnum"), "20");
        EXPECT_EQ(requests[0].at("pos"), "0");
    }
    // The array keeps the bare topic and the row shows it between two "#" signs. The posts screen
    // must again receive the bare form, as checked below.
    ASSERT_TRUE(t::tapText("#周末去哪儿#"));
    t::advance(1.0);
    auto posts = top<TopicSourceListViewController>();
    ASSERT_TRUE(posts);
    EXPECT_EQ(posts->strTopic(), "周末去哪儿");
    EXPECT_FALSE(posts->bCheckShowAccount());
    ASSERT_TRUE(t::waitFor([&] { return !posts->isLoading(); }));
    EXPECT_GT(posts->postCount(), 0u);
}

TEST_P(Square, HotTopicsThatCannotBeHadLeaveAnEmptyList) {
    // The host and the path are both chosen by service; a rule set for the other service's host
    // would not touch this request.
    standIn.script(tencent() ? "tencent_api_host" : "sina_v2_host",
                   ns::toJson(ns::Value::dictionary(
                       {{"path", tencent() ? "/api/trends/ht" : "/2/trends/daily.json"}, {"status", 500}, {"body", "busy"}})));
    ASSERT_TRUE(t::tapPicture("hotTopic.png"));
    auto hot = top<HotTopicViewController>();
    ASSERT_TRUE(hot);
    ASSERT_TRUE(t::waitFor([&] { return !hot->isLoading(); }));
    t::settle();
    EXPECT_TRUE(hot->topicArray().empty());
    EXPECT_EQ(hot->table_list->numberOfRowsInSection(0), 0);
    // The failed path has to take the HUD down as well, not only the path that brings topics.
    EXPECT_FALSE(hot->HUD->isShowing());
    EXPECT_EQ(stack->topViewController(), hot);
}

TEST_P(Square, HotRepostsListTheDaysMostRepostedAndSinaIsToldFirst) {
    square->SquareButtonClick(SquareViewController::kHotReposts);
    t::advance(1.0);
    // The message tells a Sina user that hot reposts are not supported and to switch to Tencent.
    // The screen opens all the same and loads from Sina's own path, so the checks after this hold
    // for both services.
    if (!tencent()) {
        EXPECT_EQ(answerAlert(), "新浪微博不支持热门转发,请切换到腾讯微博");
    }
    auto reposts = top<HotBroadcastViewController>();
    ASSERT_TRUE(reposts);
    ASSERT_TRUE(t::waitFor([&] { return !reposts->isLoading(); }));
    t::settle();
    EXPECT_GT(reposts->postCount(), 0u);
    // The list is a single request for 50 posts, so no more row is offered.
    EXPECT_FALSE(reposts->hasMoreRow());
    EXPECT_EQ(reposts->table_list->frame().height(), 375);
    const auto requests = asked("/api/trends/t", "/2/statuses/hot/repost_daily.json");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].at(tencent() ? "reqnum" : "count"), "50");
}

TEST_P(Square, NearbyUsersAroundTheFixOrTheSettingsPlace) {
    struct Case {
        kit::LocationSource source;
        const char* latitude;
    };
    // Without a fix the request carries latitude 31.824684 instead, so nearby users are still
    // asked for where nearby posts give up. The order matters: request i is compared with case i
    // at the end.
    const Case cases[] = {{kit::LocationSource::at(39.909, 116.397), "39.909"},
                          {kit::LocationSource::failing(), "31.824684"}};
    for (const auto& c : cases) {
        kit::LocationProvider::setSource(c.source);
        square->SquareButtonClick(SquareViewController::kNearbyUsers);
        t::advance(1.0);
        auto users = top<NearByUserViewController>();
        ASSERT_TRUE(users);
        ASSERT_TRUE(t::waitFor([&] { return !users->isLoading(); }));
        t::settle();
        // A Tencent account gets an empty list, and the count at the end confirms that no Sina
        // request was made on its behalf.
        if (tencent()) {
            EXPECT_TRUE(users->userArray().empty());
        } else {
            ASSERT_FALSE(users->userArray().empty());
            EXPECT_TRUE(t::findByText(*window, users->userArray().front()["name"].stringValue()));
        }
        stack->popViewController(false);
        t::settle();
    }
    const auto requests = queriesTo(standIn, "sina_v2", "/2/place/nearby_users/list.json");
    // For Tencent the expected count is zero, so the loop below has nothing to check.
    ASSERT_EQ(requests.size(), tencent() ? 0u : 2u);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // The sent latitude is cut to the length of the expected one, 6 characters for "39.909"
        // and 9 for "31.824684", so extra decimals are ignored.
        EXPECT_EQ(requests[i].at("lat").substr(0, std::string(cases[i].latitude).size()), cases[i].latitude);
        EXPECT_EQ(requests[i].at("count"), "50");
        EXPECT_EQ(requests[i].at("range"), "2000");
    }
}

TEST_P(Square, ASearchListsTheFoundUsersAndOneOpensItsProfile) {
    ASSERT_TRUE(t::typeInto(*square->_searchBar, "张"));
    // Touching the field first offers the contacts for the favourites; leaving them goes back to the field.
    auto favourites = std::dynamic_pointer_cast<FriendslistWeiboViewController>(t::topController(*window));
    // The contacts screen is looked up from the window, not from the square's stack, and has to be
    // left before the search goes on.
    ASSERT_TRUE(favourites);
    favourites->cancleButtonClick();
    t::advance(1.0);
    // Calls the search handler directly, in place of a press on the keyboard's search key.
    square->searchBarSearchButtonClicked(*square->_searchBar);
    ASSERT_TRUE(t::waitFor([&] { return !square->isSearching(); }));
    t::settle();
    ASSERT_FALSE(square->searchfriendslist().empty());
    // Held by value, so it stays usable through the profile and the memory warning below, whatever
    // happens to the square's own list.
    const ns::Value found = square->searchfriendslist().front();
    const auto requests = asked("/api/search/user", "/2/search/suggestions/users.json");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].at(tencent() ? "keyword" : "q"), "张");
    if (tencent()) {
        EXPECT_EQ(requests[0].at("pagesize"), "15");
    }

    ASSERT_TRUE(t::tapText(found["name"].stringValue()));
    t::advance(1.0);
    auto profile = top<ShowUserViewController>();
    ASSERT_TRUE(profile);
    // The row is found by the user's name, but the profile has to be opened with the uid.
    EXPECT_EQ(profile->tUserName(), found["uid"].stringValue());
    ASSERT_TRUE(t::waitFor([&] { return !profile->isLoading(); }));

    // Back from the profile, also when the square's view was let go meanwhile, the field and the users are there.
    ui::Application::shared().receiveMemoryWarning();
    // If the view were still loaded, the checks after the pop would prove nothing. With it gone,
    // the text and the rows must be rebuilt from what the controller kept.
    ASSERT_FALSE(square->isViewLoaded());
    stack->popViewController(false);
    t::settle();
    EXPECT_EQ(square->_searchBar->text(), "张");
    EXPECT_TRUE(t::findByText(*square->table_list, found["name"].stringValue()));
}

// The generator gives readable test name endings; googletest needs them unique and made of plain
// letters, digits or underscores. Service::sinaV1 is not among the values and has its own test
// below.
INSTANTIATE_TEST_SUITE_P(Services, Square, ::testing::Values(Service::sinaV2, Service::tencent),
                         [](const auto& info) { return info.param == Service::tencent ? "Tencent" : "SinaV2"; });

// Stands apart from the fixture because its account is not one of the parameters, so it does the
// needed setup itself and clears the account data at both ends.
TEST(SquareSearch, AVersionOneSinaAccountSearchesNothing) {
    hftest::StandIn standIn;
    auto window = t::startApplication();
    OverallData::ClearOverallData();
    useDemoAccount(Service::sinaV1);
    auto square = std::make_shared<SquareViewController>();
    showInTabArea(*window, square);
    t::settle();
    ASSERT_TRUE(t::typeInto(*square->_searchBar, "张"));
    square->searchBarSearchButtonClicked(*square->_searchBar);
    // The search has to end by itself even though nothing is sent; a flag left set would make this
    // wait fail.
    ASSERT_TRUE(t::waitFor([&] { return !square->isSearching(); }));
    t::settle();
    EXPECT_TRUE(square->searchfriendslist().empty());
    // An empty result alone could also come from a search that found nobody, so the log is checked
    // for the version two path as well.
    EXPECT_TRUE(queriesTo(standIn, "sina_v2", "/2/search/suggestions/users.json").empty());
    OverallData::ClearOverallData();
}

}  // namespace
