#pragma once

#include <array>

namespace ui {

// The characters ISO-8859-16's bytes 0x80 to 0xFF read as, for which ICU has no converter (generated at build time by
// tools/make_latin10_table.py).
extern const std::array<char16_t, 128> kLatin10PastAscii;

}  // namespace ui
