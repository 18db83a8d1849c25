/*
 * Keeps a moment as three pieces of text and goes through seconds since 1970 whenever it changes
 * zone or checks a date. Parsing tests the shape and ranges first, then proves the day by a round
 * trip through secondsSince1970() and cut(). Server days and server times are cut again from the
 * same instant in China's zone, so no hour offset is added by hand.
 */
#include "Classes/Menu/Sent/TimedMoment.h"

#include "foundation/DateFormatter.h"

#include <cctype>
#include <charconv>

namespace {

constexpr std::string_view kServerZone = "Asia/Shanghai";

// Nothing here checks the length: the caller must have done it. from_chars takes a minus sign, so
// "-0" would pass as hour 0 without the test of the first character.
bool digitsAt(std::string_view text, std::size_t from, std::size_t count, int low, int high) {
    int value = 0;
    const char* begin = text.data() + from;
    const auto [end, error] = std::from_chars(begin, begin + count, value);
    return error == std::errc() && end == begin + count && value >= low && value <= high &&
           std::isdigit(static_cast<unsigned char>(*begin));
}

}  // namespace

TimedMoment::TimedMoment(std::string date, std::string hour, std::string minute)
    : date_(std::move(date)), hour_(std::move(hour)), minute_(std::move(minute)) {}

TimedMoment TimedMoment::cut(double secondsSince1970, std::string_view timeZone) {
    // Made at each call, so it follows the device's zone as it is now.
    const ns::DateFormatter formatter("yyyy-MM-dd,HH,mm", timeZone);
    const std::string text = formatter.format(secondsSince1970);
    // In "2026-03-07,09,05" the day starts at 0, the hour at 11 and the minute at 14.
    return TimedMoment(text.substr(0, 10), text.substr(11, 2), text.substr(14, 2));
}

TimedMoment TimedMoment::fromDate(double secondsSince1970) { return cut(secondsSince1970, {}); }

// Use the result for its text only: its secondsSince1970() would read China's hours in the
// device's zone.
TimedMoment TimedMoment::onServer() const { return cut(secondsSince1970(), kServerZone); }

std::vector<std::string> TimedMoment::serverDaysOf(std::string_view day) {
    // Noon stands for the day because a zone may skip midnight at a clock change, and fromText
    // would then refuse it.
    const auto noon = fromText(std::string(day) + ",12,00");
    if (!noon) return {};
    ns::DateComponents local = ns::dateComponents(noon->secondsSince1970());
    local.hour = 0;
    const double start = ns::dateFromComponents(local);
    // Stepping the day, not adding 86400 seconds, keeps days of 23 or 25 hours right.
    ++local.day;
    const double end = ns::dateFromComponents(local);
    // The end is exclusive: in China's own zone it is already the next day's 00:00, and without
    // the minus one that day would be listed too.
    const std::string last = cut(end - 1, kServerZone).date();
    std::vector<std::string> days;
    ns::DateComponents china = ns::dateComponents(start, kServerZone);
    china.hour = 12;
    for (;; ++china.day) {
        days.push_back(cut(ns::dateFromComponents(china, kServerZone), kServerZone).date());
        if (days.back() == last) return days;
    }
}

std::optional<TimedMoment> TimedMoment::fromText(std::string_view text) {
    const bool composerForm = text.size() == 16 && text[10] == ',' && text[13] == ',';
    // The seconds must be valid but are dropped: "23:59:10" becomes 23:59.
    const bool serverForm = text.size() == 19 && text[10] == ' ' && text[13] == ':' && text[16] == ':' &&
                            digitsAt(text, 17, 2, 0, 59);
    if (!composerForm && !serverForm) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || !digitsAt(text, 0, 4, 1970, 9999) || !digitsAt(text, 5, 2, 1, 12) ||
        !digitsAt(text, 8, 2, 1, 31) || !digitsAt(text, 11, 2, 0, 23) || !digitsAt(text, 14, 2, 0, 59))
        return std::nullopt;
    TimedMoment moment(std::string(text.substr(0, 10)), std::string(text.substr(11, 2)),
                       std::string(text.substr(14, 2)));
    // A day the month does not have (02-30), or a minute the clocks skip, is no moment.
    if (fromDate(moment.secondsSince1970()).text() != moment.text()) return std::nullopt;
    return moment;
}

std::string TimedMoment::text() const { return date_ + "," + hour_ + "," + minute_; }

// Read in the device's zone at the time of the call, so a later zone change moves the instant.
double TimedMoment::secondsSince1970() const {
    ns::DateComponents parts;
    parts.year = std::stoi(date_.substr(0, 4));
    parts.month = std::stoi(date_.substr(5, 2));
    parts.day = std::stoi(date_.substr(8, 2));
    parts.hour = std::stoi(hour_);
    parts.minute = std::stoi(minute_);
    return ns::dateFromComponents(parts);
}
