#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

// How well words read as words of one language: by the pairs of letters that follow in them, weighed by how often
// each pair comes in the words of each language's spelling dictionary (see LetterPairs). Words Icelandic writes with
// þ ð æ read as Icelandic, the same bytes read as Lithuanian (ž š ę) as Lithuanian hardly does.
struct LanguageWords {
    // The words' (UTF-8) letter pairs and what they cost together in the language they cost least in, in eighths of
    // a bit.
    static LanguageWords of(std::string_view text);

    // Whether the words cost no more than words of their language usually do, give or take the spread of short texts.
    bool ofOneLanguage() const;

    std::int64_t pairs = 0;
    double cost = 0;
    double usualCost = 0;  // a pair, in the language they cost least in
};

}  // namespace ui
