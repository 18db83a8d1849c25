/*
 * Checks the log's contents, page durations and size cap on the shared object. Both tests use that
 * one object, so records left by one are seen by the other.
 */
#include "services/UsageStatistics.h"

#include "foundation/Clock.h"

#include <gtest/gtest.h>

namespace {

using kit::UsageRecord;
using kit::UsageStatistics;
using Kind = UsageRecord::Kind;

TEST(UsageStatistics, KeepsEveryCallInOrderWithPageDurations) {
    auto& stats = UsageStatistics::shared();
    // A set clock makes the expected times exact: the page begins at 1000 and ends at 1012.5,
    // which gives 12.5 seconds.
    ns::Clock::set(1000);
    stats.startWithAppKey("demo-key", 0, "hfchannel");
    stats.updateOnlineConfig();
    stats.beginLogPageView("LoginViewController");
    stats.event("Authorize");
    ns::Clock::advance(12.5);
    stats.endLogPageView("LoginViewController");
    stats.endLogPageView("NeverBegun");

    EXPECT_TRUE(stats.isStarted());
    EXPECT_EQ(stats.appKey(), "demo-key");
    EXPECT_EQ(stats.reportPolicy(), 0);
    EXPECT_EQ(stats.channelId(), "hfchannel");
    // The whole list is compared, so it must be empty when this test starts.
    const std::vector<UsageRecord> expected{{Kind::Start, "hfchannel", 1000},
                                            {Kind::OnlineConfig, "", 1000},
                                            {Kind::PageBegin, "LoginViewController", 1000},
                                            {Kind::Event, "Authorize", 1000},
                                            {Kind::PageEnd, "LoginViewController", 1012.5, 12.5},
                                            {Kind::PageEnd, "NeverBegun", 1012.5, 0}};
    EXPECT_EQ(stats.records(), expected);
}

TEST(UsageStatistics, ALongRunKeepsOnlyTheLatestRecords) {
    auto& stats = UsageStatistics::shared();
    // Adds 1005 events, "0" to "1004". The cap of 1000 pushes out "0" to "4" and anything recorded
    // earlier, so "5" comes first.
    for (std::size_t i = 0; i < UsageStatistics::kMaxRecords + 5; ++i) stats.event(std::to_string(i));
    const auto records = stats.records();
    ASSERT_EQ(records.size(), UsageStatistics::kMaxRecords);
    EXPECT_EQ(records.front().name, "5");
    EXPECT_EQ(records.back().name, std::to_string(UsageStatistics::kMaxRecords + 4));
    stats.clearRecords();
    EXPECT_TRUE(stats.records().empty());
}

}  // namespace
