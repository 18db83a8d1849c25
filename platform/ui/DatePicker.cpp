/*
 * Shows a date, a time or a count-down as spinning wheels and turns the chosen rows back into a
 * value. The value lives in date_ or duration_: syncWheels writes it to the rows, and wheelChanged
 * reads the rows back, syncs again and reports the change. The inner wheels read mode, limits and
 * minute interval straight from the picker, so a setter that changes one of these must reload the
 * rows before selecting any. Setting a value from code sends no event; only a user's turn of a
 * wheel does.
 */
#include "ui/DatePicker.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "graphics/Text.h"

namespace ui {

namespace {

constexpr double kDay = 86400;
constexpr int kFirstYear = 1970, kLastYear = 2100;
// The day wheel without limits: these days and all between.
constexpr ns::DateComponents kFirstDay{2000, 1, 1, 12, 0, 0};
constexpr ns::DateComponents kLastDay{2037, 12, 31, 12, 0, 0};

int daysInMonth(int year, int month, const std::string& zone) {
    // Day 0 of the following month stands for the last day of this one, so February 2023 asks for
    // March 0 and gets 28. December asks for month 13, so this relies on dateFromComponents
    // carrying overflowing fields.
    return ns::dateComponents(ns::dateFromComponents({year, month + 1, 0, 12, 0, 0}, zone), zone).day;
}

// Days are counted from noon to noon: when a clock change shifts noon by an hour, adding whole
// multiples of kDay still lands on the intended date.
double noonOf(double date, const std::string& zone) {
    auto c = ns::dateComponents(date, zone);
    c.hour = 12, c.minute = 0, c.second = 0;
    return ns::dateFromComponents(c, zone);
}

ns::DateFormatter dayFormat(const std::string& zone) { return ns::DateFormatter("M月d日 EEE", zone, "zh_CN"); }

}  // namespace

// The inner wheels: the date picker's own picker view, data source and delegate.
class DatePicker::Wheels : public PickerView, public PickerViewDataSource, public PickerViewDelegate {
public:
    // Reads the owner's bounds and time zone, so it may only be built once the picker's own
    // members exist, as in setUp.
    explicit Wheels(DatePicker& owner)
        : PickerView(owner.bounds()), owner_(owner), dayFormat_(dayFormat(owner.timeZone_)) {}

    // Made once per zone: a day wheel asks for thousands of titles.
    void setTimeZone(const std::string& zone) { dayFormat_ = dayFormat(zone); }

    int numberOfComponentsInPickerView(PickerView&) override {
        return owner_.mode_ == DatePickerMode::Time || owner_.mode_ == DatePickerMode::CountDownTimer ? 2 : 3;
    }
    int pickerView_numberOfRowsInComponent(PickerView&, int component) override {
        // The interval divides 60, so the rows cover the hour exactly: 15 gives 4 rows, for 0, 15,
        // 30 and 45.
        const int minutes = 60 / owner_.interval_;
        switch (owner_.mode_) {
            case DatePickerMode::Time:
            case DatePickerMode::CountDownTimer: return component == 0 ? 24 : minutes;
            case DatePickerMode::Date:
                // The day wheel has 31 rows whatever the month; wheelChanged brings a day that
                // does not exist back to the month's last.
                return component == 0 ? owner_.lastYear() - owner_.firstYear() + 1 : component == 1 ? 12 : 31;
            case DatePickerMode::DateAndTime: return component == 0 ? owner_.dayCount() : component == 1 ? 24 : minutes;
        }
        return 0;
    }
    std::optional<std::string> pickerView_titleForRow_forComponent(PickerView&, int row, int component) override {
        // The minute wheel is the third one when a day wheel comes first, and the second one
        // otherwise.
        const bool minuteWheel = component == (owner_.mode_ == DatePickerMode::DateAndTime ? 2 : 1);
        switch (owner_.mode_) {
            case DatePickerMode::CountDownTimer:
                return component == 0 ? fmt::format("{} 小时", row) : fmt::format("{} 分钟", row * owner_.interval_);
            case DatePickerMode::Date:
                if (component == 0) return fmt::format("{}年", owner_.firstYear() + row);
                return component == 1 ? fmt::format("{}月", row + 1) : fmt::format("{}日", row + 1);
            case DatePickerMode::DateAndTime:
                if (component == 0) return dayTitle(owner_.firstDay() + row * kDay);
                // Past the day wheel, the hours and minutes read as in Time mode: with an interval
                // of 15, row 3 of the minute wheel is "45".
                [[fallthrough]];
            case DatePickerMode::Time:
                return fmt::format("{:02}", minuteWheel ? row * owner_.interval_ : row);
        }
        return std::nullopt;
    }

protected:
    // The component and row are ignored because wheelChanged reads all the wheels of the mode
    // again.
    void userDidSelect(int, int) override { owner_.wheelChanged(); }

