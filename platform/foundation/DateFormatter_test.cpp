/*
 * Checks formatting, parsing and calendar fields against one fixed moment, and the settable clock
 * along with them. The fixture sets the process's TZ before each test, so expected texts are in
 * Shanghai time unless a test names another zone or changes TZ itself.
 */
#include "foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/Clock.h"

using ns::DateFormatter;

namespace {

// 2013-05-07 16:30:45 in Beijing (08:30:45 UTC), a Tuesday.
constexpr double kMoment = 1367915445;

class DateFormatterTest : public ::testing::Test {
protected:
    // Set before each test because one of them switches TZ to New York and does not put it back.
    void SetUp() override { setenv("TZ", "Asia/Shanghai", 1); }
    // The clock is shared by the whole process, so a time set by one test would otherwise reach
    // the next.
    void TearDown() override { ns::Clock::useRealTime(); }
};

}  // namespace

TEST_F(DateFormatterTest, FormatsInTheDeviceZone) {
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm", "2013-05-07 16:30"},
        {"MM-dd HH:mm", "05-07 16:30"},
        {"yyyy-MM-dd,HH,mm", "2013-05-07,16,30"},
        {"yyyy-MM-dd HH:mm:ss Z", "2013-05-07 16:30:45 +0800"},
        {"EEE MMM dd HH:mm:ss Z yyyy", "Tue May 07 16:30:45 +0800 2013"},
        {"HH", "16"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateFormatter(c.pattern).format(kMoment), c.text) << c.pattern;
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm", "GMT").format(kMoment), "2013-05-07 08:30");
    // Made while TZ is still Shanghai, so the New York time below (UTC-4 in May, hence 04:30)
    // shows that the zone was made again.
    const DateFormatter kept("MM-dd HH:mm");
    setenv("TZ", "America/New_York", 1);
    EXPECT_EQ(DateFormatter("MM-dd HH:mm").format(kMoment), "05-07 04:30");
    EXPECT_EQ(kept.format(kMoment), "05-07 04:30") << "a kept formatter follows the device's zone";
    EXPECT_EQ(kept.parse("05-07 04:30"), DateFormatter("MM-dd HH:mm").parse("05-07 04:30"));
}

TEST_F(DateFormatterTest, ParsesWholeTextsOnly) {
    EXPECT_EQ(DateFormatter("EEE MMM dd HH:mm:ss Z yyyy").parse("Tue May 07 08:30:45 +0000 2013"), kMoment);
    // The pattern has no seconds, so they parse as 0, 45 seconds before the moment.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd,HH,mm").parse("2013-05-07,16,30"), kMoment - 45);
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", "GMT").parse("2013-05-07 08:30:45"), kMoment);
    const DateFormatter formatter("yyyy-MM-dd HH:mm");
    // Month 13 fails because parsing is not lenient, and " extra" because parsing stops before the
    // end of the text.
    for (const char* bad : {"", "2013-05-07", "2013-05-07 16:30 extra", "2013-13-07 16:30", "garbage"}) {
        EXPECT_EQ(formatter.parse(bad), std::nullopt) << bad;
    }
    // An unquoted T is not a valid pattern letter, so the formatter holds no format and each call
    // returns its empty result.
    const DateFormatter invalid("yyyy-MM-dd T");
    EXPECT_EQ(invalid.format(kMoment), "");
    EXPECT_EQ(invalid.parse("2013-05-07 T"), std::nullopt);
}

TEST_F(DateFormatterTest, AmPmSymbols) {
    DateFormatter formatter("MM/dd/yyyy hh:mm a");
    formatter.setAmPmSymbols("上午", "下午");
    EXPECT_EQ(formatter.format(kMoment), "05/07/2013 04:30 下午");
    EXPECT_EQ(formatter.parse("05/07/2013 04:30 下午"), kMoment - 45);
}

TEST_F(DateFormatterTest, CalendarComponents) {
    const auto c = ns::dateComponents(kMoment);
    EXPECT_EQ(c.year, 2013);
    EXPECT_EQ(c.month, 5);
    EXPECT_EQ(c.day, 7);
    EXPECT_EQ(c.hour, 16);
    EXPECT_EQ(c.minute, 30);
    EXPECT_EQ(c.second, 45);
    EXPECT_EQ(c.weekday, 3);
    // Nine hours before 08:30:45 UTC is 23:30:45 on the day before, Monday the 6th.
    const auto utc = ns::dateComponents(kMoment - 9 * 3600, "GMT");
    EXPECT_EQ(utc.day, 6);
    EXPECT_EQ(utc.hour, 23);
    EXPECT_EQ(utc.weekday, 2);

    // And back, in both zones; a day past the month's end carries over.
    EXPECT_EQ(ns::dateFromComponents(c), kMoment);
    EXPECT_EQ(ns::dateFromComponents(utc, "GMT"), kMoment - 9 * 3600);
    // February 2013 has 28 days, so day 30 becomes 2 March.
    EXPECT_EQ(ns::dateComponents(ns::dateFromComponents({2013, 2, 30, 12, 0, 0}, "GMT"), "GMT").day, 2);
}

TEST_F(DateFormatterTest, SettableClock) {
    ns::Clock::set(kMoment + 0.75);
    EXPECT_EQ(ns::Clock::now(), kMoment + 0.75);
    EXPECT_EQ(ns::Clock::nowWholeSeconds(), static_cast<std::int64_t>(kMoment));
    // 16:30:45.75 plus 90 seconds is 16:32:15.75, and the pattern shows no fraction.
    ns::Clock::advance(90);
    EXPECT_EQ(DateFormatter("HH:mm:ss").format(ns::Clock::now()), "16:32:15");
    ns::Clock::useRealTime();
    const double real = ns::Clock::now();
    EXPECT_GT(real, 1.7e9);
    // Advancing also works on the real clock, which keeps running, hence "at least".
    ns::Clock::advance(86400);
    EXPECT_GE(ns::Clock::now(), real + 86400);
}
