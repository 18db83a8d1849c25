// The home timeline as a person reads it against the stand-in, for a Sina account on API version 2, one on
// version 1 and a Tencent account: the newest posts, a pull for what is new, "更多" for older posts; a page that
// fails, a switch of account while a load runs, and a picture address that does not answer.
#include <gtest/gtest.h>

#include <set>

#include <fmt/format.h>

#include "Classes/Menu/Myweibo/HomeView/HomeweiboViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Crypto.h"
#include "foundation/NotificationCenter.h"
#include "kits/ProgressOverlay.h"
#include "timelines/TimelineFixture.h"
#include "ui/Button.h"

namespace t = ui::testing;
using namespace timelinetest;

namespace {

// One service under test. `log` names the request log that queries are read from and, with "_host"
// appended, the host that scripted replies are set on. `path` is the timeline address, used both
// to filter the log and to aim a scripted reply.
struct Case {
    Service service;
    const char* name;
    const char* log;
    const char* path;
};
// `name` ends up in the generated test name, so it must be unique and hold only letters, digits
// and underscores.
const Case kCases[] = {
    {Service::sinaV2, "SinaV2", "sina_v2", "/2/statuses/friends_timeline.json"},
    {Service::sinaV1, "SinaV1", "sina_v1", "/statuses/friends_timeline.json"},
    {Service::tencent, "Tencent", "tencent_api", "/api/statuses/home_timeline"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A new post by the other demo user, whom the demo account follows.
bool postAsFriend(Service service, const std::string& text) {
    // Each client is given the friend's own token, so the post goes out without touching the
    // account the app is signed in with.
    if (service == Service::tencent) {
        QQWeibo client;
        client.setAppKey(BuildSettings::shared().string("tencent_app_key"));
        client.setAppSecret(BuildSettings::shared().string("tencent_app_secret"));
        client.setTokenKey("tencent-token-zhangwei88");
        client.setTokenSecret("tencent-secret-zhangwei88");
        return client.sendWeibo(text);
    }
    sinaWeibo20 client;
    client.setKeyaccess_token("sina-access-1850000002");
    return client.statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, WeiboClientBase::kNoLocation,
                                                                    WeiboClientBase::kNoLocation) != nullptr;
}

class HomeTimeline : public ::testing::TestWithParam<Case> {
protected:
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<HomeweiboViewController> home = std::make_shared<HomeweiboViewController>();

    // The account has to be chosen before the controller is shown, because showing it starts the
    // first load. Each test body therefore begins with one request already in the log.
    void SetUp() override {
        OverallData::ClearOverallData();
        useDemoAccount(GetParam().service);
        showInTabArea(*window, home);
        settleLoads();
    }
    // OverallData is shared by the whole process, so an account or setting left in it would leak
    // into the next test.
    void TearDown() override { OverallData::ClearOverallData(); }

    // A failed ASSERT leaves only this helper: on a timeout the test is marked as failed, but its
    // body goes on.
    void settleLoads() {
        ASSERT_TRUE(t::waitFor([&] { return !home->isLoading(); }));
        t::settle();
    }
    // Counts the "更多" row as well, so 50 posts give 51 rows.
    int rows() { return home->table_list->numberOfRowsInSection(0); }
    // Timeline requests so far; index 0 is the load made in SetUp, and later indexes in the tests
    // count on from there.
    std::vector<Query> asked() { return queriesTo(standIn, GetParam().log, GetParam().path); }
    // A set drops duplicates, so a size equal to postCount() proves that no post is listed twice.
    std::set<std::uint64_t> ids() {
        std::set<std::uint64_t> found;
        for (std::size_t row = 0; row < home->postCount(); ++row) found.insert(home->postAt(row)->aid);
        return found;
    }
    bool tencent() const { return GetParam().service == Service::tencent; }
};

TEST_P(HomeTimeline, ReadsTheNewestPostsThenOlderOnesThenWhatIsNew) {
    const std::size_t first = home->postCount();
    ASSERT_EQ(first, 50u);
    EXPECT_EQ(rows(), 51);
    ASSERT_EQ(asked().size(), 1u);
    if (tencent()) {
        EXPECT_EQ(asked()[0]["pageflag"], "0");
        EXPECT_EQ(asked()[0]["pagetime"], "0");
        EXPECT_EQ(asked()[0]["reqnum"], "50");
    } else {
        EXPECT_EQ(asked()[0]["count"], "50");
        EXPECT_EQ(asked()[0]["page"], "1");
        // The first page is open at both ends; a bound here would hide posts.
        EXPECT_FALSE(asked()[0].contains("since_id"));
        EXPECT_FALSE(asked()[0].contains("max_id"));
    }

    // Taken before paging, because the next request's cursor is derived from the last post of the
    // first page.
    const auto last = home->postAt(first - 1);
    // Row 50 of 51 is the "更多" row; it is scrolled into view so that it can be tapped by its text.
    home->table_list->scrollToRowAtIndexPath({0, rows() - 1}, ui::TableViewScrollPosition::Bottom, false);
    t::settle();
    ASSERT_TRUE(t::tapText("更多"));
    settleLoads();
    // Version 2 asks for another full page, giving 100 posts; the other two ask for 20, giving 70.
    const std::size_t next = GetParam().service == Service::sinaV2 ? 50 : 20;
    EXPECT_EQ(home->postCount(), first + next);
    // Guards the seam between the pages: a cursor that included the last post again would make the
    // set smaller than the list.
    EXPECT_EQ(ids().size(), home->postCount());
    ASSERT_EQ(asked().size(), 2u);
    if (tencent()) {
        EXPECT_EQ(asked()[1]["pageflag"], "1");
        EXPECT_EQ(asked()[1]["pagetime"], last->created_at.value_or(""));
        EXPECT_EQ(asked()[1]["reqnum"], "20");
    } else {
        // Sina's max_id is inclusive, hence the minus one: after a last post with id 500 the
        // request must say 499. Tencent pages by the last post's time instead.
        EXPECT_EQ(asked()[1]["max_id"], std::to_string(last->aid - 1));
        EXPECT_EQ(asked()[1]["count"], std::to_string(next));
    }

    ASSERT_TRUE(postAsFriend(GetParam().service, "刚刚发的一条新微博"));
    t::tap(*home->topButton);
    // The list was scrolled to its foot for paging; the tap must bring it back to the top, where a
    // pull can begin.
    EXPECT_EQ(home->table_list->contentOffset().y, 0);
    pullToRefresh(*window, *home->table_list);
    settleLoads();
    ASSERT_GT(home->postCount(), 0u);
    EXPECT_EQ(home->postAt(0)->text, "刚刚发的一条新微博");
    // The count falls back from 100 or 70 to 50, so a pull replaces the paged list with a fresh
    // first page instead of putting new posts in front of it.
    EXPECT_EQ(home->postCount(), 50u);
    EXPECT_EQ(ids().size(), 50u);
    // The pull header may stay in its reloading state for this long after the load, so the flag is
    // checked only once the time has passed.
    t::advance(RefreshListSupport::kRefreshSeconds);
    EXPECT_FALSE(home->_reloading);
}

TEST_P(HomeTimeline, AFailedRefreshOrPageKeepsTheRowsAndTheMoreRowForAnotherTry) {
    // Compared after each failure, so that a list emptied or partly replaced by a bad reply is
    // noticed.
    const auto before = ids();
    // The doubled braces are fmt escapes for single ones in the JSON.
    standIn.script(std::string(GetParam().log) + "_host",
                   fmt::format(R"([{{"path": "{}", "status": 500, "body": "busy"}}])", GetParam().path));
    pullToRefresh(*window, *home->table_list);
    settleLoads();
    EXPECT_EQ(ids(), before);
    EXPECT_EQ(rows(), 51);

    standIn.script(std::string(GetParam().log) + "_host",
                   fmt::format(R"([{{"path": "{}", "cut": 12}}])", GetParam().path));
    // This time the failure hits the request for older posts, not the refresh.
    home->table_list->scrollToRowAtIndexPath({0, rows() - 1}, ui::TableViewScrollPosition::Bottom, false);
    t::settle();
    ASSERT_TRUE(t::tapText("更多"));
    settleLoads();
    EXPECT_EQ(ids(), before);
    EXPECT_EQ(rows(), 51);
    EXPECT_FALSE(home->isLoading());

    // No scrolling is needed again: the rows are unchanged, so "更多" is still in view.
    ASSERT_TRUE(t::tapText("更多"));
    settleLoads();
    EXPECT_GT(home->postCount(), 50u);
    auto requests = asked();
    // In order: the load in SetUp, the failed refresh, the failed page and the retry. Indexes 2
    // and 3 are thus the same page asked for twice.
    ASSERT_EQ(requests.size(), 4u);
    // The retry must repeat the cursor of the failed try, or posts would be skipped. Keys the
    // service does not use are missing from both requests and compare equal, so one list serves
    // all three.
    for (const char* key : {"max_id", "count", "pageflag", "pagetime", "reqnum"})
        EXPECT_EQ(requests[3][key], requests[2][key]) << key;
}

TEST_P(HomeTimeline, ASwitchOfAccountDropsTheLoadStillRunningForTheOldOne) {
    // The old account's refresh answers late with a post of its own.
    const std::string lateBody =
        tencent() ? R"({"ret":0,"msg":"ok","data":{"hasnext":1,"info":[{"id":"77","text":"旧账号的微博","origtext":"旧账号的微博","name":"linxiaoyu","nick":"林小雨","timestamp":1700000000,"type":1}]}})"
                  : R"([{"id":77,"text":"旧账号的微博","created_at":"Tue May 31 17:46:55 +0800 2011","user":{"id":1850000001,"name":"林小雨","screen_name":"林小雨"}}])";
    // Version 2 wraps the posts in an object under "statuses", version 1 sends the bare array, and
    // the Tencent body already has its own envelope.
    const std::string body = GetParam().service == Service::sinaV2 ? R"({"statuses":)" + lateBody + "}" : lateBody;
    standIn.script(std::string(GetParam().log) + "_host",
                   ns::toJson(ns::Value::dictionary(
                       {{"path", GetParam().path}, {"hold", true}, {"status", 200}, {"body", body}})));
    pullToRefresh(*window, *home->table_list);
    // The old account's request is at the stand-in (and held there) before the switch.
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 2; }));
    // The second argument selects the other demo user. The account is changed first and announced
    // afterwards, so that the reload reads the new one.
    useDemoAccount(GetParam().service, true);
    ns::NotificationCenter::defaultCenter().post("ChangeBase_weibohome");
    // The first wait may end before the reload has begun. Once the third request is in the log,
    // the second wait really covers the new account's load.
    settleLoads();
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 3; }));
    settleLoads();
    // The old account's reply, dropped, comes back last.
    standIn.release();
    // Without waiting for the workers the checks below could pass merely because the late reply
    // had not been handled yet.
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(home->accountRemeber(), tencent() ? "zhangwei88" : "1850000002");
    EXPECT_EQ(home->postCount(), 50u);
    for (std::size_t row = 0; row < home->postCount(); ++row) EXPECT_NE(home->postAt(row)->text, "旧账号的微博");
}

