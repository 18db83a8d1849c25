#include "tour/Tour.h"

#include "Classes/ApplicationLaunch.h"
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Share_Logic/OverallMsg.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideException.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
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
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(dir, missing))
        if (entry.path().filename().string().ends_with("-" + name + ".png")) return true;
    return false;
}

// A step that goes wrong, however it does, fails alone: it is named with why, and the steps after it are taken.
TEST(TourSteps, AStepThatFailsOrRaisesIsSaidAndTheStepsAfterItAreTaken) {
    const struct {
        const char* name;
        std::function<bool()> walk;
        const char* why;
    } cases[] = {
        {"refused call",
         []() -> bool {
             throw ServerSideException({"/2/statuses/update.json", 20019, "repeated"});
         },
         ": the service refused the call: repeated (error 20019)"},
        {"other raise", []() -> bool { throw std::runtime_error("no such file"); }, ": no such file"},
        {"anything raised", []() -> bool { throw 42; }, ": an unknown failure"},
        {"walk went wrong", [] { return false; }, "\n"},
    };
    auto app = std::make_shared<HFPilot_2_0AppDelegate>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool after = false;
        ::testing::internal::CaptureStderr();
        const bool ok = tour::takeSteps(*app, "shots",
                                        {{"failing", [&](auto&, auto&) { return c.walk(); }},
                                         {"later", [&](auto&, auto&) { return after = true; }}});
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(after);
        EXPECT_THAT(said, HasSubstr(std::string("hfpilot: the failing step failed") + c.why));
        EXPECT_THAT(said, Not(HasSubstr("later")));
    }
}

// The tour as the program takes it, in real time, against the stand-in: the demo user's stored login opens the home
// page.
struct TourTest : ::testing::Test {
    hftest::StandIn standIn;
    std::filesystem::path dir = std::filesystem::path(ns::homeFolder()) / "shots";
    std::shared_ptr<HFPilot_2_0AppDelegate> app;

    void SetUp() override {
        // The store knows no newer version, so no update offer lies over the screens.
        standIn.script("appstore_host", R"({"path": "/lookup", "status": 200,
                                            "body": "{\"resultCount\":0,\"results\":[]}"})");
        ns::RunLoop::main().setVirtualTime(false);
        ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "demo123"));
        std::filesystem::create_directories(dir);
        app = startApplication();
        tour::waitUntil(
            [&] { return !app->isLaunching() && app->homePageNavigat && app->homePageNavigat->view()->window(); });
        ASSERT_TRUE(app->homePageNavigat && app->homePageNavigat->view()->window());
    }
    void TearDown() override {
        if (app) endApplication(app);
    }
};

TEST_F(TourTest, ARefusedPostFailsTheShortUrlStepAndTheStepsAfterItAreTaken) {
    standIn.script("sina_v2_host", R"({"method": "POST", "path": "/2/statuses/update.json", "status": 500,
                                       "body": "x"})");
    const tour::AccountPlace before = tour::currentAccountPlace();
    ::testing::internal::CaptureStderr();
    const bool ok = tour::takeSteps(
        *app, dir, {{"short-URL analysis", tour::shortUrlTour}, {"fans analysis", tour::fansAnalysisTour}});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_THAT(said,
                HasSubstr("hfpilot: no post with a link for the short-URL analysis: the service refused the call"));
    EXPECT_THAT(said, HasSubstr("hfpilot: the short-URL analysis step failed"));
    EXPECT_THAT(said, Not(HasSubstr("fans analysis step failed")));
    // The short-URL step put the account before back; the fans-analysis step after it wrote its screens.
    EXPECT_EQ(tour::currentAccountPlace().section, before.section);
    EXPECT_FALSE(shotWritten(dir, "short-url-list"));
    EXPECT_TRUE(shotWritten(dir, "fans-analysis-today"));
    EXPECT_TRUE(shotWritten(dir, "fans-analysis-days"));
}

}  // namespace
