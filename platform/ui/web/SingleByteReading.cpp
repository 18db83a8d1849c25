#include "ui/web/SingleByteReading.h"

#include "ui/web/AsciiBytes.h"
#include "ui/web/LatinEncodings.h"
#include "ui/web/PerEncoding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <string>
#include <string_view>

namespace ui {
namespace {

// What a character reads as: a letter (its script, case, and whether it is frequent), a mark on one, a sign, digit
// or blank that parts words, or something no text holds.
struct Reading {
    enum class Kind : std::uint8_t { Parting, Mark, Letter, Odd } kind;
    UScriptCode script = USCRIPT_COMMON;
    bool capital = false;
    bool small = false;
    bool frequent = false;
    // Where in a word the letter is written: Greek's and Hebrew's final forms at its end only, their other forms
    // anywhere else.
    enum class Place : std::uint8_t { Anywhere, End, BeforeEnd } place = Place::Anywhere;
    // Punctuation (« ¿ „ ” •), which is written touching words; a symbol (© ± °) touches figures rather.
    bool punctuation = false;
};

// A letter in small letters without its accents.
char32_t baseLetter(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString decomposed;
    if (U_SUCCESS(status) && decomposition->getDecomposition(c, decomposed)) c = decomposed.char32At(0);
    return static_cast<char32_t>(u_tolower(c));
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
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    // A letter of no script in a case (µ) is a sign of measures, no letter of a language's words.
    if (u_isalpha(c) && (script != USCRIPT_COMMON || u_charType(c) == U_MODIFIER_LETTER)) {
        const char32_t base = baseLetter(c);
        return {Reading::Kind::Letter,
                script,
                static_cast<bool>(u_isupper(c)),
                static_cast<bool>(u_islower(c)),
                script == USCRIPT_LATIN || kFrequent.find(base) != std::u32string_view::npos,
                placeOf(c)};
    }
    const int8_t type = u_charType(c);
    if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_FORMAT_CHAR)
        return {Reading::Kind::Mark};
    Reading parting{Reading::Kind::Parting};
    parting.punctuation = (U_GET_GC_MASK(c) & U_GC_P_MASK) != 0;
    return parting;
}

Reading asciiReading(char c) {
    if (!isAsciiLetter(c)) return {Reading::Kind::Parting};
    return {Reading::Kind::Letter,
            USCRIPT_LATIN,
            c <= 'Z',
            c >= 'a',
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

const Table& tableFor(PageEncoding encoding) { return perEncoding<tableOf>(encoding); }

// The bytes that read as punctuation in some encoding of Latin a page may be in (« » ¿ ¡ „ of windows-1252 are Ť ť
// ż Ą of ISO-8859-2, “ ” of ISO-8859-4): such a byte touching a word's letters is as likely the punctuation, which
// touches words, as a letter.
std::bitset<256> punctuationSomewhere() {
    std::bitset<256> punctuation;
    const auto add = [&](std::string_view name) {
        const Table& table = tableFor(*PageEncoding::forLabel(name));
        for (std::size_t byte = 0x80; byte < table.size(); ++byte)
            punctuation[byte] = punctuation[byte] || table[byte].punctuation;
    };
    std::ranges::for_each(kDetectedLatin, add);
    std::ranges::for_each(kOtherLatin, add);
    return punctuation;
}

// A word read so far.
struct Word {
    bool pastAscii = false;
    bool odd = false;
    bool hasContent = false;
    bool scriptsDiffer = false;
    bool capitalFirst = false;
    bool finalInside = false;
    Reading::Place lastPlace = Reading::Place::Anywhere;
    UScriptCode script = USCRIPT_INVALID_CODE;
    std::int64_t capitals = 0;
    std::int64_t smalls = 0;
    std::int64_t frequent = 0;
    std::int64_t asciiLetters = 0;
    std::int64_t lettersPastAscii = 0;

    bool empty() const { return !hasContent; }

    void add(const Reading& read, bool ascii) {
        hasContent = true;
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
        frequent += read.frequent;
        ++(ascii ? asciiLetters : lettersPastAscii);
    }

    // How the word reads: as no evidence either way where it holds no byte past ASCII or a lone letter past ASCII
    // (a sign that happens to be a letter here), else as a word of small letters, of capitals throughout, or none.
    enum class Outcome { NoEvidence, Word, Capitalised, Malformed };

    Outcome outcome() const {
        const std::int64_t letters = asciiLetters + lettersPastAscii;
        if (!pastAscii || (letters <= 1 && !odd)) return Outcome::NoEvidence;
        const bool cased = capitals == 0 || smalls == 0 || (capitals == 1 && capitalFirst);
        const bool notLatin = script == USCRIPT_LATIN && lettersPastAscii >= 2 &&
                              (asciiLetters == 0 || (lettersPastAscii > 2 && lettersPastAscii > asciiLetters));
        const bool misplaced = finalInside || lastPlace == Reading::Place::BeforeEnd;
        if (odd || scriptsDiffer || !cased || notLatin || misplaced) return Outcome::Malformed;
        return smalls == 0 && capitals > 1 ? Outcome::Capitalised : Outcome::Word;
    }

    // Counts the word in the reading; whether it read as a word.
    bool countIn(SingleByteReading& reading) const {
        switch (outcome()) {
            case Outcome::NoEvidence: return false;
            case Outcome::Malformed: ++reading.malformed; return false;
            case Outcome::Capitalised: ++reading.capitalised; break;
            case Outcome::Word: ++reading.words; break;
        }
        reading.frequentLetters += frequent;
        reading.letters += lettersPastAscii;
        reading.unspaced += uscript_breaksBetweenLetters(script) ? 1 : 0;
        return true;
    }
};

// The word of the bytes as the encoding's table reads them, its letters at either end that are punctuation in
// another encoding left out unless `edges` keeps them: a word is not a word of this encoding on the strength of
// punctuation touching its letters («auto» of windows-1252 is no word Ťautoť of ISO-8859-2). A sign between two letters
// past ASCII, which no script writes, makes the word none.
Word wordOf(const Table& table, std::string_view& bytes, SingleByteReading::Edges edges) {
    static const std::bitset<256> punctuation = punctuationSomewhere();
    const auto punctuationHere = [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return punctuation[byte] && table[byte].kind == Reading::Kind::Letter;
    };
    while (edges == SingleByteReading::Edges::Left && !bytes.empty() && punctuationHere(bytes.front()))
        bytes.remove_prefix(1);
    while (edges == SingleByteReading::Edges::Left && !bytes.empty() && punctuationHere(bytes.back()))
        bytes.remove_suffix(1);
    Word word;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const Reading& read = table[byte];
        if (read.kind == Reading::Kind::Parting)
            word.odd = true;
        else
            word.add(read, byte < 0x80);
    }
    return word;
}

// Calls `onWord(word, bytes)` for each word of the bytes as the encoding's table reads them (see wordOf).
template <typename OnWord>
void readWords(const Table& table, std::string_view bytes, SingleByteReading::Edges edges, OnWord onWord) {
    std::size_t begin = 0, end = 0;  // of the word's bytes
    bool inWord = false;
    const auto endWord = [&] {
        if (!inWord) return;
        std::string_view wordBytes = bytes.substr(begin, end - begin);
        const Word word = wordOf(table, wordBytes, edges);
        if (!word.empty()) onWord(word, wordBytes);
        inWord = false;
    };
    bool afterLetter = false;  // the byte before is a letter past ASCII
    bool signAfterLetter = false;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        const bool ascii = byte < 0x80;
        const Reading& read = table[byte];
        if (signAfterLetter && !(read.kind == Reading::Kind::Letter && !ascii)) endWord();
        signAfterLetter = false;
        if (read.kind != Reading::Kind::Parting) {
            if (!inWord) begin = at;
            inWord = true;
            end = at + 1;
        } else if (!ascii && afterLetter) {
            signAfterLetter = true;  // a sign between two letters past ASCII parts no words: no script writes so
        } else {
            endWord();
        }
        afterLetter = !ascii && read.kind == Reading::Kind::Letter;
    }
    endWord();
}

}  // namespace