TEST_P(HomeTimeline, APostOpensItsDetailPageWithoutTheTabBar) {
    const auto post = home->postAt(0);
    auto cell = home->table_list->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    t::tap(*cell);
    t::settle();
    auto* navigation = home->navigationController();
    // The home list at the bottom and the detail page above it.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto detail = std::dynamic_pointer_cast<DetialWeiboViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->detailStatus()->aid, post->aid);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
}

TEST_P(HomeTimeline, APictureOpensTheViewerOnlyWhenThePostHasItsFullSize) {
    if (tencent()) GTEST_SKIP() << "a Tencent picture is one address for both sizes";
    // Both posts share this thumbnail and only the second has original_pic, so the full size is
    // the one thing that can make the taps differ.
    const std::string thumb = standIn.url("sina_v2_host", "/media/thumb.jpg");
    const std::string full = standIn.url("sina_v2_host", "/media/full.jpg");
    const std::string posts = fmt::format(
        R"([{{"id":78,"text":"只有小图","created_at":"Tue May 31 17:46:55 +0800 2011","thumbnail_pic":"{0}",)"
        R"("user":{{"id":1850000002,"name":"张伟","screen_name":"张伟"}}}},)"
        R"({{"id":77,"text":"大图","created_at":"Tue May 31 17:40:55 +0800 2011","thumbnail_pic":"{0}",)"
        R"("original_pic":"{1}","user":{{"id":1850000002,"name":"张伟","screen_name":"张伟"}}}}])",
        thumb, full);
    const std::string body = GetParam().service == Service::sinaV2 ? R"({"statuses":)" + posts + "}" : posts;
    standIn.script(std::string(GetParam().log) + "_host",
                   ns::toJson(ns::Value::dictionary({{"path", GetParam().path}, {"status", 200}, {"body", body}})));
    OverallData::sharedOverallData()->setBCheckloadPic(true);
    pullToRefresh(*window, *home->table_list);
    settleLoads();
    ASSERT_EQ(home->postCount(), 2u);
    auto* navigation = home->navigationController();
    // Finds the picture by its 80 by 80 size and touches its centre through the window, so the
    // touch takes the normal path to whichever view lies there.
    const auto tapPicture = [&](int row) {
        auto cell = home->table_list->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        ui::Button* picture = nullptr;
        for (auto* button : t::findAll<ui::Button>(*cell))
            if (button->frame().size == gfx::Size{80, 80}) picture = button;
        ASSERT_TRUE(picture) << row;
        // A null target view converts to window coordinates, which the touch calls expect.
        const gfx::Point middle = picture->convertPoint({picture->bounds().midX(), picture->bounds().midY()}, nullptr);
        window->touchDown(0, middle);
        window->touchUp(0, middle);
        t::advance(1);
    };
    // The post without a full size goes first: a viewer opened by the other one would cover the
    // list.
    tapPicture(0);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    tapPicture(1);
    auto viewer = std::dynamic_pointer_cast<EGOPhotoViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->photoSource()->photoAtIndex(0)->URL(), full);
}

