#include "ui/web/LanguageWords.h"

#include "ui/web/LetterPairs.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

namespace ui {
namespace {

// The pairs a few hundred words make tell their language as well as more, in a fraction of a millisecond.
constexpr std::size_t kMostPairs = 2048;
// How much dearer than usual, in eighths of a bit a pair, words of a language may be: a few short words of it are
// dearer than its dictionary's mean, words read in another encoding far more.
constexpr double kSpread = 24;

bool inWord(UChar32 c) { return c >= 0 && (u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0); }

// The letter pairs of the words, each word begun and ended by 0.
std::vector<std::uint32_t> pairsOf(std::string_view text) {
    std::vector<std::uint32_t> pairs, word;
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    UChar32 last = 0;
    const auto endWord = [&] {
        if (!word.empty()) {
            pairs.insert(pairs.end(), word.begin(), word.end());
            pairs.push_back(static_cast<std::uint32_t>(last) << 16);
        }
        word.clear();
        last = 0;
    };
    for (int32_t at = 0; at < length && pairs.size() < kMostPairs;) {
        UChar32 c;
        U8_NEXT(data, at, length, c);
        if (!inWord(c)) {
            endWord();
            continue;
        }
        c = u_tolower(c);
        if (c > 0xFFFF) c = 0xFFFF;  // no language's letter
        word.push_back(static_cast<std::uint32_t>(last) << 16 | static_cast<std::uint32_t>(c));
        last = c;
    }
    endWord();
    return pairs;
}

std::uint8_t costIn(const LanguagePairs& language, std::uint32_t pair) {
    const auto found = std::ranges::lower_bound(language.pairs, pair, {}, &LetterPair::pair);
    return found != language.pairs.end() && found->pair == pair ? found->cost : language.unknownCost;
}

}  // namespace

LanguageWords LanguageWords::of(std::string_view text) {
    const std::vector<std::uint32_t> pairs = pairsOf(text);
    LanguageWords best;
    best.pairs = static_cast<std::int64_t>(pairs.size());
    if (pairs.empty()) return best;
    for (const LanguagePairs& language : languagePairs()) {
        // A language dearer than the cheapest so far is left as soon as it is.
        double cost = 0;
        for (auto pair = pairs.begin(); pair != pairs.end() && (best.usualCost == 0 || cost < best.cost); ++pair)
            cost += costIn(language, *pair);
        if (best.usualCost == 0 || cost < best.cost) {
            best.cost = cost;
            best.usualCost = language.usualCost;
        }
    }
    return best;
}

bool LanguageWords::ofOneLanguage() const {
    return pairs > 0 && cost <= (usualCost + kSpread) * static_cast<double>(pairs);
}

}  // namespace ui
