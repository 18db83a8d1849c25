#pragma once

#include "ui/web/PageEncoding.h"

#include <cstdint>
#include <string_view>

namespace ui {

// How a text reads in a single-byte encoding, told by the shape of its words rather than by statistics, which a few
// words do not give: each word that holds a byte past ASCII (a run of letters and such bytes) reads in the encoding
// either as a word, letters of one script, a capital at most before small letters or capitals throughout, with no
// sign of no letter among them; or as none, where a letter of another script, a capital after a small letter or a
// symbol, control or byte of no character shows. A Latin word also has no more letters past ASCII than ASCII ones,
// unless it has two at most, as Latin languages write (été, książka): Cyrillic, Greek or Arabic read as Latin are
// letters past ASCII throughout.
struct SingleByteReading {
    static SingleByteReading of(PageEncoding encoding, std::string_view bytes);

    // Words for, words of capitals alone weighing half (a word of Russian in KOI8-R reads as a capitalised word in
    // windows-1251), and words that read as none against.
    std::int64_t weight() const { return 2 * words + capitalised - 2 * malformed; }

    // Whether it reads as a text in the encoding does: two words or more, none that reads as none, and more than
    // twice as many with small letters (or letters of no case) as of capitals alone.
    bool fluent() const { return malformed == 0 && words >= 2 && words > 2 * capitalised; }

    std::int64_t words = 0;
    std::int64_t capitalised = 0;  // words of capitals throughout
    std::int64_t malformed = 0;
};

}  // namespace ui
