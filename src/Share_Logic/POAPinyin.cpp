/*
 * Turns Chinese text into pinyin by splitting it into UTF-16 units and finding each unit's first
 * row in the pinyin table. ConvertFristLetter and Convert first filter units by GB 18030 lead
 * byte, with different ranges, while pinyinFirstLetter and compareEx skip that filter. The same
 * character can therefore be converted by one and left alone by another.
 */
#include "Share_Logic/POAPinyin.h"

#include <array>
#include <optional>

#include "Share_Logic/PinyinTable.h"
#include "foundation/Text.h"

namespace {

constexpr char16_t kFirstHan = 0x4E00, kLastHan = 0x9FA5;

// For each character the table may hold, the first row that lists it; none when no row does.
const PinyinRow* firstRowOf(char16_t unit) {
    // Built once, on the first call, with 20902 slots. The slots point into the table, so its rows
    // must stay in place for the life of the program.
    static const auto rows = [] {
        std::array<const PinyinRow*, kLastHan - kFirstHan + 1> out{};
        for (const PinyinRow& row : pinyinTable()) {
            for (const char16_t listed : ns::utf16Units(row.characters)) {
                if (listed < kFirstHan || listed > kLastHan) continue;
                const PinyinRow*& first = out[listed - kFirstHan];
                // Later rows never replace an earlier one: 长 stands under Chang and Zhang and
                // keeps Chang.
                if (first == nullptr) first = &row;
            }
        }
        return out;
    }();
    return unit < kFirstHan || unit > kLastHan ? nullptr : rows[unit - kFirstHan];
}

// The first byte of the unit's GB 18030 code; nothing for half of a surrogate pair.
std::optional<unsigned char> leadByte(char16_t unit) {
    const auto code = ns::encodeUnits(std::u16string_view(&unit, 1), "gb18030");
    if (!code || code->empty()) return std::nullopt;
    // Where char is signed, 0xB0 would be negative and miss the range checks.
    return static_cast<unsigned char>(code->front());
}

// Zero means "keep the unit". ASCII letters from 'I' (0x49) on also pass the second range, but
// firstRowOf finds no row for them.
char firstLetterOf(char16_t unit) {
    const auto lead = leadByte(unit);
    const bool lookedUp = lead && ((*lead >= 0xB0 && *lead <= 0xF7) || (*lead >= 0x49 && *lead <= 0x90));
    const PinyinRow* row = lookedUp ? firstRowOf(unit) : nullptr;
    return row ? row->syllable[0] : 0;
}

}  // namespace

bool POAPinyin::isHanCharacter(char16_t unit) {
    const auto lead = leadByte(unit);
    return lead && *lead >= 0xB0 && *lead <= 0xF7;
}

std::string POAPinyin::ConvertFristLetter(std::string_view text) {
    std::u16string initials = ns::utf16Units(text);
    for (char16_t& unit : initials)
        if (const char letter = firstLetterOf(unit)) unit = static_cast<char16_t>(letter);
    return ns::uppercaseText(ns::textFromUtf16(initials));
}

std::string POAPinyin::Convert(std::string_view text) {
    std::u16string syllables;
    for (const char16_t unit : ns::utf16Units(text)) {
        // The narrower filter leaves 張 as it is, so 張三 gives 張SAN.
        const PinyinRow* row = isHanCharacter(unit) ? firstRowOf(unit) : nullptr;
        if (row) syllables += ns::utf16Units(row->syllable);
        else syllables += unit;
    }
    return ns::uppercaseText(ns::textFromUtf16(syllables));
}

std::string POAPinyin::firstLetterGroup(std::string_view name) {
    // Without this, an empty name would yield an empty group title.
    if (name.empty()) return "#";
    const std::u16string initials = ns::utf16Units(ConvertFristLetter(name));
    // A character outside the Basic Multilingual Plane stays whole.
    const bool pair = initials.size() > 1 && initials[0] >= 0xD800 && initials[0] <= 0xDBFF &&
                      initials[1] >= 0xDC00 && initials[1] <= 0xDFFF;
    return ns::textFromUtf16(initials.substr(0, pair ? 2 : 1));
}

char pinyinFirstLetter(char16_t unit) {
    // A syllable's first letter is an upper-case ASCII letter.
    if (const PinyinRow* row = firstRowOf(unit)) return static_cast<char>(row->syllable[0] - 'A' + 'a');
    // U+0141, for example, becomes 0x41, the letter 'A'.
    return static_cast<char>(unit & 0xFF);
}

int compareEx(std::string_view text, std::string_view other) {
    auto initials = [](std::string_view of) {
        std::string letters;
        for (const char16_t unit : ns::utf16Units(of)) letters += pinyinFirstLetter(unit);
        return letters;
    };
    // std::string compares bytes as unsigned, so 0xE9 sorts above ASCII, and a prefix sorts first.
    // Zero means equal initials, not equal texts: 张三 and 赵四 are both "zs".
    const int order = initials(text).compare(initials(other));
    return (order > 0) - (order < 0);
}