    // The day wheel can hold thousands of days, whose titles differ only in month, day and weekday: the days of
    // one leap year have them all.
    double widestTitleWidth(int component) const override {
        if (owner_.mode_ != DatePickerMode::DateAndTime || component != 0)
            return PickerView::widestTitleWidth(component);
        const double first = ns::dateFromComponents(kFirstDay, owner_.timeZone_);  // 2000, a leap year
        double widest = 0;
        for (int day = 0; day < 366; ++day)
            widest = std::max(widest, gfx::measureText(dayTitle(first + day * kDay), titleFont()).width);
        return widest;
    }

private:
    DatePicker& owner_;
    ns::DateFormatter dayFormat_;

    std::string dayTitle(double noon) const { return dayFormat_.format(noon); }
};

DatePicker::DatePicker() : Control(gfx::Rect{0, 0, 320, PickerView::kHeight}) { setUp(); }

DatePicker::DatePicker(const gfx::Rect& frame) : Control(frame) { setUp(); }

void DatePicker::setUp() {
    // Whole seconds only, so the starting date carries no fraction.
    date_ = std::floor(ns::Clock::now());
    wheels_ = std::make_shared<Wheels>(*this);
    wheels_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    wheels_->showsSelectionIndicator = true;
    addSubview(wheels_);
    // The wheels are their own delegate and data source. Both are set before syncWheels, which
    // selects among the rows they provide.
    wheels_->setDelegate(wheels_);
    wheels_->setDataSource(wheels_);
    syncWheels();
}

PickerView& DatePicker::wheels() { return *wheels_; }

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    reload();
}

void DatePicker::setDate(double date, bool) {
    // The date is stored as given, even outside the limits; syncWheels clamps only what the wheels
    // show.
    date_ = date;
    syncWheels();
}

void DatePicker::setMinimumDate(std::optional<double> date) {
    minimum_ = date;
    reload();
}

void DatePicker::setMaximumDate(std::optional<double> date) {
    maximum_ = date;
    reload();
}

void DatePicker::setMinuteInterval(int minutes) {
    // Other values are ignored and the old interval stays: 15 is accepted, while 7 does not divide
    // the hour and 60 is above the limit.
    if (minutes < 1 || minutes > 30 || 60 % minutes != 0) return;
    interval_ = minutes;
    reload();
}

void DatePicker::setCountDownDuration(double seconds) {
    // The upper bound is 86340 seconds, or 23 hours 59 minutes, the longest time the two wheels
    // can express.
    duration_ = std::clamp(seconds, 0.0, 24 * 3600.0 - 60);
    syncWheels();
}

void DatePicker::setTimeZone(const std::string& zone) {
    timeZone_ = zone;
    // The title format must change before the reload, which would otherwise build day titles for
    // the old zone.
    wheels_->setTimeZone(zone);
    reload();
}

void DatePicker::reload() {
    // A new mode or limit changes how many rows there are and what they mean, so the rows are
    // rebuilt before the value is selected again.
    wheels_->reloadAllComponents();
    syncWheels();
}

int DatePicker::firstYear() const { return minimum_ ? ns::dateComponents(*minimum_, timeZone_).year : kFirstYear; }

int DatePicker::lastYear() const {
    // Keeps at least one year on the wheel: a minimum in 2150 without a maximum gives 2150 as both
    // first and last year.
    return std::max(firstYear(), maximum_ ? ns::dateComponents(*maximum_, timeZone_).year : kLastYear);
}

double DatePicker::firstDay() const {
    return minimum_ ? noonOf(*minimum_, timeZone_) : ns::dateFromComponents(kFirstDay, timeZone_);
}

