#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/PickerView.h"

namespace ui {

enum class DatePickerMode {
    Time,            // hour, minute
    Date,            // year, month, day
    DateAndTime,     // day, hour, minute
    CountDownTimer,  // hours, minutes of a duration
};

// Wheels for a date (in the device's zone or a set one) or a count-down duration. A person's change of a wheel
// gives a new date, kept within the minimum and maximum, with minutes on the minute interval, and sends
// ControlEventValueChanged; setting the date from code sends nothing.
class DatePicker : public Control {
public:
    DatePicker();
    explicit DatePicker(const gfx::Rect& frame);

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);
    // Seconds since 1970.
    double date() const { return date_; }
    void setDate(double date, bool animated = false);
    const std::optional<double>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<double> date);
    const std::optional<double>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<double> date);
    // Minutes between the minute rows; a value that does not divide 60 (or is not 1…30) is ignored.
    int minuteInterval() const { return interval_; }
    void setMinuteInterval(int minutes);
    // Seconds, in count-down mode.
    double countDownDuration() const { return duration_; }
    void setCountDownDuration(double seconds);
    // A zone identifier such as "Asia/Shanghai"; empty: the device's zone.
    const std::string& timeZone() const { return timeZone_; }
    void setTimeZone(const std::string& zone);

    // The wheels, for a person's (or a test's) hands.
    PickerView& wheels();

private:
    class Wheels;
    friend class Wheels;
    std::shared_ptr<Wheels> wheels_;
    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    double date_ = 0;
    std::optional<double> minimum_, maximum_;
    int interval_ = 1;
    double duration_ = 0;
    std::string timeZone_;

    void setUp();
    void reload();
    void syncWheels();
    void wheelChanged();
    double clamped(double date) const;
    // DateAndTime: the first day of the day wheel (noon, so a zone's clock change never moves it to another day).
    double firstDay() const;
    int dayCount() const;
    int firstYear() const;
    int lastYear() const;
};

}  // namespace ui
