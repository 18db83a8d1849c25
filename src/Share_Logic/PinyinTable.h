#pragma once

#include <span>

// One Mandarin syllable ("Zhang": first letter upper-case, no tone marks, v for u with diaeresis) and every Han
// character read with it, as UTF-8.
struct PinyinRow {
    const char* syllable;
    const char* characters;
};

// The syllables in ascending character order. A character with several readings stands in the row of each.
// Generated at build time from the Unihan readings (tools/make_pinyin_table.py).
std::span<const PinyinRow> pinyinTable();
