#pragma once

#include <string>
#include <string_view>

// Pinyin initials of Chinese names, for finding friends by typed Latin letters (张三 gives ZS). Safe from any thread.
class POAPinyin {
public:
    // One character per UTF-16 unit, the whole upper-cased: a Han character whose GB 18030 code starts with 0xB0 to
    // 0xF7 or 0x49 to 0x90 becomes the first letter of its syllable (the first syllable listing it); every other unit
    // stays as it is, the halves of a surrogate pair included.
    static std::string ConvertFristLetter(std::string_view text);

    // Each Han character whose GB 18030 code starts with 0xB0 to 0xF7 replaced by its whole syllable, every other unit
    // copied once, the whole upper-cased (张三 gives ZHANGSAN).
    static std::string Convert(std::string_view text);

    // The group a name is listed under: the first character of its initials, "#" for an empty name.
    static std::string firstLetterGroup(std::string_view name);

    // Whether a UTF-16 unit is a Han character of GB 2312's two levels (its GB 18030 code starts with 0xB0 to 0xF7).
    static bool isHanCharacter(char16_t unit);
};

// The lower-case initial of a Han character's reading for U+4E00 to U+9FA5 (the first syllable listing it); for
// every other unit, and for the few characters of that block no syllable lists, the unit's low eight bits.
char pinyinFirstLetter(char16_t unit);

// Orders two texts by their pinyin initials: each UTF-16 unit through pinyinFirstLetter, the two results compared
// byte by byte. <0, 0 or >0.
int compareEx(std::string_view text, std::string_view other);
