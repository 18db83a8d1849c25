#pragma once

#include <cstdint>
#include <span>

namespace ui {

// A pair of letters that follow in a language's words, in small letters, 0 standing for a word's edge (first << 16 |
// second), and its cost: -log2 of its share of the language's pairs, in eighths of a bit.
struct LetterPair {
    std::uint32_t pair;
    std::uint8_t cost;
};

struct LanguagePairs {
    const char* name;                    // the dictionary's ("is_IS")
    std::span<const LetterPair> pairs;   // by pair, ascending
    std::uint8_t unknownCost;            // of a pair its words hardly have
    std::uint8_t usualCost;              // the mean cost of a pair of its words
};

// The letter pairs of each language Debian has a spelling dictionary for whose letters single-byte encodings write,
// generated at build time from the dictionaries by tools/make_letter_pairs.py.
std::span<const LanguagePairs> languagePairs();

}  // namespace ui
