#pragma once

#include <algorithm>
#include <string_view>

namespace ui {

// Markup is ASCII in every encoding a page can be in but UTF-16, so it is read in bytes before the encoding is known.
inline bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline char loweredAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` starts with `prefix`, given in lower case, letter case aside.
inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return a == loweredAscii(b); });
}

}  // namespace ui
