#include "ui/web/LanguageLetters.h"

#include "ui/web/PerEncoding.h"

#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/uset.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
namespace {

// The languages ICU has an alphabet for, at most this many.
constexpr std::size_t kMostLanguages = 1024;
using Languages = std::bitset<kMostLanguages>;

using Alphabet = std::unique_ptr<USet, decltype(&uset_close)>;

// The alphabet of a language, empty where ICU's data has none.
Alphabet alphabetOf(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<ULocaleData, decltype(&ulocdata_close)> data(ulocdata_open(locale, &status), ulocdata_close);
    USet* set =
        U_SUCCESS(status) ? ulocdata_getExemplarSet(data.get(), nullptr, 0, ULOCDATA_ES_STANDARD, &status) : nullptr;
    if (set && U_FAILURE(status)) uset_clear(set);
    return {set ? set : uset_openEmpty(), uset_close};
}

// The letter a byte reads as in an encoding, or nothing where it reads as none.
std::optional<UChar32> letterOf(PageEncoding encoding, unsigned byte) {
    const std::string read = encoding.decode(std::string(1, static_cast<char>(byte)), 1);
    int32_t at = 0;
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(read.data()), at, static_cast<int32_t>(read.size()), c);
    return c >= 0 && u_isalpha(c) ? std::optional(c) : std::nullopt;
}

bool hasLetter(const USet* alphabet, UChar32 letter) {
    return uset_contains(alphabet, u_tolower(letter)) || uset_contains(alphabet, letter);
}

// The alphabet of each language ICU's data names alone, without a country or script, and how many letters past
// ASCII each has.
struct Alphabets {
    std::vector<Alphabet> sets;
    std::vector<std::size_t> sizes;
};

Alphabets readAlphabets() {
    Alphabets found;
    for (int32_t i = 0; i < uloc_countAvailable() && found.sets.size() < kMostLanguages; ++i) {
        const std::string_view locale = uloc_getAvailable(i);
        if (locale.find('_') != std::string_view::npos) continue;
        Alphabet alphabet = alphabetOf(locale.data());
        std::size_t pastAscii = 0;
        for (int32_t item = 0; item < uset_getItemCount(alphabet.get()); ++item) {
            UChar32 first = 0, last = 0;
            UErrorCode status = U_ZERO_ERROR;
            if (uset_getItem(alphabet.get(), item, &first, &last, nullptr, 0, &status) == 0)
                for (UChar32 c = std::max<UChar32>(first, 0x80); c <= last; ++c) pastAscii += u_isalpha(c) != 0;
        }
        found.sets.push_back(std::move(alphabet));
        found.sizes.push_back(pastAscii);
    }
    return found;
}

const Alphabets& alphabets() {
    static const Alphabets found = readAlphabets();
    return found;
}

// For each byte past ASCII, the languages whose alphabet has the letter it reads as in an encoding.
using Table = std::array<Languages, 128>;

Table tableOf(PageEncoding encoding) {
    const std::vector<Alphabet>& languages = alphabets().sets;
    Table table{};
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        const auto letter = letterOf(encoding, byte);
        for (std::size_t language = 0; letter && language < languages.size(); ++language)
            table[byte - 0x80][language] = hasLetter(languages[language].get(), *letter);
    }
    return table;
}

const Table& tableFor(PageEncoding encoding) { return perEncoding<tableOf>(encoding); }

}  // namespace

double alphabetFit(PageEncoding encoding, const LettersPastAscii& letters) {
    const Alphabets& languages = alphabets();
    const Table& table = tableFor(encoding);
    Languages holding;
    holding.set();
    std::set<UChar32> distinct;
    for (unsigned byte = 0; byte < letters.size(); ++byte) {
        if (!letters[byte]) continue;
        holding &= table[byte];
        if (const auto letter = letterOf(encoding, byte + 0x80)) distinct.insert(u_tolower(*letter));
    }
    double best = 0;
    for (std::size_t language = 0; !distinct.empty() && language < languages.sizes.size(); ++language)
        if (holding[language] && languages.sizes[language] > 0)
            best = std::max(best, static_cast<double>(distinct.size()) / static_cast<double>(languages.sizes[language]));
    return best;
}

bool readAsLanguage(PageEncoding encoding, const LettersPastAscii& letters, const std::string& language) {
    const Alphabet alphabet = alphabetOf(language.c_str());
    for (unsigned byte = 0; byte < letters.size(); ++byte) {
        if (!letters[byte]) continue;
        const auto letter = letterOf(encoding, byte + 0x80);
        if (!letter || !hasLetter(alphabet.get(), *letter)) return false;
    }
    return letters.any();
}

}  // namespace ui
