#include "foundation/NumberFormatter.h"

#include <unicode/numberformatter.h>

namespace ns {

struct NumberFormatter::Impl {
    icu::number::LocalizedNumberFormatter formatter;
};

NumberFormatter::NumberFormatter(std::string_view locale)
    : impl_(std::make_unique<Impl>(Impl{icu::number::NumberFormatter::withLocale(
          locale.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(locale).c_str()))})) {}

NumberFormatter::~NumberFormatter() = default;
NumberFormatter::NumberFormatter(NumberFormatter&&) noexcept = default;
NumberFormatter& NumberFormatter::operator=(NumberFormatter&&) noexcept = default;

std::string NumberFormatter::format(std::int64_t number) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = impl_->formatter.formatInt(number, status).toString(status);
    // Formatting a plain integer fails only when ICU's data is missing; the plain digits still say the number.
    if (U_FAILURE(status)) return std::to_string(number);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace ns
