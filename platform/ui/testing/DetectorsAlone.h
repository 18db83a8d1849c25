#pragma once

#include "ui/web/PageEncoding.h"

#include <uchardet.h>
#include <unicode/ucsdet.h>

#include <memory>
#include <optional>
#include <string_view>

namespace ui::testing {

// The encoding ICU's charset detector alone names for a whole page, its markup passed over, if any.
inline std::optional<PageEncoding> icuAlone(std::string_view page) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
    ucsdet_enableInputFilter(detector.get(), true);
    ucsdet_setText(detector.get(), page.data(), static_cast<int32_t>(page.size()), &status);
    const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
    const char* name = match ? ucsdet_getName(match, &status) : nullptr;
    return U_SUCCESS(status) && name ? PageEncoding::forLabel(name) : std::nullopt;
}

// The encoding libuchardet alone names for a whole page, if any.
inline std::optional<PageEncoding> uchardetAlone(std::string_view page) {
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
    if (uchardet_handle_data(detector.get(), page.data(), page.size()) != 0) return std::nullopt;
    uchardet_data_end(detector.get());
    return PageEncoding::forLabel(uchardet_get_charset(detector.get()));
}

}  // namespace ui::testing