int DatePicker::dayCount() const {
    const double last = maximum_ ? noonOf(*maximum_, timeZone_) : ns::dateFromComponents(kLastDay, timeZone_);
    // Rounding absorbs clock changes: 30 days less one hour is 29.96 days, which rounds to 30, and
    // adding 1 counts both ends, giving 31 rows. Limits in the wrong order still leave one row.
    return std::max(1, static_cast<int>(std::lround((last - firstDay()) / kDay)) + 1);
}

double DatePicker::clamped(double date) const {
    if (minimum_ && date < *minimum_) date = *minimum_;
    // Checked last, so the maximum wins if the limits contradict each other.
    if (maximum_ && date > *maximum_) date = *maximum_;
    return date;
}

void DatePicker::syncWheels() {
    PickerView& w = *wheels_;
    if (mode_ == DatePickerMode::CountDownTimer) {
        const int minutes = static_cast<int>(duration_ / 60);
        w.selectRow_inComponent_animated(minutes / 60, 0, false);
        // Evaluated left to right: 5400 seconds are 90 minutes, so hour row 1, and with an
        // interval of 15 the remaining 30 minutes give row 2.
        w.selectRow_inComponent_animated(minutes % 60 / interval_, 1, false);
        return;
    }
    const double shown = clamped(date_);
    const auto c = ns::dateComponents(shown, timeZone_);
    switch (mode_) {
        case DatePickerMode::Date:
            w.selectRow_inComponent_animated(c.year - firstYear(), 0, false);
            w.selectRow_inComponent_animated(c.month - 1, 1, false);
            w.selectRow_inComponent_animated(c.day - 1, 2, false);
            break;
        case DatePickerMode::Time:
            w.selectRow_inComponent_animated(c.hour, 0, false);
            // Rounds down to a step, so 10:44 with an interval of 15 shows 30. date_ keeps its 44
            // minutes until a wheel is turned.
            w.selectRow_inComponent_animated(c.minute / interval_, 1, false);
            break;
        case DatePickerMode::DateAndTime:
            w.selectRow_inComponent_animated(
                static_cast<int>(std::lround((noonOf(shown, timeZone_) - firstDay()) / kDay)), 0, false);
            w.selectRow_inComponent_animated(c.hour, 1, false);
            w.selectRow_inComponent_animated(c.minute / interval_, 2, false);
            break;
        case DatePickerMode::CountDownTimer:
            break;
    }
}

void DatePicker::wheelChanged() {
    PickerView& w = *wheels_;
    auto row = [&](int component) { return w.selectedRowInComponent(component); };
    if (mode_ == DatePickerMode::CountDownTimer) {
        duration_ = row(0) * 3600.0 + row(1) * interval_ * 60.0;
        // A count-down lasts at least one step.
        if (duration_ == 0) duration_ = interval_ * 60.0;
    } else {
        // Starts from the current date so that fields without a wheel survive: Date mode keeps the
        // time of day, and Time mode keeps the day.
        auto c = ns::dateComponents(date_, timeZone_);
        switch (mode_) {
            case DatePickerMode::Date:
                c.year = firstYear() + row(0);
                c.month = row(1) + 1;
                // Year and month must be set first, since they decide the limit: row 30 with
                // February 2023 becomes day 28.
                c.day = std::min(row(2) + 1, daysInMonth(c.year, c.month, timeZone_));
                break;
            case DatePickerMode::Time:
                c.hour = row(0);
                c.minute = row(1) * interval_;
                c.second = 0;
                break;
            case DatePickerMode::DateAndTime: {
                // The sum may be an hour off noon after a clock change, so only its year, month
                // and day are used.
                const auto day = ns::dateComponents(firstDay() + row(0) * kDay, timeZone_);
                c.year = day.year, c.month = day.month, c.day = day.day;
                c.hour = row(1);
                c.minute = row(2) * interval_;
                c.second = 0;
                break;
            }
            case DatePickerMode::CountDownTimer:
                break;
        }
        date_ = clamped(ns::dateFromComponents(c, timeZone_));
    }
    // Clamping or a short month may have changed the value, so the wheels are moved to match it
    // before the targets are told.
    syncWheels();
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
