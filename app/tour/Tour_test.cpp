#include "tour/Tour.h"

#include "Classes/ApplicationLaunch.h"
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Share_Logic/OverallMsg.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideException.h"
#include "foundation/Json.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "foundation/testing/ConfigurationChange.h"
#include "support/StandIn.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Whether a screen of that name was written to `dir`.
bool shotWritten(const std::filesystem::path& dir, const std::string& name) {
    // With an error code passed, opening a folder that does not exist gives an empty walk instead
    // of a raise, so a missing folder answers false like a folder without the picture.
    std::error_code missing;
    // Pictures are named by shoot with a running number first, as in "07-home.png", and that
    // number depends on what was taken before, so just the end is compared. The dash keeps "home"
    // from matching "09-myhome.png", but a name that is itself the tail of another still matches:
    // "list" would be found in "03-short-url-list.png".
    for (const auto& entry : std::filesystem::directory_iterator(dir, missing))
        if (entry.path().filename().string().ends_with("-" + name + ".png")) return true;
    // Reached with no match, and also when the folder could not be opened.
    return false;
}

// A step that goes wrong, however it does, fails alone: it is named with why, and the steps after it are taken.
TEST(TourSteps, AStepThatFailsOrRaisesIsSaidAndTheStepsAfterItAreTaken) {
    // `why` is what must directly follow "step failed" in the message. A walk that only answers
    // false gives no reason, so its line must end there: the expected "\n" proves that no colon
    // with an empty reason is printed.
    const struct {
        const char* name;
        std::function<bool()> walk;
        const char* why;
    } cases[] = {
        {"refused call",
         []() -> bool {
             // The code and text given here come back through failureText as "repeated (error
             // 20019)"; the path is not part of that message.
             throw ServerSideException({"/2/statuses/update.json", 20019, "repeated"});
         },
         ": the service refused the call: repeated (error 20019)"},
        {"other raise", []() -> bool { throw std::runtime_error("no such file"); }, ": no such file"},
        {"anything raised", []() -> bool { throw 42; }, ": an unknown failure"},
        {"walk went wrong", [] { return false; }, "\n"},
    };
    // Made directly rather than by startApplication: these walks ignore both of their arguments,
    // so the program need not be running and "shots" need not exist.
    auto app = std::make_shared<HFPilot_2_0AppDelegate>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set by the second step's walk, whose assignment also yields true as its answer. It is
        // fresh for each case, so a step taken in an earlier case cannot count for this one.
        bool after = false;
        ::testing::internal::CaptureStderr();
        // The failing step comes first on purpose: the order shows both that the loop goes on
        // after a failure and that a later success does not turn the answer back to true.
        const bool ok = tour::takeSteps(*app, "shots",
                                        {{"failing", [&](auto&, auto&) { return c.walk(); }},
                                         {"later", [&](auto&, auto&) { return after = true; }}});
        const std::string said = ::testing::internal::GetCapturedStderr();
        // takeSteps clears its result at the first failure and does not set it again, so one bad
        // step out of two gives false.
        EXPECT_FALSE(ok);
        EXPECT_TRUE(after);
        EXPECT_THAT(said, HasSubstr(std::string("hfpilot: the failing step failed") + c.why));
        // A step that went well is passed over in silence, so its name may not appear at all.
        EXPECT_THAT(said, Not(HasSubstr("later")));
    }
}

// The tour as the program takes it, in real time, against the stand-in: the demo user's stored login opens the home
// page.
struct TourTest : ::testing::Test {
    hftest::StandIn standIn;
    std::filesystem::path dir = std::filesystem::path(ns::homeFolder()) / "shots";
    std::shared_ptr<HFPilot_2_0AppDelegate> app;

