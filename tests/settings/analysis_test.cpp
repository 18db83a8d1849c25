// The fans-growth analysis against the stand-in, as a person uses it: the periods, the authorization offer by
// follower count, and the failure panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Menu/Config/FansAnalysisViewController.h"
#include "Classes/StoredLogin.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/FansAnalysisToken.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_View/FansAuthorizeViewcontroller.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "kits/ProgressOverlay.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

using shelltest::Shell;
namespace t = ui::testing;

namespace {

struct FansAnalysis : ::testing::Test {
    hftest::StandIn standIn;
    std::unique_ptr<Shell> shell;
    std::shared_ptr<FansAnalysisViewController> screen;

    void logIn(const std::string& current) {
        shell = std::make_unique<Shell>();
        ASSERT_EQ(Shell::logInDemo(current), "");
    }
    // Makes the page the root of its own navigation controller, which `waitForLoad` searches and
    // which the authorization screen is later pushed on. Settling first gives the load a chance to
    // begin, as the wait would otherwise end at once.
    void open() {
        screen = std::make_shared<FansAnalysisViewController>();
        shell->window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        t::settle();
        waitForLoad();
    }
    void waitForLoad() {
        ASSERT_TRUE(t::waitFor([&] { return !t::findByText(*screen->navigationController()->view(), "正在进行分析..."); }));
        t::advance(0.5);
    }
    // May run twice: one test calls it by hand between rounds, and resetting an empty pointer does
    // nothing. The page goes before the shell it was shown in.
    void TearDown() override {
        screen.reset();
        shell.reset();
    }

    void tap(const char* text) {
        auto* view = t::findByText(*screen->view(), text);
        ASSERT_NE(view, nullptr) << text;
        t::tap(*view);
        waitForLoad();
    }
    // The texts row `row` from the top shows: date, fans and badge.
    std::vector<std::string> rowTexts(int row) {
        // The row is scrolled into view first, because a table hands out cells only for rows it is
        // showing. If there is still no cell the result is empty, so callers check the size or use
        // `at`, which throws.
        auto& table = *screen->table();
        table.scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
        t::settle();
        auto cell = table.cellForRowAtIndexPath({0, row});
        std::vector<std::string> out;
        if (!cell) return out;
        for (auto* label : t::findAll<ui::Label>(cell->contentView())) out.push_back(label->text());
        return out;
    }
    // Gives 0 to 23, reading the two-digit text as a number: "09" becomes 9. Today's list has one
    // row more than this, as hour 0 counts too.
    static int currentHour() {
        static const ns::DateFormatter hour("HH");
        return ns::Value(hour.format(ns::Clock::now())).intValue();
    }
};

}  // namespace

TEST_F(FansAnalysis, ATencentAccountShowsTodayHourByHourAndTheLastDays) {
    logIn("linxiaoyu");
    open();
    EXPECT_EQ(screen->dateText(), "today");
    const int rows = screen->table()->numberOfRowsInSection(0);
    EXPECT_EQ(rows, currentHour() + 1);
    // The latest hour the server knows lies highest; hours it does not know yet show no figures.
    const int known = static_cast<int>(screen->dateSourceArray().size());
    ASSERT_GT(known, 0);
    // Rows run from the current hour down to hour 0. At 14:20 there are 15 rows; if the server
    // knows 12 hours, `latest` is 3 and that row reads 15 - 1 - 3 = 11:00, with three blank rows
    // above it. `max` keeps the index from going below zero.
    const int latest = std::max(rows - known, 0);
    EXPECT_EQ(rowTexts(latest).at(0), "    " + std::to_string(rows - 1 - latest) + ":00");
    EXPECT_EQ(rowTexts(rows - 1).at(0), "    0:00");
    // With `latest` at 0 the top row has figures itself, so there is no blank row to check.
    if (latest > 0) {
        EXPECT_EQ(rowTexts(0).at(0), "");
    }

    tap("最近15天");
    EXPECT_EQ(screen->dateText(), "week");
    // The same button gives this account seven rows, while the Sina account below gets fifteen.
    EXPECT_EQ(screen->table()->numberOfRowsInSection(0), 7);
    const auto week = rowTexts(0);
    ASSERT_GE(week.size(), 2u);
    EXPECT_EQ(week[0].substr(0, 4), "    ");
    EXPECT_NE(week[1], "");
}

TEST_F(FansAnalysis, ASinaAccountWithItsAuthorizationShowsItsFigures) {
    logIn("1850000001");
    // Saved before the page opens, since the page decides on loading whether it has an
    // authorization or must offer one.
    ASSERT_TRUE(FansAnalysisToken::save(ns::Value::dictionary(
        {{"access", "sina-access-1850000001"}, {"expires_in", "86400"}, {"uid", "1850000001"}})));
    open();
    EXPECT_GT(screen->dateSourceArray().size(), 0u);
    EXPECT_EQ(screen->table()->numberOfRowsInSection(0), currentHour() + 1);
    tap("昨天");
    EXPECT_EQ(screen->table()->numberOfRowsInSection(0), 24);
    // A past day has all 24 hours with the newest on top, so hour 0 is row 23.
    const auto first = rowTexts(23);
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], "    0:00");
    EXPECT_EQ(first[2], "") << "the first hour has no badge";
    tap("最近15天");
    EXPECT_EQ(screen->table()->numberOfRowsInSection(0), 15);

    // The analysis service cannot be reached: the failure panel, for two seconds, and an empty list.
    standIn.script("product_api_host", R"({"path": "/tongji/sina/trend/todaydata&from=iphone", "status": 502,
                                          "body": "bad gateway"})");
    // Tapped without the fixture's `tap`, which would wait for the load and then use up another
    // half second of the time the panel is visible.
    t::tap(*t::findByText(*screen->view(), "今天"));
    ASSERT_TRUE(t::waitFor([&] { return t::findByText(*screen->navigationController()->view(), "网络异常,请稍后再试"); }));
    // The rows of the period shown before do not stay behind under the failure.
    EXPECT_EQ(screen->table()->numberOfRowsInSection(0), 0);
    t::advance(2.5);
    EXPECT_FALSE(t::findByText(*screen->navigationController()->view(), "网络异常,请稍后再试"));
}

