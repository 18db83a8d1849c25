/*
 * Plays several program starts in one process and checks on which of them the rating question
 * appears and what its buttons do. Time moves only through t::advance, and the run count reaches
 * the code through a settings file named in the environment. That file must be in place before
 * anything in the test reads the shared settings, because they are read once at first use.
 */
#include "Share_Logic/AFKReviewTroller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

void useRunCount(int count) {
    const std::string file = ns::appendPathComponent(ns::temporaryFolder(), "review.json");
    // The count is written as a JSON string, which integer() parses like any other text.
    std::ofstream(file) << R"({"review_run_count": ")" << count << R"("})";
    ::setenv("HFPILOT_SETTINGS", file.c_str(), 1);
}

// One start of the program; on the first run of a new installation the shell sets the counter back once the
// launch was counted. True when the question came up.
bool launch(bool newInstallation) {
    AFKReviewTroller::load();
    // The prompt already carries its launch number, so setting the counter back affects the
    // following launches but not this one.
    if (newInstallation) ns::UserDefaults::standard().setInteger(AFKReviewTroller::kRunCountKey, 0);
    t::advance(0.9);
    if (!t::visibleAlerts().empty()) return true;  // never before a second has passed
    t::advance(0.2);
    if (t::visibleAlerts().empty()) return false;
    // Dismissing the alert leaves none visible for the next launch to mistake for its own.
    EXPECT_TRUE(t::pressAlertButton("否"));
    return true;
}

}  // namespace

struct RunCountCase {
    int runCount;
    std::vector<bool> asked;  // launches of a new installation, in order
};

struct RatingPromptLaunches : ::testing::TestWithParam<RunCountCase> {};

TEST_P(RatingPromptLaunches, AskOnlyOnTheLaunchWhoseNumberIsTheRunCount) {
    auto window = t::startApplication();
    const RunCountCase& c = GetParam();
    useRunCount(c.runCount);
    for (std::size_t i = 0; i < c.asked.size(); ++i) EXPECT_EQ(launch(i == 0), c.asked[i]) << "launch " << i + 1;
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty()) << "否 opens nothing";
}

// With run count 3 the launches are numbered 1, 1, 2, 3, 4 because the first is counted and then
// set back, so the fourth asks. With 1, the first two both carry number 1 and both ask. With 0
// nothing asks, as numbers start at 1.
INSTANTIATE_TEST_SUITE_P(RunCounts, RatingPromptLaunches,
                         ::testing::Values(RunCountCase{3, {false, false, false, true, false}},
                                           RunCountCase{1, {true, true, false}},
                                           RunCountCase{0, {false, false, false}}));

TEST(RatingPrompt, YesOpensTheStorePage) {
    auto window = t::startApplication();
    useRunCount(1);
    AFKReviewTroller::load();
    t::advance(1.0);
    ASSERT_EQ(t::visibleAlerts().size(), 1u);
    EXPECT_EQ(t::visibleAlerts()[0]->title(), "给鹤帆助手评分");
    EXPECT_TRUE(t::pressAlertButton("是"));
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    EXPECT_NE(ui::Application::shared().openedURLs()[0].find("/cn/app/he-fan-zhu-shou/id700000001?mt=8"),
              std::string::npos);
}