    // The order matters: the store's reply and the stored account must be in place before
    // startApplication, because the launch asks the store and the stored login decides which
    // screen comes first.
    void SetUp() override {
        // The store knows no newer version, so no update offer lies over the screens.
        standIn.script("appstore_host", R"({"path": "/lookup", "status": 200,
                                            "body": "{\"resultCount\":0,\"results\":[]}"})");
        // The waits of the tour are for replies from workers and must pass in real time.
        ns::RunLoop::main().setVirtualTime(false);
        // A fatal failure here leaves SetUp at once with `app` still null; the test body is then
        // skipped, but TearDown runs all the same.
        ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "demo123"));
        // runSnapshots makes its folder itself, but the tests of this fixture call takeSteps
        // directly, which does not.
        std::filesystem::create_directories(dir);
        app = startApplication();
        // The end of the launch is not enough: the home page must also be in a window, as the
        // walks start from it. waitUntil gives up after its default 30 seconds without saying
        // whether the condition came true.
        tour::waitUntil(
            [&] { return !app->isLaunching() && app->homePageNavigat && app->homePageNavigat->view()->window(); });
        // Asked again because waitUntil has no answer; without it a launch that stalled would show
        // up as a puzzling failure of some step.
        ASSERT_TRUE(app->homePageNavigat && app->homePageNavigat->view()->window());
    }
    void TearDown() override {
        // Null when SetUp stopped before the launch.
        if (app) endApplication(app);
    }
};

TEST_F(TourTest, ARefusedPostFailsTheShortUrlStepAndTheStepsAfterItAreTaken) {
    // The rule is limited to POST on this one path. The short-URL walk needs a post with a link to
    // analyse, and this keeps it from making one.
    standIn.script("sina_v2_host", R"({"method": "POST", "path": "/2/statuses/update.json", "status": 500,
                                       "body": "x"})");
    // Taken before the steps so that it can be compared afterwards. An account the switcher does
    // not list gives section -1 instead of failing.
    const tour::AccountPlace before = tour::currentAccountPlace();
    ::testing::internal::CaptureStderr();
    const bool ok = tour::takeSteps(
        *app, dir, {{"short-URL analysis", tour::shortUrlTour}, {"fans analysis", tour::fansAnalysisTour}});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    // Two lines are expected for one failure: this one comes from the walk, which knows what it
    // could not get, and the next from takeSteps, which names the step.
    EXPECT_THAT(said,
                HasSubstr("hfpilot: no post with a link for the short-URL analysis: the service refused the call"));
    EXPECT_THAT(said, HasSubstr("hfpilot: the short-URL analysis step failed"));
    // The refused post belongs to the step before; what failed there must not be counted against
    // this one, as takeSteps watches the calls of each step separately.
    EXPECT_THAT(said, Not(HasSubstr("fans analysis step failed")));
    // The short-URL step put the account before back; the fans-analysis step after it wrote its screens.
    EXPECT_EQ(tour::currentAccountPlace().section, before.section);
    // The walk gave up for want of a post, so the list of its links was never pictured.
    EXPECT_FALSE(shotWritten(dir, "short-url-list"));
    EXPECT_TRUE(shotWritten(dir, "fans-analysis-today"));
    EXPECT_TRUE(shotWritten(dir, "fans-analysis-days"));
}

// A tour against the services as they are goes well: no step fails and no call is taken for a failed one.
TEST(TourWhole, ATourAgainstTheServicesAsTheyAreEndsWithStatusZeroAndSaysNoFailure) {
    hftest::StandIn standIn;
    ns::RunLoop::main().setVirtualTime(false);
    // Not created here: runSnapshots makes the folder and would answer 1 if it could not.
    const auto dir = std::filesystem::path(ns::homeFolder()) / "shots";
    ::testing::internal::CaptureStderr();
    // Zero needs all of it to go well together: the launch's calls, the login, the pictures and
    // the areas' steps.
    const int status = tour::runSnapshots(dir, "demo", "demo123");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    // The word is common to the messages about the launch, the steps and single calls, so one
    // check covers them.
    EXPECT_THAT(said, Not(HasSubstr("failed")));
    // The help page is shown by the settings walk, the last in the list of runSnapshots, so its
    // picture shows that the tour got to its final area.
    EXPECT_TRUE(shotWritten(dir, "help"));
}

