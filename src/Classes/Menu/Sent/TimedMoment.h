#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The moment of a timed post: a day "yyyy-MM-dd", an hour "HH" and a minute "mm", in the device's time zone and the
// Gregorian calendar, as the user sees it. Made from a date, or from a text that has the form "yyyy-MM-dd,HH,mm" (the
// composer's) or "yyyy-MM-dd HH:mm:ss" (the records'); any other text is refused. The product server reads the
// day, hour and minute of a timed post on its own clock: onServer() gives them.
class TimedMoment {
public:
    static TimedMoment fromDate(double secondsSince1970);
    static std::optional<TimedMoment> fromText(std::string_view text);

    const std::string& date() const { return date_; }
    const std::string& hour() const { return hour_; }
    const std::string& minute() const { return minute_; }
    // "yyyy-MM-dd,HH,mm".
    std::string text() const;
    // "MM-dd".
    std::string monthDay() const { return date_.substr(5); }
    // The moment as seconds since 1970.
    double secondsSince1970() const;
    // The same moment on the product server's clock, which keeps China time whatever the device's zone.
    TimedMoment onServer() const;
    // The product server's days ("yyyy-MM-dd", China time) that the device's day `day` overlaps, in order: one in
    // China's zone, two in most others; none for a text that is no day.
    static std::vector<std::string> serverDaysOf(std::string_view day);

private:
    TimedMoment(std::string date, std::string hour, std::string minute);
    static TimedMoment cut(double secondsSince1970, std::string_view timeZone);
    std::string date_;
    std::string hour_;
    std::string minute_;
};
