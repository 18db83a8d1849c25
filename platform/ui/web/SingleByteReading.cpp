#include "ui/web/SingleByteReading.h"

#include "ui/web/AsciiBytes.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace ui {
namespace {

// What a character reads as: a letter (its script, case, and whether it is a vowel or frequent), a mark on one, a
// sign that parts words, or something no word holds.
struct Reading {
    enum class Kind : std::uint8_t { Parting, Mark, Letter, Odd } kind;
    UScriptCode script = USCRIPT_COMMON;
    bool capital = false;
    bool small = false;
    bool vowel = false;
    bool frequent = false;
    // Where in a word the letter is written: Greek's and Hebrew's final forms at its end only, their other forms
    // anywhere else.
    enum class Place : std::uint8_t { Anywhere, End, BeforeEnd } place = Place::Anywhere;
};

// A letter in small letters without its accents.
char32_t baseLetter(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString decomposed;
    if (U_SUCCESS(status) && decomposition->getDecomposition(c, decomposed)) c = decomposed.char32At(0);
    return static_cast<char32_t>(u_tolower(c));
}

bool isVowel(char32_t base) {
    return std::u32string_view(U"aeiouyаеиоуыэюяєіўαεηιουω").find(base) != std::u32string_view::npos;
}

// The letters that make up most of a text in Russian or Ukrainian, Greek, Arabic and Hebrew.
constexpr std::u32string_view kFrequent =
    U"оеаинтсрвлкі"
    U"αοειτσςνηυρ"
    U"اليمونهرتبة"
    U"יוהלמארבשת";

Reading::Place placeOf(UChar32 c) {
    static constexpr std::u32string_view kFinal = U"ςךםןףץ", kBeforeFinal = U"σכמנפצ";
    const auto letter = static_cast<char32_t>(c);
    if (kFinal.find(letter) != std::u32string_view::npos) return Reading::Place::End;
    if (kBeforeFinal.find(letter) != std::u32string_view::npos) return Reading::Place::BeforeEnd;
    return Reading::Place::Anywhere;
}

Reading readingOf(UChar32 c) {
    if (c < 0 || c == 0xFFFD || u_iscntrl(c) || !u_isdefined(c) || u_charType(c) == U_PRIVATE_USE_CHAR)
        return {Reading::Kind::Odd};
    if (u_isalpha(c)) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(c, &status);
        const char32_t base = baseLetter(c);
        return {Reading::Kind::Letter,
                script,
                static_cast<bool>(u_isupper(c)),
                static_cast<bool>(u_islower(c)),
                isVowel(base),
                script == USCRIPT_LATIN || kFrequent.find(base) != std::u32string_view::npos,
                placeOf(c)};
    }
    const int8_t type = u_charType(c);
    if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_FORMAT_CHAR)
        return {Reading::Kind::Mark};
    if (u_ispunct(c) || u_isUWhiteSpace(c)) return {Reading::Kind::Parting};
    return {Reading::Kind::Odd};
}

Reading asciiReading(char c) {
    if (!isAsciiLetter(c)) return {Reading::Kind::Parting};
    return {Reading::Kind::Letter,
            USCRIPT_LATIN,
            c <= 'Z',
            c >= 'a',
            std::string_view("aeiouyAEIOUY").find(c) != std::string_view::npos,
            false};
}

// Every byte as an encoding reads it: ASCII as itself, each byte past ASCII a character of its own.
using Table = std::array<Reading, 256>;

Table tableOf(PageEncoding encoding) {
    Table table{};
    for (unsigned byte = 0; byte < 0x80; ++byte) table[byte] = asciiReading(static_cast<char>(byte));
    std::string bytes;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
    const std::string text = encoding.decode(bytes, bytes.size());
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0, byte = 0x80; at < length && byte <= 0xFF; ++byte) {
        UChar32 c;
        U8_NEXT(data, at, length, c);
        table[static_cast<std::size_t>(byte)] = readingOf(c);
    }
    return table;
}

