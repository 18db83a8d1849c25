#pragma once

#include "foundation/RunLoop.h"
#include "ui/View.h"

#include <memory>
#include <set>
#include <vector>

namespace kit {

class MonthCalendarView;

class MonthCalendarDelegate {
public:
    virtual ~MonthCalendarDelegate() = default;
    // The view shows month `month` (1-12) and is about to take `targetHeight` points.
    virtual void calendarView_switchedToMonth_targetHeight_animated(MonthCalendarView& view, int month,
                                                                     double targetHeight, bool animated) = 0;
    // `date`: midnight of the tapped day in the device's zone, in seconds since 1970.
    virtual void calendarView_dateSelected(MonthCalendarView& view, double date) = 0;
};

// A month calendar 320 points wide: a title bar with the month and arrows to the previous and next months, the
// weekday names, then the days in weeks starting on Sunday. It tells its delegate the month it shows once,
// shortly after it is made (at the next run-loop pass, so the maker can set the delegate first), and again after
// every switch; a tap on a day tells the delegate that date. Marked dates of the shown month carry a dot; a
// switch clears the marks. Used from the main thread.
class MonthCalendarView : public ui::View {
public:
    static constexpr double kWidth = 320;
    static constexpr double kTitleHeight = 44;
    static constexpr double kWeekdayHeight = 20;
    static constexpr double kRowHeight = 44;

    MonthCalendarView();  // showing the clock's current month
    ~MonthCalendarView() override;

    void setDelegate(std::weak_ptr<MonthCalendarDelegate> delegate) { delegate_ = std::move(delegate); }

    int currentYear() const { return year_; }
    int currentMonth() const { return month_; }
    void showNextMonth();
    void showPreviousMonth();
    // The height the view takes for the shown month.
    double targetHeight() const;

    // Marks the dates (seconds since 1970) that fall in the shown month; others are left out.
    void markDates(const std::vector<double>& dates);
    const std::set<int>& markedDays() const { return marked_; }

    // Where a day of the shown month is drawn (nothing-sized when it is not a day of it).
    gfx::Rect rectForDay(int day) const;

    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void switchMonth(int delta);
    void reportMonth(bool animated);
    int daysInMonth() const;
    int firstWeekdayColumn() const;  // 0 = Sunday
    int weeks() const;

    int year_ = 0, month_ = 0;
    int todayYear_ = 0, todayMonth_ = 0, today_ = 0;
    int selectedDay_ = 0;
    std::set<int> marked_;
    std::weak_ptr<MonthCalendarDelegate> delegate_;
    ns::TimerToken firstReport_;
};

}  // namespace kit