// A tour whose login fails, by the server's refusal or a dropped connection, says so with the server's words and
// ends with status 1.
TEST(TourLogin, ALoginThatFailsIsSaidAndTheTourEndsWithStatusOne) {
    // `reply` is a fragment, not a whole rule: it is set between the arguments and the closing
    // brace of the rule built in the loop. For the second case the rule thus ends in `"drop":
    // true}`. `says` is the alert's text, which is the server's own message when one came and the
    // program's network message when none did.
    const struct {
        const char* name;
        const char* reply;
        const char* says;
    } cases[] = {
        {"refused",
         R"("status": 200, "headers": [["Content-Type", "application/json; charset=utf-8"]],
            "body": "{\"error\": true, \"msg\": \"密码错误\"}")",
         "密码错误"},
        {"dropped", R"("drop": true)", "网络异常"},
    };
    hftest::StandIn standIn;
    ns::RunLoop::main().setVirtualTime(false);
    const auto dir = std::filesystem::path(ns::homeFolder()) / "shots";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rules of the case before, or the refusal could still answer the login that is
        // meant to be dropped. It takes the store's rule away too, which is why that one is
        // scripted again each time.
        standIn.reset();
        standIn.script("appstore_host", R"({"path": "/lookup", "status": 200,
                                            "body": "{\"resultCount\":0,\"results\":[]}"})");
        // Matching on the arguments as well as the path matters, since other calls use the same
        // index.php and must go on getting their usual replies.
        standIn.script("product_api_host", std::string(R"({"path": "/api/index.php", "count": 5,
                                                           "args": {"mod": "member", "action": "login"}, )") +
                                               c.reply + "}");
        ::testing::internal::CaptureStderr();
        // Each case is a full run that launches and ends its own program, so nothing of the first
        // login attempt stays open for the second.
        EXPECT_EQ(tour::runSnapshots(dir, "demo", "demo123"), 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The text after the colon comes from the last visible alert, passed through readable;
        // "the home page did not come" would stand there if no alert were up.
        EXPECT_THAT(said, HasSubstr(std::string("hfpilot: could not log in as demo: ") + c.says));
        // The home picture and the areas are taken only once the home page is in a window, so its
        // absence shows that the tour stopped at the login.
        EXPECT_FALSE(shotWritten(dir, "home"));
    }
}

// A call of the launch that fails, though the program goes on without it, is said by its address, and the launch
// did not go well.
TEST(TourLaunch, ACallOfTheLaunchThatFailsIsSaid) {
    // Between them the cases cover the ways a call can fail: a reply cut short, an HTTP error,
    // JSON lacking what the reader needs (a count of 1 with no results beside it) and an empty
    // body. The addresses expected for index.php keep `mod` and `action`, which tell the calls to
    // that path apart.
    const struct {
        const char* name;
        const char* host;
        const char* rule;
        const char* says;
    } cases[] = {
        {"install record cut", "product_api_host",
         R"({"path": "/client/index.php", "args": {"mod": "index", "action": "install"}, "cut": 7})",
         "hfpilot: the launch failed: the call to 127.0.0.1/client/index.php?mod=index&action=install failed: no whole reply"},
        {"store lookup refused", "appstore_host", R"({"path": "/lookup", "status": 500, "body": "<html></html>"})",
         "hfpilot: the launch failed: the call to 127.0.0.1/lookup failed: the server answered 500"},
        {"store lookup of the wrong shape", "appstore_host",
         R"({"path": "/lookup", "status": 200, "body": "{\"resultCount\": 1}"})",
         "hfpilot: the launch failed: the call to 127.0.0.1/lookup failed: a reply that could not be read"},
        {"install record empty", "product_api_host",
         R"({"path": "/client/index.php", "args": {"mod": "index", "action": "install"}, "status": 200, "body": ""})",
         "hfpilot: the launch failed: the call to 127.0.0.1/client/index.php?mod=index&action=install failed: a reply that could not be read"},
    };
    hftest::StandIn standIn;
    ns::RunLoop::main().setVirtualTime(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the rule of the current case may be in force, as each expected line starts the list
        // of failed calls right after "the launch failed: ".
        standIn.reset();
        standIn.script(c.host, c.rule);
        // Each launch is the first of its installation.
        ns::UserDefaults::standard().removeObject("hfinst");
        ::testing::internal::CaptureStderr();
        // launch still returns a running program when a call failed, so the test has to end it.
        tour::Launch launched = tour::launch();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(launched.callsWentWell);
        EXPECT_THAT(said, HasSubstr(c.says));
        // Ended inside the loop, before the next case launches another one.
        endApplication(launched.app);
    }
}

