#pragma once

#include <unicode/locid.h>

namespace ns::test {

// The program's default locale (ICU's, which the platform reads the reader's locale from) for the life of this
// object, then the one it had before. Set while no worker reads it.
class DefaultLocale {
public:
    explicit DefaultLocale(const char* name) : saved_(icu::Locale::getDefault()) { set(icu::Locale(name)); }
    ~DefaultLocale() { set(saved_); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    static void set(const icu::Locale& locale) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
    }
    icu::Locale saved_;
};

}  // namespace ns::test
