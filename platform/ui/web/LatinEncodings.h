#pragma once

#include <string_view>

namespace ui {

// The single-byte encodings of Latin a page's encoding may be guessed as: those ICU's detector knows, then those
// libuchardet alone names, each writing letters of a few languages (Esperanto's ĉ ŝ ŭ, Lithuanian's ė ų, Romanian's
// ș ț).
inline constexpr std::string_view kDetectedLatin[] = {"windows-1252", "windows-1250", "ISO-8859-2", "windows-1254"};
inline constexpr std::string_view kOtherLatin[] = {"ISO-8859-3",  "ISO-8859-4",  "ISO-8859-10", "ISO-8859-13",
                                                   "ISO-8859-15", "ISO-8859-16", "windows-1257"};

}  // namespace ui