// Counts the turns of the main loop, a tenth of a second apart, while on.
struct Ticker {
    // More than a handful of turns during a slow call means that the main thread was not blocked
    // by it.
    int turns = 0;
    // Cleared by the test to stop the ticking; the turn already scheduled then finds it false and
    // schedules no other.
    bool on = true;
};
// Not a true recursion: each turn returns to the main loop, which calls the next one when it is
// due. The task holds the ticker by shared pointer, as the last one scheduled may still be waiting
// after the test has let go of its own.
void tick(const std::shared_ptr<Ticker>& ticker) {
    if (!ticker->on) return;
    // The first turn is counted at once, by the direct call from the test; the others need the
    // loop to run.
    ++ticker->turns;
    ns::performAfter(0.1, [ticker] { tick(ticker); });
}

// A reply that trickles a byte at a time is given up at the deadline: the comment step, whose home timeline comes
// so, fails by itself, and the main loop goes on meanwhile.
TEST_F(TourTest, ATimelineThatTricklesFailsTheCommentStepAtTheDeadline) {
    // Made in the test body, hence after SetUp, so that the launch is not held to the one-second
    // deadline. It is kept in a named variable to last until the test ends.
    const ns::test::ConfigurationChange shortDeadline([](ns::Configuration& c) { c.downloadDeadlineSeconds = 1; });
    // Spaces before an object are valid JSON, so the reply would be readable if it came whole:
    // only its slowness can make the call fail. The length, 400 + 2 = 402 bytes, is also the bound
    // for the bytes sent below.
    const std::string body = std::string(400, ' ') + "{}";
    standIn.script("tencent_api_host", R"({"path": "/api/statuses/home_timeline", "status": 200,
                                           "body": ")" + body + R"(", "trickle": 0.05})");
    const auto ticker = std::make_shared<Ticker>();
    // Started before the steps, so that the turns counted include those during the slow call.
    tick(ticker);
    bool after = false;
    ::testing::internal::CaptureStderr();
    const bool ok =
        tour::takeSteps(*app, dir, {{"comment", tour::commentTour}, {"later", [&](auto&, auto&) { return after = true; }}});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(after);
    // Said by the walk itself, which found no post in the timeline; the next line checked is the
    // one from takeSteps.
    EXPECT_THAT(said, HasSubstr("hfpilot: no post to comment on"));
    EXPECT_THAT(said, HasSubstr("hfpilot: the comment step failed"));
    ticker->on = false;
    // With a turn each 0.1 seconds, a wait of one second leaves room for about ten. Asking for
    // more than five allows for a slow machine, while a main thread that was stuck would have
    // counted little beyond the first.
    EXPECT_GT(ticker->turns, 5);
    // Given up before the reply was all sent.
    const ns::Value log = ns::parseJson(standIn.log("tencent_api")).value_or(ns::Value());
    // Counts the matching entries, because the check inside the loop proves nothing if the log
    // holds none.
    std::size_t asked = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i]["path"].stringValue() != "/api/statuses/home_timeline") continue;
        ++asked;
        // Fewer than 402 bytes sent means that the connection was left while the reply was still
        // coming.
        EXPECT_LT(log[i]["sent"].intValue(), static_cast<int>(body.size()));
    }
    // Exactly one request: the timeline was really asked for, and not asked again after the
    // deadline.
    EXPECT_EQ(asked, 1u);
}

// A call of a step that fails, by the service's own refusal, a reply of the wrong shape, a page, nothing, or a
// connection that drops or is cut, fails that step alone: named, with why in words, never a reply's bytes. A call
// whose failure the screens bear without a word is named by its address.
struct FailingCall {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    // Used twice: as the name handed to takeSteps and in the "step failed" line expected back.
    const char* step;
    bool (*walk)(HFPilot_2_0AppDelegate&, const std::filesystem::path&);
    const char* host;
    const char* rule;
    // A part of the output. It starts with "hfpilot: " where the walk prints its own line, and in
    // the middle of a line where takeSteps lists a failed call, since other reasons may come
    // before it, joined by "; ".
    const char* says;
};