TEST_F(FansAnalysis, AReplyWithoutTheDaysFiguresIsNoDataNotAFailure) {
    logIn("1850000001");
    ASSERT_TRUE(FansAnalysisToken::save(ns::Value::dictionary(
        {{"access", "sina-access-1850000001"}, {"expires_in", "86400"}, {"uid", "1850000001"}})));
    // The reply succeeds and reports no error, but its entries carry nothing except `fans`. The
    // page must treat that as an empty list, with neither the failure panel nor an alert.
    standIn.script("product_api_host", R"({"path": "/tongji/sina/trend/todaydata&from=iphone", "status": 200,
        "body": "{\"msg\":\"ok\",\"error_code\":0,\"data\":[{\"fans\":5},{\"fans\":6}]}"})");
    open();
    EXPECT_FALSE(t::findByText(*screen->navigationController()->view(), "网络异常,请稍后再试"));
    EXPECT_TRUE(t::visibleAlerts().empty());
    EXPECT_EQ(screen->table()->numberOfRowsInSection(0), 0);
}

TEST_F(FansAnalysis, ASinaAccountWithoutAuthorizationIsOfferedOneFromAThousandFollowers) {
    struct Case {
        int followers;
        const char* message;
    };
    // The two counts lie on either side of the limit: 999 is refused and 1000 already gets the
    // offer.
    for (const Case& c : {Case{999, "粉丝数不足1000无法提供此服务！"}, Case{1000, "此功能需要重新授权是否授权"}}) {
        SCOPED_TRACE(c.followers);
        // The backslashes are meant to stay in the text: this object goes inside the rule's `body`
        // string, where its own quotes must be escaped.
        const std::string user = R"({\"id\":1850000001,\"idstr\":\"1850000001\",\"screen_name\":\"林小雨\",)"
                                 R"(\"name\":\"林小雨\",\"followers_count\":)" +
                                 std::to_string(c.followers) + "}";
        // Both versions of the user call give the same count, so the result does not depend on
        // which one is asked.
        standIn.script("sina_v2_host", R"({"path": "/2/users/show.json", "status": 200, "body": ")" + user + "\"}");
        standIn.script("sina_v1_host", R"({"path": "/users/show.json", "status": 200, "body": ")" + user + "\"}");
        logIn("1850000001");
        open();
        ASSERT_EQ(t::visibleAlerts().size(), 1u);
        EXPECT_EQ(t::visibleAlerts()[0]->message(), c.message);
        EXPECT_EQ(screen->table()->numberOfRowsInSection(0), 0);
        if (c.followers >= 1000) {
            EXPECT_TRUE(t::pressAlertButton("确定"));
            t::advance(1.0);
            EXPECT_NE(dynamic_cast<FansAuthorizeViewcontroller*>(screen->navigationController()->topViewController().get()),
                      nullptr);
        } else {
            EXPECT_TRUE(t::pressAlertButton("确定"));
        }
        // The page and shell are released before the application is reset, and the scripts go
        // last, so the next count starts with a new login.
        TearDown();
        ui::Application::shared().resetForTesting();
        standIn.reset();
    }
}

// The authorization screen covers the page; when a memory warning let the page's view go meanwhile, the page shows
// the figures the authorization brings once it is back.
TEST_F(FansAnalysis, AnAuthorizationGivenWhileThePageWasLetGoShowsItsFiguresWhenThePageIsBack) {
    const std::string user = R"({\"id\":1850000001,\"idstr\":\"1850000001\",\"screen_name\":\"林小雨\",)"
                             R"(\"name\":\"林小雨\",\"followers_count\":1000})";
    standIn.script("sina_v2_host", R"({"path": "/2/users/show.json", "status": 200, "body": ")" + user + "\"}");
    standIn.script("sina_v1_host", R"({"path": "/users/show.json", "status": 200, "body": ")" + user + "\"}");
    logIn("1850000001");
    open();
    ASSERT_TRUE(t::pressAlertButton("确定"));
    t::advance(1.0);
    auto& stack = *screen->navigationController();
    ASSERT_NE(dynamic_cast<FansAuthorizeViewcontroller*>(stack.topViewController().get()), nullptr);
    ui::Application::shared().receiveMemoryWarning();
    // Without the view really gone, the rest would only show that an ordinary page reloads.
    ASSERT_FALSE(screen->isViewLoaded());

    // What the authorization screen does when the analysis service gave the token.
    ASSERT_TRUE(FansAnalysisToken::save(ns::Value::dictionary(
        {{"access", "sina-access-1850000001"}, {"expires_in", "86400"}, {"uid", "1850000001"}})));
    // Posted while the page has no view to fill, so the news must survive until the pop below
    // brings the page back.
    ns::NotificationCenter::defaultCenter().post("weifenxi");
    stack.popViewController(false);
    t::settle();
    waitForLoad();
    EXPECT_EQ(screen->table()->numberOfRowsInSection(0), currentHour() + 1);
}
