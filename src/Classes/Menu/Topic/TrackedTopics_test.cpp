/*
 * Checks the topic list against the real user defaults, reading it back through load as a new
 * launch would. The first test needs nothing stored under the key when it starts; the second
 * writes the key itself before each reading.
 */
#include "Classes/Menu/Topic/TrackedTopics.h"

#include <gtest/gtest.h>

#include "foundation/UserDefaults.h"
#include "foundation/Value.h"

namespace {

using Added = TrackedTopics::Added;

TEST(TrackedTopics, AddsAnyNewTextExactlyAndKeepsTheStoreInStep) {
    TrackedTopics topics = TrackedTopics::load();
    EXPECT_TRUE(topics.topics().empty());
    EXPECT_EQ(topics.countLine(true), " 已经跟踪0个话题");

    struct Case {
        const char* topic;
        Added outcome;
    };
    const Case cases[] = {
        {"", Added::empty},          {"美食分享", Added::added}, {"美食分享", Added::duplicate},
        {"Travel", Added::added},    {"travel", Added::added},   {"   ", Added::added},
        {"随手拍", Added::added},    {"Travel", Added::duplicate},
    };
    // Five of the eight are accepted, as "Travel" and "travel" differ and three blanks count as
    // text.
    for (const auto& c : cases) EXPECT_EQ(topics.add(c.topic), c.outcome) << c.topic;
    EXPECT_EQ(topics.countLine(false), "已经跟踪5个话题");

    // Index 2 is "travel"; index 9 lies past the four topics left and must change nothing.
    topics.removeAt(2);
    topics.removeAt(9);
    const std::vector<std::string> kept{"美食分享", "Travel", "   ", "随手拍"};
    EXPECT_EQ(topics.topics(), kept);
    // As after a relaunch: read from the store again.
    EXPECT_EQ(TrackedTopics::load().topics(), kept);
    EXPECT_EQ(TrackedTopics::load().countLine(true), " 已经跟踪4个话题");
}

// A bare string holds no items, and in the array the number 7 is skipped.
TEST(TrackedTopics, AStoredValueOfAnotherKindReadsAsNoTopics) {
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(TrackedTopics::kDefaultsKey, ns::Value("美食分享"));
    EXPECT_TRUE(TrackedTopics::load().topics().empty());
    defaults.setObject(TrackedTopics::kDefaultsKey, ns::Value::array({ns::Value(7), ns::Value("随手拍")}));
    EXPECT_EQ(TrackedTopics::load().topics(), std::vector<std::string>{"随手拍"});
}

}  // namespace
