/*
 * Checks how a timed moment is cut from a date, read from text and moved to the server's clock and
 * days. The zone tests set TZ before each case, which takes effect because the formatters are made
 * at each call.
 */
#include "Classes/Menu/Sent/TimedMoment.h"

#include <gtest/gtest.h>

#include "foundation/DateFormatter.h"

#include <cstdlib>

namespace {

TEST(TimedMoment, CutsItsDayHourAndMinuteFromADate) {
    // The parsed minute has no seconds, so the exact comparison of seconds at the end can hold.
    const double moment = *ns::DateFormatter("yyyy-MM-dd HH:mm").parse("2026-03-07 09:05");
    const TimedMoment cut = TimedMoment::fromDate(moment);
    EXPECT_EQ(cut.date(), "2026-03-07");
    EXPECT_EQ(cut.hour(), "09");
    EXPECT_EQ(cut.minute(), "05");
    EXPECT_EQ(cut.text(), "2026-03-07,09,05");
    EXPECT_EQ(cut.monthDay(), "03-07");
    EXPECT_EQ(cut.secondsSince1970(), moment);
}

TEST(TimedMoment, ReadsTheComposersAndTheServersFormsAndRefusesEveryOtherText) {
    // The refusals stop at different checks. "2026-02-30" passes each range and fails only the
    // round trip, "+9" fails as a number, and the full-width year takes three bytes a digit, which
    // breaks the length of 16.
    const struct {
        const char* text;
        const char* cut;  // nullptr: refused
    } cases[] = {
        {"2026-03-07,09,05", "2026-03-07,09,05"},
        {"2026-12-31 23:59:10", "2026-12-31,23,59"},
        {"2026-3-7,9,5", nullptr},
        {"2026-03-07 09:05", nullptr},
        {"2026-02-30,10,00", nullptr},
        {"2026-13-01,10,00", nullptr},
        {"2026-03-07,24,00", nullptr},
        {"2026-03-07,09,60", nullptr},
        {"２０２６-03-07,09,05", nullptr},
        {"2026-03-07,+9,05", nullptr},
        {"abcd-ef-gh,ij,kl", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto moment = TimedMoment::fromText(c.text);
        if (c.cut) {
            ASSERT_TRUE(moment) << c.text;
            EXPECT_EQ(moment->text(), c.cut);
        } else {
            EXPECT_FALSE(moment) << c.text;
        }
    }
}

TEST(TimedMoment, IsReadOnTheServersChinaClockWhateverTheDevicesZone) {
    // Berlin is six hours behind China in May and seven in January, so 09:07 becomes 15:07 or
    // 16:07. The last two cases also carry the day, one of them into a new year.
    const struct {
        const char* zone;
        const char* local;
        const char* onServer;
    } cases[] = {
        {"Asia/Shanghai", "2031-05-04,09,07", "2031-05-04,09,07"},
        {"Europe/Berlin", "2031-05-04,09,07", "2031-05-04,15,07"},
        {"Europe/Berlin", "2031-01-04,09,07", "2031-01-04,16,07"},
        {"UTC", "2031-12-31,20,00", "2032-01-01,04,00"},
        {"America/Los_Angeles", "2031-05-04,20,30", "2031-05-05,11,30"},
    };
    for (const auto& c : cases) {
        ::setenv("TZ", c.zone, 1);
        const auto moment = TimedMoment::fromText(c.local);
        ASSERT_TRUE(moment) << c.zone;
        EXPECT_EQ(moment->onServer().text(), c.onServer) << c.zone << " " << c.local;
    }
}

TEST(TimedMoment, ADeviceDayAsksForEveryChinaDayItOverlaps) {
    using Days = std::vector<std::string>;
    // Tokyo is an hour ahead of China, so its day begins at 23:00 on China's day before. Berlin's
    // 28 March runs from 07:00 to 06:00 China time. "10.03.2027" has the right length once the
    // hour is added and is refused for its missing dashes.
    const struct {
        const char* zone;
        const char* day;
        Days onServer;
    } cases[] = {
        {"Asia/Shanghai", "2027-03-10", {"2027-03-10"}},
        {"Europe/Berlin", "2027-03-10", {"2027-03-10", "2027-03-11"}},
        {"Europe/Berlin", "2027-03-28", {"2027-03-28", "2027-03-29"}},  // 23 hours long
        {"Asia/Tokyo", "2027-03-10", {"2027-03-09", "2027-03-10"}},
        {"America/Los_Angeles", "2027-12-31", {"2027-12-31", "2028-01-01"}},
        {"Europe/Berlin", "2027-02-30", {}},
        {"Europe/Berlin", "10.03.2027", {}},
    };
    for (const auto& c : cases) {
        ::setenv("TZ", c.zone, 1);
        EXPECT_EQ(TimedMoment::serverDaysOf(c.day), c.onServer) << c.zone << " " << c.day;
    }
}

}  // namespace
