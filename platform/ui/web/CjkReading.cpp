#include "ui/web/CjkReading.h"

#include "foundation/Text.h"
#include "ui/web/AsciiBytes.h"

#include <algorithm>
#include <cstddef>

namespace ui {
namespace {

// Where in its encoding's table a character falls (see CjkReading).
enum class Kind { Common, Uncommon, Rarest, Fault };

// A character read: the bytes it takes, and its kind.
struct Step {
    std::size_t length;
    Kind kind;
};

// The byte at `at`, or 0 past the end, which no encoding reads as part of a character past ASCII.
unsigned byteAt(std::string_view bytes, std::size_t at) {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
}

bool within(unsigned byte, unsigned first, unsigned last) { return byte >= first && byte <= last; }

// The tables of 94 rows of 94 the encodings are built on, by row (in EUC form the first byte less 0xA0).

// GB 2312: punctuation and full-width forms (rows 1 and 3); numbered lists, kana, Greek, Cyrillic, pinyin and box
// drawing; private rows; the 3,755 common hanzi (16-55); the 3,008 others (56-87); private rows.
Kind gb2312Row(unsigned row) {
    if (row == 1 || row == 3) return Kind::Common;
    if (row <= 9) return Kind::Rarest;
    if (row <= 15) return Kind::Fault;
    if (row <= 55) return Kind::Common;
    if (row <= 87) return Kind::Uncommon;
    return Kind::Fault;
}

// JIS X 0208: punctuation (row 1); symbols; full-width digits and letters; hiragana and katakana (4 and 5); Greek,
// Cyrillic, box drawing; empty rows but for row 13's symbols; the 2,965 kanji of the first level (16-47); the 3,390
// of the second (48-84); empty rows but for the extensions of rows 89-92.
Kind jisRow(unsigned row) {
    if (row == 1 || row == 4 || row == 5) return Kind::Common;
    if (row == 3) return Kind::Uncommon;
    if (row <= 8 || row == 13) return Kind::Rarest;
    if (row <= 15) return Kind::Fault;
    if (row <= 47) return Kind::Common;
    if (row <= 84) return Kind::Uncommon;
    return within(row, 89, 92) ? Kind::Rarest : Kind::Fault;
}

// KS X 1001: punctuation and full-width forms (rows 1 and 3); symbols, jamo, Roman numerals, Greek, box drawing,
// units, circled letters, kana and Cyrillic; empty rows; the 2,350 Hangul syllables (16-40); a private row; the
// 4,888 hanja, rare in Korean text (42-93); a private row.
Kind ksRow(unsigned row) {
    if (row == 1 || row == 3) return Kind::Common;
    if (row <= 12) return Kind::Rarest;
    if (row <= 15) return Kind::Fault;
    if (row <= 40) return Kind::Common;
    if (row == 41 || row == 94) return Kind::Fault;
    return Kind::Rarest;
}

// The readers of a character from a byte past ASCII.

// GB18030: a lead byte 0x81-0xFE and a trail 0x40-0xFE but 0x7F, in GB 2312 where both are 0xA1 or more and in
// GBK's extensions else; or four bytes, lead, digit, lead, digit, for the rest of Unicode; 0x80 is CP936's euro sign.
Step gb18030(std::string_view bytes, std::size_t at) {
    const unsigned lead = byteAt(bytes, at), trail = byteAt(bytes, at + 1);
    if (lead == 0x80) return {1, Kind::Rarest};
    if (lead == 0xFF) return {1, Kind::Fault};
    if (within(trail, 0x30, 0x39)) {
        const bool fourBytes = within(byteAt(bytes, at + 2), 0x81, 0xFE) && within(byteAt(bytes, at + 3), 0x30, 0x39);
        return fourBytes ? Step{4, Kind::Rarest} : Step{1, Kind::Fault};
    }
    if (!within(trail, 0x40, 0xFE) || trail == 0x7F) return {1, Kind::Fault};
    if (lead < 0xA1 || trail < 0xA1) return {2, Kind::Rarest};
    return {2, gb2312Row(lead - 0xA0)};
}

// Big5: a lead byte and a trail 0x40-0x7E or 0xA1-0xFE. Punctuation (the first half of row 0xA1) and symbols; the
// 5,401 frequent hanzi (0xA440-0xC67E); the Eten extensions' kana and Cyrillic; the 7,652 less frequent hanzi
// (0xC940-0xF9D5); box drawing, Hong Kong's characters and private codes.
Step big5(std::string_view bytes, std::size_t at) {
    const unsigned lead = byteAt(bytes, at), trail = byteAt(bytes, at + 1);
    if (lead == 0x80 || lead == 0xFF || !(within(trail, 0x40, 0x7E) || within(trail, 0xA1, 0xFE)))
        return {1, Kind::Fault};
    if (lead == 0xA1) return {2, trail < 0xA1 ? Kind::Common : Kind::Rarest};
    if (within(lead, 0xA4, 0xC5) || (lead == 0xC6 && trail <= 0x7E)) return {2, Kind::Common};
    if (within(lead, 0xC9, 0xF8) || (lead == 0xF9 && trail <= 0xD5)) return {2, Kind::Uncommon};
    return {2, Kind::Rarest};
}

// Shift_JIS: half-width katakana in a byte 0xA1-0xDF; else a lead 0x81-0x9F or 0xE0-0xFC and a trail 0x40-0x7E or
// 0x80-0xFC, two rows of JIS X 0208 to a lead; leads 0xF0-0xF9 are private, 0xFA-0xFC IBM's extensions.
Step shiftJis(std::string_view bytes, std::size_t at) {
    const unsigned lead = byteAt(bytes, at), trail = byteAt(bytes, at + 1);
    if (within(lead, 0xA1, 0xDF)) return {1, Kind::Rarest};
    if (!(within(lead, 0x81, 0x9F) || within(lead, 0xE0, 0xFC)) ||
        !(within(trail, 0x40, 0x7E) || within(trail, 0x80, 0xFC)))
        return {1, Kind::Fault};
    if (within(lead, 0xF0, 0xF9)) return {2, Kind::Fault};
    if (lead >= 0xFA) return {2, Kind::Rarest};
    const unsigned row = (lead <= 0x9F ? lead - 0x81 : lead - 0xC1) * 2 + (trail >= 0x9F ? 2 : 1);
    return {2, jisRow(row)};
}

// EUC-JP: JIS X 0208 in two bytes 0xA1-0xFE; half-width katakana after 0x8E; JIS X 0212's rarer kanji in three
// bytes after 0x8F.
Step eucJp(std::string_view bytes, std::size_t at) {
    const unsigned lead = byteAt(bytes, at), trail = byteAt(bytes, at + 1);
    if (lead == 0x8E) return within(trail, 0xA1, 0xDF) ? Step{2, Kind::Rarest} : Step{1, Kind::Fault};
    if (lead == 0x8F) {
        const bool jisX0212 = within(trail, 0xA1, 0xFE) && within(byteAt(bytes, at + 2), 0xA1, 0xFE);
        return jisX0212 ? Step{3, Kind::Rarest} : Step{1, Kind::Fault};
    }
    if (!within(lead, 0xA1, 0xFE) || !within(trail, 0xA1, 0xFE)) return {1, Kind::Fault};
    return {2, jisRow(lead - 0xA0)};
}

// EUC-KR as browsers read it, Microsoft's code page 949: KS X 1001 in two bytes 0xA1-0xFE, and the Hangul syllables
// it lacks after a lead 0x81-0xC6, with a trail of an ASCII letter or 0x81 on (short of 0xA1 after a lead of 0xA1
// on).
Step eucKr(std::string_view bytes, std::size_t at) {
    const unsigned lead = byteAt(bytes, at), trail = byteAt(bytes, at + 1);
    if (within(lead, 0xA1, 0xFE) && within(trail, 0xA1, 0xFE)) return {2, ksRow(lead - 0xA0)};
    const bool extension = within(lead, 0x81, 0xC6) && (within(trail, 0x41, 0x5A) || within(trail, 0x61, 0x7A) ||
                                                        within(trail, 0x81, lead < 0xA1 ? 0xFE : 0xA0));
    return extension ? Step{2, Kind::Rarest} : Step{1, Kind::Fault};
}

// The length of the run of bytes past ASCII at `at` where it is UTF-8 with a character of three bytes or four in it
// (one of two bytes is as likely a character of these encodings); 0 where it is not.
std::size_t utf8Run(std::string_view bytes, std::size_t at) {
    std::size_t end = at;
    while (byteAt(bytes, end) >= 0x80) ++end;
    const std::string_view run = bytes.substr(at, end - at);
    const bool wide = std::any_of(run.begin(), run.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
    return wide && ns::isValidUtf8(run) ? run.size() : 0;
}

void count(CjkReading& reading, Kind kind, unsigned next) {
    switch (kind) {
        case Kind::Common: ++reading.common; break;
        case Kind::Uncommon: ++reading.uncommon; break;
        case Kind::Rarest: ++reading.rarest; break;
        case Kind::Fault: ++reading.faults; return;
    }
    if (next == ' ' || next == '.' || next == ',' || next == '!' || next == '?') ++reading.wordBreaks;
}

template <Step (*read)(std::string_view, std::size_t)>
void tally(CjkReading& reading, std::string_view bytes) {
    bool afterAscii = true, afterLetter = false;
    for (std::size_t at = 0; at < bytes.size();) {
        const unsigned byte = byteAt(bytes, at);
        if (byte < 0x80) {
            afterAscii = true;
            afterLetter = isAsciiLetter(static_cast<char>(byte));
            ++at;
            continue;
        }
        const std::size_t run = afterAscii ? utf8Run(bytes, at) : 0;
        const Step step = run ? Step{run, Kind::Fault} : read(bytes, at);
        const unsigned next = byteAt(bytes, at + step.length);
        const bool lone = step.kind == Kind::Fault && step.length == 1 && afterAscii && next < 0x80;
        const bool foreign = run || lone || afterLetter || isAsciiLetter(static_cast<char>(next));
        if (foreign)
            ++reading.foreign;
        else
            count(reading, step.kind, next);
        at += step.length;
        // The ASCII trail byte of a foreign character is a letter of the word around it ("é" and "t" of "été").
        const unsigned last = byteAt(bytes, at - 1);
        afterAscii = foreign && last < 0x80;
        afterLetter = afterAscii && isAsciiLetter(static_cast<char>(last));
    }
}

// ISO-2022-JP: ASCII (or JIS-Roman), JIS X 0208 in pairs of bytes 0x21-0x7E, or half-width katakana, as escapes
// switch between them.
void tallyIso2022Jp(CjkReading& reading, std::string_view bytes) {
    enum class Mode { Ascii, Jis, Katakana } mode = Mode::Ascii;
    for (std::size_t at = 0; at < bytes.size();) {
        const unsigned byte = byteAt(bytes, at);
        if (byte == 0x1B) {
            const std::string_view escape = bytes.substr(at + 1, 2);
            if (escape == "(B" || escape == "(J") {
                mode = Mode::Ascii;
            } else if (escape == "$@" || escape == "$B") {
                mode = Mode::Jis;
            } else if (escape == "(I") {
                mode = Mode::Katakana;
            } else {
                ++reading.faults;
                ++at;
                continue;
            }
            at += 3;
        } else if (mode == Mode::Ascii) {
            ++at;
        } else if (mode == Mode::Katakana) {
            count(reading, within(byte, 0x21, 0x5F) ? Kind::Rarest : Kind::Fault, 0);
            ++at;
        } else if (within(byte, 0x21, 0x7E) && within(byteAt(bytes, at + 1), 0x21, 0x7E)) {
            count(reading, jisRow(byte - 0x20), byteAt(bytes, at + 2));
            at += 2;
        } else {
            ++reading.faults;
            ++at;
        }
    }
}

}  // namespace

CjkReading CjkReading::of(CjkEncoding encoding, std::string_view bytes) {
    CjkReading reading{encoding};
    switch (encoding) {
        case CjkEncoding::Gb18030: tally<gb18030>(reading, bytes); break;
        case CjkEncoding::EucJp: tally<eucJp>(reading, bytes); break;
        case CjkEncoding::Big5: tally<big5>(reading, bytes); break;
        case CjkEncoding::ShiftJis: tally<shiftJis>(reading, bytes); break;
        case CjkEncoding::EucKr: tally<eucKr>(reading, bytes); break;
        case CjkEncoding::Iso2022Jp: tallyIso2022Jp(reading, bytes); break;
    }
    return reading;
}

// A text in its encoding has next to no faults, so each weighs as three of the rarest characters.
std::int64_t CjkReading::weight() const {
    return 2 * common - 2 * rarest - 6 * faults + (encoding == CjkEncoding::EucKr ? wordBreaks : 0);
}

bool CjkReading::plausible() const { return weight() > 0 && faults <= 2 + common / 16 && common >= foreign; }

bool CjkReading::fluent() const { return plausible() && faults * 64 <= common && uncommon * 4 <= common; }

std::int64_t CjkReading::characters() const { return common + uncommon + rarest + faults; }

}  // namespace ui
