#include "foundation/DateFormatter.h"

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <mutex>

namespace ns {
namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// TZ as it stands now (ICU keeps its own default from the first use, so TZ is read here each time).
std::string deviceZoneSetting() {
    const char* tz = std::getenv("TZ");
    return tz ? tz : "";
}

// The zone named by `id`; without one the device's: TZ when it names a zone ICU knows, else the machine's.
icu::TimeZone* makeZone(std::string_view id) {
    std::string name(id);
    if (name.empty()) {
        name = deviceZoneSetting();
        if (!name.empty() && name.front() == ':') name.erase(0, 1);
        if (const auto at = name.find("zoneinfo/"); at != std::string::npos) name.erase(0, at + 9);
    }
    if (!name.empty()) {
        icu::TimeZone* zone = icu::TimeZone::createTimeZone(unicode(name));
        if (*zone != icu::TimeZone::getUnknown()) return zone;
        delete zone;
    }
    return icu::TimeZone::detectHostTimeZone();
}

}  // namespace

struct DateFormatter::Impl {
    std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> format;  // null when the pattern is not valid
    // The TZ setting the formatter's zone was made from, when it follows the device.
    std::optional<std::string> deviceZone;

    // A formatter kept for long still shows the device's zone after TZ changes: the zone is made again then, and
    // only then, since making one reads the machine's zone files.
    void followDevice() {
        if (!deviceZone || !format) return;
        std::string now = deviceZoneSetting();
        if (now == *deviceZone) return;
        format->adoptTimeZone(makeZone({}));
        deviceZone = std::move(now);
    }
};

DateFormatter::DateFormatter(std::string_view pattern, std::string_view timeZone, std::string_view locale)
    : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), icu::Locale(std::string(locale).c_str()),
                                                          status);
    if (U_FAILURE(status)) return;
    if (timeZone.empty()) impl_->deviceZone = deviceZoneSetting();
    format->adoptTimeZone(makeZone(timeZone));
    format->setLenient(false);
    impl_->format = std::move(format);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::setAmPmSymbols(std::string_view am, std::string_view pm) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->format) return;
    icu::DateFormatSymbols symbols(*impl_->format->getDateFormatSymbols());
    const icu::UnicodeString strings[] = {unicode(am), unicode(pm)};
    symbols.setAmPmStrings(strings, 2);
    impl_->format->setDateFormatSymbols(symbols);
}

std::string DateFormatter::format(double secondsSince1970) const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->format) return {};
    impl_->followDevice();
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    impl_->format->format(static_cast<UDate>(secondsSince1970 * 1000.0), text, nullptr, status);
    if (U_FAILURE(status)) return {};
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<double> DateFormatter::parse(std::string_view text) const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->format) return std::nullopt;
    impl_->followDevice();
    const icu::UnicodeString units = unicode(text);
    icu::ParsePosition position(0);
    const UDate date = impl_->format->parse(units, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != units.length()) return std::nullopt;
    return date / 1000.0;
}

DateComponents dateComponents(double secondsSince1970, std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(makeZone(timeZone), status);
    calendar.setTime(static_cast<UDate>(secondsSince1970 * 1000.0), status);
    if (U_FAILURE(status)) return {};
    auto field = [&](UCalendarDateFields f) { return calendar.get(f, status); };
    DateComponents c;
    c.year = field(UCAL_EXTENDED_YEAR);
    c.month = field(UCAL_MONTH) + 1;
    c.day = field(UCAL_DATE);
    c.hour = field(UCAL_HOUR_OF_DAY);
    c.minute = field(UCAL_MINUTE);
    c.second = field(UCAL_SECOND);
    c.weekday = field(UCAL_DAY_OF_WEEK);
    return c;
}

double dateFromComponents(const DateComponents& c, std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(makeZone(timeZone), status);
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, c.year);
    calendar.set(UCAL_MONTH, c.month - 1);
    calendar.set(UCAL_DATE, c.day);
    calendar.set(UCAL_HOUR_OF_DAY, c.hour);
    calendar.set(UCAL_MINUTE, c.minute);
    calendar.set(UCAL_SECOND, c.second);
    const UDate date = calendar.getTime(status);
    return U_FAILURE(status) ? 0 : date / 1000.0;
}

}  // namespace ns
