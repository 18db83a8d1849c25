#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

// Formats and parses dates (seconds since 1970) with an ICU date pattern such as
// "yyyy-MM-dd HH:mm" or "EEE MMM dd HH:mm:ss Z yyyy". The zone is the device's (the TZ
// environment variable when it names a zone, else the machine's) unless one is given by its
// identifier ("Asia/Shanghai", "GMT"); a formatter of the device's zone follows TZ when it
// changes, so it may be kept. The locale defaults to en_US_POSIX, whose names and digits never
// change. A formatter may be shared by threads.
class DateFormatter {
public:
    explicit DateFormatter(std::string_view pattern, std::string_view timeZone = {},
                           std::string_view locale = "en_US_POSIX");
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    void setAmPmSymbols(std::string_view am, std::string_view pm);

    std::string format(double secondsSince1970) const;
    // Nothing unless the whole text matches the pattern.
    std::optional<double> parse(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The calendar fields of a date in the device's zone or a given one (Gregorian calendar).
struct DateComponents {
    int year = 0;
    int month = 0;    // 1-12
    int day = 0;      // 1-31
    int hour = 0;     // 0-23
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 = Sunday ... 7 = Saturday
};
DateComponents dateComponents(double secondsSince1970, std::string_view timeZone = {});
// The date of the calendar fields (the weekday is not read); fields out of range carry over, as day 32 of
// January is 1 February.
double dateFromComponents(const DateComponents& components, std::string_view timeZone = {});

}  // namespace ns
