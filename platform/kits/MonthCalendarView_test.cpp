/*
 * Runs the calendar in a test window with the clock set to May 2024 and taps it as a user would.
 * CalendarScreen wires up the view and a Recorder, which keeps what the delegate is told so that
 * the tests can compare whole lists. One test follows the month reports through arrow taps and a
 * year change, the other the marks and the tapped dates.
 */
#include "kits/MonthCalendarView.h"

#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

using kit::MonthCalendarView;

struct Report {
    int month;
    double height;
    bool animated;
    // Lets whole lists of reports be compared with EXPECT_EQ.
    bool operator==(const Report&) const = default;
};

struct Recorder : kit::MonthCalendarDelegate {
    std::vector<Report> months;
    std::vector<std::string> dates;
    void calendarView_switchedToMonth_targetHeight_animated(MonthCalendarView&, int month, double height,
                                                             bool animated) override {
        months.push_back({month, height, animated});
    }
    void calendarView_dateSelected(MonthCalendarView&, double date) override {
        // The time is written out too, so the tests also prove that the date is midnight.
        dates.push_back(ns::DateFormatter("yyyy-MM-dd HH:mm").format(date));
    }
};

// The result is dereferenced unchecked, so the text must fit the pattern.
double localDate(const char* text) { return *ns::DateFormatter("yyyy-MM-dd HH:mm").parse(text); }

struct CalendarScreen {
    std::shared_ptr<ui::Window> window = ui::testing::startApplication();
    std::shared_ptr<MonthCalendarView> calendar;
    // The view holds its delegate weakly; this member keeps the recorder alive for the test.
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();

    CalendarScreen() {
        // Must come before the view is made, because its constructor reads the clock to choose the
        // month.
        ns::Clock::set(localDate("2024-05-15 12:00"));  // May 2024: the 1st is a Wednesday, five weeks
        calendar = std::make_shared<MonthCalendarView>();
        calendar->setDelegate(delegate);
        window->addSubview(calendar);
    }
    void tapDay(int day) {
        const gfx::Rect cell = calendar->rectForDay(day);
        // The cell's centre is in the calendar's coordinates, while tapAt() takes a point of the
        // window.
        ui::testing::tapAt(*window, calendar->convertPoint({cell.midX(), cell.midY()}, nullptr));
    }
};

TEST(MonthCalendarView, ReportsItsMonthOnceAfterCreationAndAfterEverySwitch) {
    CalendarScreen screen;
    auto& calendar = *screen.calendar;
    EXPECT_EQ(calendar.frame().width(), 320);
    EXPECT_TRUE(screen.delegate->months.empty()) << "the maker sets the delegate first";
    ui::testing::settle();
    // 64 is the title of 44 plus the weekday row of 20, and a week adds 44: 284 and 328 points.
    const double fiveWeeks = 64 + 5 * 44, sixWeeks = 64 + 6 * 44;
    EXPECT_EQ(screen.delegate->months, (std::vector<Report>{{5, fiveWeeks, false}}));

    ui::testing::tapAt(*screen.window, {300, 20});  // the next-month arrow
    ui::testing::advance(0.3);
    EXPECT_EQ(screen.delegate->months.back(), (Report{6, sixWeeks, true}));  // June 2024 starts on a Saturday
    EXPECT_EQ(calendar.frame().height(), sixWeeks);
    // x = 20 lies in the left 60 points of the title bar, so this goes back to May.
    ui::testing::tapAt(*screen.window, {20, 20});
    EXPECT_EQ(screen.delegate->months.back().month, 5);
    ui::testing::advance(1.0);
    // The first report, June and May again make three.
    EXPECT_EQ(screen.delegate->months.size(), 3u) << "no further reports";

    // Five back from May 2024 crosses the new year to December 2023; two forward crosses it again
    // to February 2024.
    for (int i = 0; i < 5; ++i) calendar.showPreviousMonth();
    EXPECT_EQ(calendar.currentYear(), 2023);
    EXPECT_EQ(calendar.currentMonth(), 12);
    for (int i = 0; i < 2; ++i) calendar.showNextMonth();
    EXPECT_EQ(calendar.currentMonth(), 2);  // February of a leap year
    EXPECT_FALSE(calendar.rectForDay(29).isEmpty());
    EXPECT_TRUE(calendar.rectForDay(30).isEmpty());
}

TEST(MonthCalendarView, MarksOnlyTheShownMonthAndTellsTheTappedDate) {
    CalendarScreen screen;
    auto& calendar = *screen.calendar;
    ui::testing::settle();
    // The third date fails on its month and the last on its year. 23:59 still belongs to the 20th.
    calendar.markDates({localDate("2024-05-03 09:30"), localDate("2024-05-20 23:59"), localDate("2024-06-01 00:00"),
                        localDate("2023-05-03 10:00")});
    EXPECT_EQ(calendar.markedDays(), (std::set<int>{3, 20}));

    screen.tapDay(20);
    screen.tapDay(1);
    // Row 0, column 0 gives day 0 - 3 + 1 = -2, which is no day, so no date is reported.
    ui::testing::tapAt(*screen.window, {20, 64 + 22});  // the blank before the 1st
    EXPECT_EQ(screen.delegate->dates, (std::vector<std::string>{"2024-05-20 00:00", "2024-05-01 00:00"}));

    ui::testing::snapshot(*screen.window, "month_calendar");

    calendar.showNextMonth();
    EXPECT_TRUE(calendar.markedDays().empty()) << "a switch clears the marks";
}

}  // namespace