const Table& tableFor(PageEncoding encoding) {
    static std::mutex mutex;
    static std::map<std::string_view, Table> tables;
    const std::lock_guard lock(mutex);
    const auto found = tables.find(encoding.name());
    if (found != tables.end()) return found->second;
    return tables.emplace(encoding.name(), tableOf(encoding)).first->second;
}

// A word read so far.
struct Word {
    bool pastAscii = false;
    bool odd = false;
    bool scriptsDiffer = false;
    bool capitalFirst = false;
    bool finalInside = false;
    Reading::Place lastPlace = Reading::Place::Anywhere;
    UScriptCode script = USCRIPT_INVALID_CODE;
    std::int64_t capitals = 0;
    std::int64_t smalls = 0;
    std::int64_t vowels = 0;
    std::int64_t frequent = 0;
    std::int64_t asciiLetters = 0;
    std::int64_t lettersPastAscii = 0;

    void add(const Reading& read, bool ascii) {
        pastAscii = pastAscii || !ascii;
        odd = odd || read.kind == Reading::Kind::Odd;
        if (read.kind != Reading::Kind::Letter) return;
        if (script == USCRIPT_INVALID_CODE) {
            script = read.script;
            capitalFirst = read.capital;
        } else if (script != read.script) {
            scriptsDiffer = true;
        }
        finalInside = finalInside || lastPlace == Reading::Place::End;
        lastPlace = read.place;
        capitals += read.capital;
        smalls += read.small;
        vowels += read.vowel;
        frequent += read.frequent;
        ++(ascii ? asciiLetters : lettersPastAscii);
    }

    void countIn(SingleByteReading& reading) const {
        const std::int64_t letters = asciiLetters + lettersPastAscii;
        if (!pastAscii || (letters == 0 && !odd)) return;
        const bool cased = capitals == 0 || smalls == 0 || (capitals == 1 && capitalFirst);
        const bool writesVowels = script == USCRIPT_LATIN || script == USCRIPT_CYRILLIC || script == USCRIPT_GREEK;
        const bool consonants = writesVowels && letters >= 3 && vowels == 0;
        const bool notLatin = script == USCRIPT_LATIN && lettersPastAscii >= 2 &&
                              (asciiLetters == 0 || (lettersPastAscii > 2 && lettersPastAscii > asciiLetters));
        const bool misplaced = finalInside || (letters > 1 && lastPlace == Reading::Place::BeforeEnd);
        if (odd || scriptsDiffer || !cased || consonants || notLatin || misplaced) {
            ++reading.malformed;
            return;
        }
        ++(smalls == 0 && capitals > 1 ? reading.capitalised : reading.words);
        reading.frequentLetters += frequent;
        reading.letters += lettersPastAscii;
    }
};

}  // namespace

SingleByteReading SingleByteReading::of(PageEncoding encoding, std::string_view bytes) {
    const Table& table = tableFor(encoding);
    SingleByteReading reading;
    Word word;
    const auto endWord = [&] {
        word.countIn(reading);
        word = Word{};
    };
    bool afterLetter = false;  // the byte before is a letter past ASCII
    bool signAfterLetter = false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool ascii = byte < 0x80;
        const Reading& read = table[byte];
        if (signAfterLetter && read.kind == Reading::Kind::Letter && !ascii)
            word.odd = true;
        else if (signAfterLetter)
            endWord();
        signAfterLetter = false;
        if (read.kind != Reading::Kind::Parting)
            word.add(read, ascii);
        else if (!ascii && afterLetter)
            signAfterLetter = true;  // a sign between two letters past ASCII parts no words: no script writes so
        else
            endWord();
        afterLetter = !ascii && read.kind == Reading::Kind::Letter;
    }
    endWord();
    return reading;
}

bool SingleByteReading::fluent() const {
    const bool enough = words >= 2 || (words == 1 && letters >= 5 && 2 * frequentLetters >= letters);
    return malformed == 0 && enough && words > 2 * capitalised;
}

}  // namespace ui
