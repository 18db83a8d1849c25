/*
 * Each byte past ASCII that a text holds is decoded by itself and its letter looked up in ICU's
 * exemplar set for the language; the first one missing settles the answer as false.
 */
#include "ui/web/LanguageLetters.h"

#include <unicode/uchar.h>
#include <unicode/ulocdata.h>
#include <unicode/uset.h>
#include <unicode/utf8.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {
namespace {

using Alphabet = std::unique_ptr<USet, decltype(&uset_close)>;

// The alphabet of a language, empty where ICU's data has none.
Alphabet alphabetOf(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<ULocaleData, decltype(&ulocdata_close)> data(ulocdata_open(locale, &status), ulocdata_close);
    USet* set =
        U_SUCCESS(status) ? ulocdata_getExemplarSet(data.get(), nullptr, 0, ULOCDATA_ES_STANDARD, &status) : nullptr;
    // A set handed back with an error is still owned here, so it is emptied, not dropped, and then
    // matches no letter.
    if (set && U_FAILURE(status)) uset_clear(set);
    return {set ? set : uset_openEmpty(), uset_close};
}

// The letter a byte reads as in an encoding, or nothing where it reads as none.
std::optional<UChar32> letterOf(PageEncoding encoding, unsigned byte) {
    // A lead byte of a multi-byte encoding, alone here, reads as no letter.
    const std::string read = encoding.decode(std::string(1, static_cast<char>(byte)), 1);
    int32_t at = 0;
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(read.data()), at, static_cast<int32_t>(read.size()), c);
    return c >= 0 && u_isalpha(c) ? std::optional(c) : std::nullopt;
}

bool hasLetter(const USet* alphabet, UChar32 letter) {
    // Exemplar sets list small letters, so Þ is found as þ.
    return uset_contains(alphabet, u_tolower(letter)) || uset_contains(alphabet, letter);
}

}  // namespace

bool readAsLanguage(PageEncoding encoding, const LettersPastAscii& letters, const std::string& language) {
    const Alphabet alphabet = alphabetOf(language.c_str());
    for (unsigned byte = 0; byte < letters.size(); ++byte) {
        if (!letters[byte]) continue;
        // Bit 0x69 stands for byte 0xE9, which windows-1252 reads as é.
        const auto letter = letterOf(encoding, byte + 0x80);
        if (!letter || !hasLetter(alphabet.get(), *letter)) return false;
    }
    // With no bits set the loop rejects nothing.
    return letters.any();
}

}  // namespace ui
