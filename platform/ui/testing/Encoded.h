#pragma once

#include <string>
#include <string_view>

#include "foundation/Text.h"

namespace ui::testing {

// UTF-8 text in a character set as ICU names it, for pages and forms written in it; empty where the set has no
// converter.
inline std::string encoded(const char* charset, std::string_view text) {
    return ns::encodeUnits(ns::utf16Units(text), charset).value_or("");
}

}  // namespace ui::testing