TEST_P(HomeTimeline, APictureAddressThatDoesNotAnswerHoldsBackNoneOfTheOtherRowsPictures) {
    if (GetParam().service != Service::sinaV2) GTEST_SKIP() << "the rows' pictures load alike for every service";
    // The width of 33 pixels is the mark by which `arrived` tells a loaded picture from the
    // placeholder.
    const ns::Bytes jpeg = gfx::Image::blank(33, 33)->jpegData(0.9);
    const std::string picture = ns::base64Encode(std::string(jpeg.begin(), jpeg.end()));
    std::string posts;
    ns::Value rules = ns::Value::array();
    for (int i = 0; i < 3; ++i) {
        const std::string path = "/media/row" + std::to_string(i) + ".jpg";
        // The first row's picture is held at the stand-in until the others have arrived.
        rules.append(
            ns::Value::dictionary({{"path", path}, {"status", 200}, {"hold", i == 0}, {"body_base64", picture}}));
        // Ids run 90, 89, 88 and minutes 45, 44, 43, so the posts are newest first and post i sits
        // in row i.
        posts += fmt::format(
            R"({}{{"id":{},"text":"第{}张","created_at":"Tue May 31 17:4{}:55 +0800 2011","thumbnail_pic":"{}",)"
            R"("user":{{"id":1850000002,"name":"张伟","screen_name":"张伟"}}}})",
            i ? "," : "", 90 - i, i, 5 - i, standIn.url("sina_v2_host", path));
    }
    // The timeline's rule joins the picture rules, so a single script call sets them all.
    rules.append(ns::Value::dictionary(
        {{"path", GetParam().path}, {"status", 200}, {"body", R"({"statuses":[)" + posts + "]}"}}));
    standIn.script("sina_v2_host", ns::toJson(rules));
    OverallData::sharedOverallData()->setBCheckloadPic(true);
    pullToRefresh(*window, *home->table_list);
    settleLoads();
    ASSERT_EQ(home->postCount(), 3u);
    // Null means that the row has no cell or no picture view; a placeholder counts as an image.
    const auto pictureOf = [&](int row) -> gfx::Image::Ptr {
        auto cell = home->table_list->cellForRowAtIndexPath({0, row});
        if (!cell) return nullptr;
        for (auto* view : t::findAll<ui::ImageView>(*cell))
            if (view->frame().size == gfx::Size{80, 80}) return view->image();
        return nullptr;
    };
    const auto arrived = [&](int row) {
        const auto image = pictureOf(row);
        return image && image->pixelWidth() == 33;
    };
    // If pictures were loaded strictly one after another, this wait would time out behind the held
    // first row.
    ASSERT_TRUE(t::waitFor([&] { return arrived(1) && arrived(2); }));
    EXPECT_TRUE(pictureOf(0));
    EXPECT_FALSE(arrived(0)) << "the first row keeps its placeholder";
    // Its load was still waiting all along, beside the others: let go, its picture comes too.
    standIn.release();
    EXPECT_TRUE(t::waitFor([&] { return arrived(0); }));
}

