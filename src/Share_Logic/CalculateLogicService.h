#pragma once

#include <string_view>

// The post length rule: how many of a post's 140 characters a text uses.
class CalculateLogicService {
public:
    // Counted over UTF-16 units: every unit below U+0080 (blanks included) weighs one half, the halves are
    // added up and rounded up once, every other unit weighs one. A text of spaces and tabs only counts 0.
    static int CountWord(std::string_view text);
};
