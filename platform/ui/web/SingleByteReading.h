#pragma once

#include "ui/web/PageEncoding.h"

#include <cstdint>
#include <string_view>

namespace ui {

// How a text reads in a single-byte encoding, told by the shape of its words rather than by statistics, which a few
// words do not give. Each word that holds a byte past ASCII (a run of ASCII letters and such bytes) reads either as a
// word: letters of one script, small letters after a capital at most or capitals throughout, and in a script that
// writes vowels a vowel in a word of three letters or more; or as none, where a letter of another script, a capital
// amid small letters, a word of consonants, a final form of Greek or Hebrew short of the word's end or another form
// at it, or a symbol, control or byte of no character shows, or a sign between two letters. A Latin word also has an
// ASCII letter, and no more letters past ASCII than ASCII ones unless it has two at most, as Latin languages write
// (été, książka): Cyrillic, Greek or Arabic read as Latin are letters past ASCII throughout.
struct SingleByteReading {
    static SingleByteReading of(PageEncoding encoding, std::string_view bytes);

    // Words for, words of capitals alone weighing half (a word of Russian in KOI8-R reads as one of capitals in
    // windows-1251), and words that read as none against.
    std::int64_t weight() const { return 2 * words + capitalised - 2 * malformed; }
    // Whether it reads as text in the encoding does: no word that reads as none, more than twice as many words in
    // small letters (or letters of no case) as in capitals alone, and two words or more, or one of five letters past
    // ASCII or more, half of them frequent (see frequentLetters).
    bool fluent() const;

    std::int64_t words = 0;        // in small letters or letters of no case, or a capital before small letters
    std::int64_t capitalised = 0;  // in capitals throughout
    std::int64_t malformed = 0;
    // Of the letters past ASCII of the words read, those frequent in text of their script: most letters of Cyrillic,
    // Greek, Arabic and Hebrew text are one of some ten (о е а и н т с р в л к і for Russian and Ukrainian), which tell
    // apart encodings whose words read alike; Latin letters past ASCII all count.
    std::int64_t frequentLetters = 0;
    std::int64_t letters = 0;
};

}  // namespace ui