TEST_P(HomeTimeline, AnOwnPostDeletedAfterItsPageWasLeftLeavesTheList) {
    const std::string me = tencent() ? "linxiaoyu" : "1850000001";
    // The search stops at the first own post. Tencent users are told apart by account name, Sina
    // users by number.
    int row = -1;
    for (std::size_t i = 0; i < home->postCount() && row < 0; ++i) {
        const auto post = home->postAt(i);
        if (post->user && (tencent() ? post->user->name.value_or("") : std::to_string(post->user->uid)) == me)
            row = int(i);
    }
    ASSERT_GE(row, 0);
    const std::uint64_t id = home->postAt(static_cast<std::size_t>(row))->aid;
    // Selected through the delegate method, since the row may lie outside the visible part of the
    // list.
    home->tableView_didSelectRowAtIndexPath(*home->table_list, {0, row});
    t::settle();
    auto* navigation = home->navigationController();
    auto page = std::dynamic_pointer_cast<DetialWeiboViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(t::waitFor([&] { return !page->isLoading(); }));
    t::advance(1);

    // Both Sina cases delete through the version 2 address, so the version 1 run also has to look
    // in the version 2 log.
    const std::string deletePath = tencent() ? "/api/t/del" : "/2/statuses/destroy.json";
    const std::string deleteLog = tencent() ? "tencent_api" : "sina_v2";
    standIn.script(deleteLog + "_host", ns::toJson(ns::Value::dictionary({{"path", deletePath}, {"hold", true}})));
    ASSERT_TRUE(t::tapText("更多"));
    ASSERT_TRUE(t::pressActionSheetButton("删除"));
    t::pressAlertButton("确定");
    ASSERT_TRUE(t::waitFor([&] { return !queriesTo(standIn, deleteLog, deletePath).empty(); }));
    // The person leaves the page while the service deletes the post.
    navigation->popViewController(false);
    t::settle();
    // Proves that the page is really destroyed, so the list can only be updated by something that
    // outlives it.
    const std::weak_ptr<DetialWeiboViewController> gone = page;
    page.reset();
    ASSERT_TRUE(gone.expired());
    standIn.release();
    // The second timeline request is the reload set off by the finished deletion.
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 2 && !home->isLoading(); }));
    t::settle();
    EXPECT_FALSE(ids().contains(id));
    t::advance(2);
}

TEST_P(HomeTimeline, APostDeletedWhileTheListIsLetGoLoadsTheListAgain) {
    coverAndLetGo(*home);
    ASSERT_FALSE(home->isViewLoaded());
    // The status page's notice after it deleted a post.
    ns::NotificationCenter::defaultCenter().post("deleteDone");
    // The reload has to run although the controller has no view at this moment.
    ASSERT_TRUE(t::waitFor([&] { return asked().size() == 2 && !home->isLoading(); }));
    uncover(*home);
    EXPECT_GT(home->postCount(), 0u);
    // The rebuilt table must agree with the loaded posts, plus the "更多" row.
    EXPECT_EQ(rows(), static_cast<int>(home->postCount()) + 1);
}

// The last argument turns each case into a readable suffix, as in
// Services/HomeTimeline.<test>/SinaV2.
INSTANTIATE_TEST_SUITE_P(Services, HomeTimeline, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
