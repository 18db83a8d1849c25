#include "ui/web/SingleByteReading.h"

#include "ui/web/AsciiBytes.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <array>
#include <mutex>
#include <map>
#include <string>

namespace ui {
namespace {

// What a byte past ASCII reads as in an encoding.
struct Reading {
    enum class Kind : std::uint8_t { Parting, Mark, Letter, Odd } kind;
    UScriptCode script = USCRIPT_COMMON;
    bool capital = false;
    bool small = false;
};

using Table = std::array<Reading, 128>;

Reading readingOf(UChar32 c) {
    if (c < 0 || c == 0xFFFD || u_iscntrl(c) || !u_isdefined(c) || u_charType(c) == U_PRIVATE_USE_CHAR)
        return {Reading::Kind::Odd};
    if (u_isalpha(c)) {
        UErrorCode status = U_ZERO_ERROR;
        return {Reading::Kind::Letter, uscript_getScript(c, &status), static_cast<bool>(u_isupper(c)),
                static_cast<bool>(u_islower(c))};
    }
    const int8_t type = u_charType(c);
    if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_FORMAT_CHAR)
        return {Reading::Kind::Mark};
    if (u_ispunct(c) || u_isUWhiteSpace(c)) return {Reading::Kind::Parting};
    return {Reading::Kind::Odd};
}

// The bytes 0x80-0xFF as the encoding reads them, each a character of its own.
Table tableOf(PageEncoding encoding) {
    std::string bytes;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
    const std::string text = encoding.decode(bytes, bytes.size());
    Table table{};
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::size_t index = 0;
    for (int32_t at = 0; at < length && index < table.size(); ++index) {
        UChar32 c;
        U8_NEXT(data, at, length, c);
        table[index] = readingOf(c);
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
    bool capitalAfterSmall = false;
    bool smallSeen = false;
    bool capitalSeen = false;
    UScriptCode script = USCRIPT_INVALID_CODE;
    std::int64_t asciiLetters = 0;
    std::int64_t lettersPastAscii = 0;

    void letter(UScriptCode letterScript, bool capital, bool small, bool ascii) {
        if (script == USCRIPT_INVALID_CODE)
            script = letterScript;
        else if (script != letterScript)
            scriptsDiffer = true;
        if (capital && smallSeen) capitalAfterSmall = true;
        smallSeen = smallSeen || small;
        capitalSeen = capitalSeen || capital;
        ++(ascii ? asciiLetters : lettersPastAscii);
    }

    void countIn(SingleByteReading& reading) const {
        if (!pastAscii || (asciiLetters == 0 && lettersPastAscii == 0 && !odd)) return;
        const bool latinLike = script == USCRIPT_LATIN && lettersPastAscii > 2 && lettersPastAscii > asciiLetters;
        if (odd || scriptsDiffer || capitalAfterSmall || latinLike)
            ++reading.malformed;
        else if (capitalSeen && !smallSeen && asciiLetters + lettersPastAscii > 1)
            ++reading.capitalised;
        else
            ++reading.words;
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
    // A sign past ASCII between two letters past ASCII makes no word of them: no script writes a word so.
    bool signAfterLetter = false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool ascii = byte < 0x80;
        const Reading read = ascii ? Reading{Reading::Kind::Parting} : table[byte - 0x80];
        if (signAfterLetter && read.kind == Reading::Kind::Letter) word.odd = true;
        else if (signAfterLetter) endWord();
        signAfterLetter = false;
        if (ascii && isAsciiLetter(c)) {
            word.letter(USCRIPT_LATIN, c <= 'Z', c >= 'a', true);
        } else if (read.kind == Reading::Kind::Parting) {
            if (!ascii && afterLetter)
                signAfterLetter = true;
            else
                endWord();
        } else {
            word.pastAscii = true;
            word.odd = word.odd || read.kind == Reading::Kind::Odd;
            if (read.kind == Reading::Kind::Letter) word.letter(read.script, read.capital, read.small, false);
        }
        afterLetter = !ascii && read.kind == Reading::Kind::Letter;
    }
    endWord();
    return reading;
}

}  // namespace ui