struct TourFailingCallTest : TourTest, ::testing::WithParamInterface<FailingCall> {};

TEST_P(TourFailingCallTest, FailsItsStepWithWhyInWordsAndTheStepAfterItIsTaken) {
    const FailingCall& c = GetParam();
    // Scripted after SetUp has launched the program, so the failure falls on the step rather than
    // on the launch.
    standIn.script(c.host, c.rule);
    bool after = false;
    ::testing::internal::CaptureStderr();
    const bool ok = tour::takeSteps(*app, dir, {{c.step, c.walk}, {"later", [&](auto&, auto&) { return after = true; }}});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(after);
    EXPECT_THAT(said, HasSubstr(c.says));
    EXPECT_THAT(said, HasSubstr(std::string("hfpilot: the ") + c.step + " step failed"));
    // The pages among the scripted replies start with a tag, so a single such character would mean
    // that a reply's bytes had got into the message.
    EXPECT_THAT(said, Not(HasSubstr("<")));
    // Searched for as a character, because a C string holding just a null byte counts as empty and
    // would be found in any text.
    EXPECT_EQ(said.find('\0'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TourFailingCallTest,
    ::testing::Values(
        FailingCall{"PictureListRefused", "picture library", tour::pictureLibraryTour, "product_api_host",
                    R"({"path": "/api/index.php", "args": {"mod": "picture", "action": "list"}, "count": 20,
                        "status": 500, "body": "{\"error\": true, \"msg\": \"服务器繁忙\"}"})",
                    "hfpilot: the picture library's category came without a picture to open"},
        FailingCall{"PictureListAsAPage", "picture library", tour::pictureLibraryTour, "product_api_host",
                    R"({"path": "/api/index.php", "args": {"mod": "picture", "action": "list"}, "count": 20,
                        "status": 200, "body": "<html>\u0000</html>"})",
                    "hfpilot: the picture library's category came without a picture to open"},
        FailingCall{"PictureListDropped", "picture library", tour::pictureLibraryTour, "product_api_host",
                    R"({"path": "/api/index.php", "args": {"mod": "picture", "action": "list"}, "count": 20,
                        "drop": true})",
                    "hfpilot: the picture library's category came without a picture to open"},
        FailingCall{"PictureListCut", "picture library", tour::pictureLibraryTour, "product_api_host",
                    R"({"path": "/api/index.php", "args": {"mod": "picture", "action": "list"}, "count": 20,
                        "cut": 7})",
                    "hfpilot: the picture library's category came without a picture to open"},
        FailingCall{"FavouritePicturesOfTheWrongShape", "my pictures", tour::myPicturesTour, "product_api_host",
                    R"({"path": "/member.php", "args": {"mod": "picture", "action": "favorite"}, "count": 20,
                        "status": 200, "body": "{\"error\": false, \"data\": 5}"})",
                    "hfpilot: the favourite pictures came without a picture to open"},
        FailingCall{"FavouriteItemsEmpty", "library", tour::libraryTour, "product_api_host",
                    R"({"args": {"mod": "library", "op": "favorite"}, "count": 20, "status": 200, "body": ""})",
                    "hfpilot: the list of favourite-items came without an item"},
        FailingCall{"HotTopicsRefused", "account area", tour::accountAreaTour, "tencent_api_host",
                    R"({"path": "/api/trends/ht", "count": 20, "status": 500,
                        "body": "{\"ret\": 3, \"errcode\": 1, \"msg\": \"server error\"}"})",
                    "hfpilot: the hot topics came without a topic to open"},
        FailingCall{"HomeTimelineEmpty", "reader", tour::readerTour, "tencent_api_host",
                    R"({"path": "/api/statuses/home_timeline", "count": 20, "status": 200,
                        "body": "{\"ret\": 0, \"data\": null}"})",
                    "hfpilot: the home timeline came without a post to open"},
        FailingCall{"FollowingListDropped", "account area", tour::accountAreaTour, "tencent_api_host",
                    R"({"path": "/api/friends/user_idollist", "count": 20, "drop": true})",
                    "hfpilot: the following list came without a user to open"},
        FailingCall{"BroadcastRefusedBySohu", "composer", tour::composerTour, "sohu_host",
                    R"({"path": "/statuses/update.json", "count": 20, "status": 500, "body": "{\"error\": \"x\"}"})",
                    "hfpilot: the broadcast did not reach an account: "},
        FailingCall{"UpdateCheckDropped", "settings", tour::settingsTour, "product_mobile_host",
                    R"({"path": "/iphonewap/wer.txt", "count": 20, "drop": true})",
                    "hfpilot: the update check failed: "},
        FailingCall{"TimedPostAsAPage", "records", tour::recordsTour, "product_api_host",
                    R"({"path": "/api/index.php", "args": {"mod": "send", "action": "save"}, "status": 200,
                        "body": "<html>\u0000服务器错误</html>"})",
                    "hfpilot: no timed post for the records: a reply that is not a message"},
        FailingCall{"TimedPostUnconfirmed", "records", tour::recordsTour, "product_api_host",
                    R"({"path": "/api/index.php", "args": {"mod": "send", "action": "save"}, "status": 200,
                        "body": "{\"error\": null, \"msg\": null}"})",
                    "hfpilot: no timed post for the records: 网络异常"},
        FailingCall{"TencentStatusRefused", "reader", tour::readerTour, "tencent_api_host",
                    R"({"path": "/api/t/show", "count": 20, "status": 500,
                        "body": "{\"ret\": 3, \"errcode\": 1, \"msg\": \"server error\"}"})",
                    "the reader step failed: the call to 127.0.0.1/api/t/show failed: the server answered 500"},
        FailingCall{"TencentRepliesDropped", "reader", tour::readerTour, "tencent_api_host",
                    R"({"path": "/api/t/re_list", "count": 20, "drop": true})",
                    "the reader step failed: the call to 127.0.0.1/api/t/re_list failed: no whole reply"},
        FailingCall{"LetterInboxCut", "reader", tour::readerTour, "tencent_api_host",
                    R"({"path": "/api/private/recv", "count": 20, "cut": 7})",
                    "the reader step failed: the call to 127.0.0.1/api/private/recv failed: no whole reply"},
        FailingCall{"LetterOutboxRefused", "reader", tour::readerTour, "tencent_api_host",
                    R"({"path": "/api/private/send", "count": 20, "status": 500, "body": "<html>busy</html>"})",
                    "the reader step failed: the call to 127.0.0.1/api/private/send failed: the server answered 500"},
        FailingCall{"PostingIdentitiesDropped", "accounts", tour::accountsTour, "product_api_host",
                    R"({"path": "/api/index.php", "args": {"mod": "member", "action": "bindinfo"}, "count": 20,
                        "drop": true})",
                    "the accounts step failed: the call to 127.0.0.1/api/index.php?mod=member&action=bindinfo failed: no whole reply"},
        FailingCall{"HelpPageRefused", "settings", tour::settingsTour, "product_mobile_host",
                    R"({"path": "/help/ios/help.html", "count": 20, "status": 500, "body": ""})",
                    "the settings step failed: the call to 127.0.0.1/help/ios/help.html failed: the server answered 500"},
        FailingCall{"ShortUrlCommentsCut", "short-URL analysis", tour::shortUrlTour, "sina_v2_host",
                    R"({"path": "/2/comments/show.json", "count": 20, "cut": 7})",
                    "the short-URL analysis step failed: the call to 127.0.0.1/2/comments/show.json failed: "},
        FailingCall{"ShortUrlClicksRefused", "short-URL analysis", tour::shortUrlTour, "sina_v2_host",
                    R"({"path": "/2/short_url/clicks.json", "count": 20, "status": 500,
                        "body": "{\"error\": \"busy\", \"error_code\": 10001}"})",
                    "the call to 127.0.0.1/2/short_url/clicks.json failed: the server answered 500"},
        FailingCall{"ShortUrlShareCountsDropped", "short-URL analysis", tour::shortUrlTour, "sina_v2_host",
                    R"({"path": "/2/short_url/share/counts.json", "count": 20, "drop": true})",
                    "the call to 127.0.0.1/2/short_url/share/counts.json failed: no whole reply"},
        // Replies that came whole, but are no answer of the service.
        FailingCall{"TencentStatusAsAPage", "reader", tour::readerTour, "tencent_api_host",
                    R"({"path": "/api/t/show", "count": 20, "status": 200, "body": "<html>busy</html>"})",
                    "the reader step failed: the call to 127.0.0.1/api/t/show failed: a reply that could not be read"},
        FailingCall{"TencentRepliesOfTheWrongShape", "reader", tour::readerTour, "tencent_api_host",
                    R"({"path": "/api/t/re_list", "count": 20, "status": 200,
                        "body": "{\"ret\": 0, \"data\": {\"info\": 5}}"})",
                    "the call to 127.0.0.1/api/t/re_list failed: a reply that could not be read"},
        FailingCall{"LetterInboxEmpty", "reader", tour::readerTour, "tencent_api_host",
                    R"({"path": "/api/private/recv", "count": 20, "status": 200, "body": ""})",
                    "the call to 127.0.0.1/api/private/recv failed: a reply that could not be read"},
        FailingCall{"LetterOutboxOfTheWrongShape", "reader", tour::readerTour, "tencent_api_host",
                    R"({"path": "/api/private/send", "count": 20, "status": 200,
                        "body": "{\"ret\": 0, \"data\": 5}"})",
                    "the call to 127.0.0.1/api/private/send failed: a reply that could not be read"},
        FailingCall{"PostingIdentitiesOfTheWrongShape", "accounts", tour::accountsTour, "product_api_host",
                    R"({"path": "/api/index.php", "args": {"mod": "member", "action": "bindinfo"}, "count": 20,
                        "status": 200, "body": "{\"error\": 0, \"msg\": \"success\", \"bindinfo\": 5}"})",
                    "the accounts step failed: the call to 127.0.0.1/api/index.php?mod=member&action=bindinfo failed: a reply that could not be read"},
        FailingCall{"HelpPageEmpty", "settings", tour::settingsTour, "product_mobile_host",
                    R"({"path": "/help/ios/help.html", "count": 20, "status": 200, "body": ""})",
                    "hfpilot: the help page came empty"},
        FailingCall{"HelpPageWithoutContent", "settings", tour::settingsTour, "product_mobile_host",
                    R"({"path": "/help/ios/help.html", "count": 20, "status": 204})",
                    "the settings step failed: the call to 127.0.0.1/help/ios/help.html failed: a reply that could not be read"},
        FailingCall{"ShortUrlCommentsOfTheWrongShape", "short-URL analysis", tour::shortUrlTour, "sina_v2_host",
                    R"({"path": "/2/comments/show.json", "count": 20, "status": 200,
                        "body": "{\"comments\": 5}"})",
                    "the call to 127.0.0.1/2/comments/show.json failed: a reply that could not be read"},
        FailingCall{"ShortUrlClicksAsAPage", "short-URL analysis", tour::shortUrlTour, "sina_v2_host",
                    R"({"path": "/2/short_url/clicks.json", "count": 20, "status": 200, "body": "<html></html>"})",
                    "the call to 127.0.0.1/2/short_url/clicks.json failed: a reply that could not be read"},
        FailingCall{"ShortUrlShareCountsEmpty", "short-URL analysis", tour::shortUrlTour, "sina_v2_host",
                    R"({"path": "/2/short_url/share/counts.json", "count": 20, "status": 200, "body": ""})",
                    "the call to 127.0.0.1/2/short_url/share/counts.json failed: a reply that could not be read"},
        FailingCall{"TimedRecordsOfTheWrongShape", "records", tour::recordsTour, "product_api_host",
                    R"({"path": "/timer/index.php", "args": {"mod": "list", "action": "sendJson"}, "count": 20,
                        "status": 200, "body": "{}"})",
                    "the records step failed: the call to 127.0.0.1/timer/index.php?mod=list&action=sendJson failed: a reply that could not be read"},
        FailingCall{"VersionTextAsAPage", "settings", tour::settingsTour, "product_mobile_host",
                    R"({"path": "/iphonewap/wer.txt", "count": 20, "status": 200, "body": "<html>1.70</html>"})",
                    "the settings step failed: the call to 127.0.0.1/iphonewap/wer.txt failed: a reply that could not be read"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
