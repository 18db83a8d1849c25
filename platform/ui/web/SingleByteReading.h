#pragma once

#include "ui/web/LanguageLetters.h"
#include "ui/web/PageEncoding.h"

#include <cstdint>
#include <string_view>

namespace ui {

// How a text reads in a single-byte encoding, told by the shape of its words rather than by statistics, which a few
// words do not give. Each word that holds a byte past ASCII (a run of letters and marks, ASCII ones included, parted by
// blanks, digits, signs and symbols; letters at its ends that are punctuation in another encoding left out) reads
// either as a word: letters of one script, small letters after a capital at
// most or capitals throughout; or as none, where a letter of another script, a capital amid small letters, a final
// form of Greek or Hebrew short of the word's end or another form at it, or a control or byte of no character shows,
// or a sign between two letters past ASCII. A Latin word also has an ASCII letter, and no more letters past ASCII than
// ASCII ones unless it has two at most, as Latin languages write (été, książka): Cyrillic, Greek or Arabic read as
// Latin are letters past ASCII throughout. A word of one letter past ASCII alone tells nothing: most signs of one
// encoding are a letter of another (€ of windows-1252 is Ђ of windows-1251), and a sign is no evidence.
struct SingleByteReading {
    // Whether a word's letters at either end that are punctuation in another encoding of Latin (« » ¿ ¡ „ of
    // windows-1252 are Ť ť ż Ą of ISO-8859-2) are left out of it, as they are unless libuchardet, which weighs the
    // letters around them, reads them as letters.
    enum class Edges { Left, Kept };

    static SingleByteReading of(PageEncoding encoding, std::string_view bytes);
    // How many words of the bytes read as words in `encoding` and not in `other`, where they read as none or not as
    // a word at all (signs, a lone letter): the evidence for `encoding` against `other`.
    static std::int64_t wordsReadOnlyIn(PageEncoding encoding, PageEncoding other, std::string_view bytes,
                                        Edges edges = Edges::Left);
    // Whether every byte past ASCII of the bytes reads as a sign, symbol, digit or blank in the encoding, and none
    // stands between two ASCII letters, inside a word, as no sign does.
    static bool readsAsSigns(PageEncoding encoding, std::string_view bytes);

    // Words for, words of capitals alone weighing half (a word of Russian in KOI8-R reads as one of capitals in
    // windows-1251), and words that read as none against.
    std::int64_t weight() const { return 2 * words + capitalised - 2 * malformed; }
    // Whether it reads as text in the encoding does: no word that reads as none, more than twice as many words in
    // small letters (or letters of no case) as in capitals alone, and two words or more, or one of five letters past
    // ASCII or more, half of them frequent (see frequentLetters) or in a script that writes no blanks between words.
    bool fluent() const;

    std::int64_t words = 0;        // in small letters or letters of no case, or a capital before small letters
    std::int64_t capitalised = 0;  // in capitals throughout
    std::int64_t malformed = 0;
    // Of the letters past ASCII of the words read, those frequent in text of their script: most letters of Cyrillic,
    // Greek, Arabic and Hebrew text are one of some ten (о е а и н т с р в л к і for Russian and Ukrainian), which tell
    // apart encodings whose words read alike; Latin letters past ASCII all count.
    std::int64_t frequentLetters = 0;
    std::int64_t letters = 0;
    // Words of a script that writes no blanks between words (Thai), whose runs of letters are whole phrases.
    std::int64_t unspaced = 0;
    // The bytes that read as letters in the words read, and as lone letters (words of one letter past ASCII).
    LettersPastAscii lettersRead;
    LettersPastAscii lettersAlone;
};

}  // namespace ui