SingleByteReading SingleByteReading::of(PageEncoding encoding, std::string_view bytes) {
    SingleByteReading reading;
    const Table& table = tableFor(encoding);
    readWords(table, bytes, Edges::Left, [&](const Word& word, std::string_view wordBytes) {
        const bool readAsWord = word.countIn(reading);
        const bool lone = word.outcome() == Word::Outcome::NoEvidence;
        if (!readAsWord && !lone) return;
        for (const char c : wordBytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x80 && table[byte].kind == Reading::Kind::Letter)
                (readAsWord ? reading.lettersRead : reading.lettersAlone).set(byte - 0x80);
        }
    });
    return reading;
}

std::int64_t SingleByteReading::wordsReadOnlyIn(PageEncoding encoding, PageEncoding other, std::string_view bytes,
                                                Edges edges) {
    const Table& otherTable = tableFor(other);
    std::int64_t count = 0;
    readWords(tableFor(encoding), bytes, edges, [&](const Word& word, std::string_view wordBytes) {
        if (word.outcome() != Word::Outcome::Word && word.outcome() != Word::Outcome::Capitalised) return;
        // The other reads the bytes as one word of the same bytes, or as something else: signs, pieces, none.
        bool readsAsWord = false;
        readWords(otherTable, wordBytes, edges, [&](const Word& otherWord, std::string_view otherBytes) {
            const Word::Outcome outcome = otherWord.outcome();
            readsAsWord = otherBytes.size() == wordBytes.size() &&
                          (outcome == Word::Outcome::Word || outcome == Word::Outcome::Capitalised);
        });
        count += !readsAsWord;
    });
    return count;
}

bool SingleByteReading::readsAsSigns(PageEncoding encoding, std::string_view bytes) {
    const Table& table = tableFor(encoding);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) continue;
        const bool insideWord = at > 0 && at + 1 < bytes.size() && isAsciiLetter(bytes[at - 1]) &&
                                isAsciiLetter(bytes[at + 1]);
        if (table[byte].kind != Reading::Kind::Parting || insideWord) return false;
    }
    return true;
}

bool SingleByteReading::fluent() const {
    const bool enough = words >= 2 || (words == 1 && letters >= 5 && (2 * frequentLetters >= letters || unspaced > 0));
    return malformed == 0 && enough && words > 2 * capitalised;
}

}  // namespace ui
