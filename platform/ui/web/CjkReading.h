#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

// The encodings of Chinese, Japanese and Korean that write a character in two bytes or more, and ISO-2022-JP, which
// writes Japanese in seven bits between escapes. Those a text is read in are weighed in this order where they tie:
// EUC-JP before Big5, whose common ideographs its kana read as.
enum class CjkEncoding { Gb18030, EucJp, Big5, ShiftJis, EucKr, Iso2022Jp };

// How a text reads in one of those encodings, told by the encoding's own table of characters rather than by
// statistics, which a few characters do not give: each character falls in a part of the table that holds the common
// characters of its language (the first level of ideographs, kana for Japanese, Hangul syllables for Korean,
// everyday punctuation), rarer ones (the second level, which tells nothing either way) or the rarest (symbols,
// Greek, Cyrillic, box drawing, kana in Chinese, ideographs in Korean, extensions), or no character or a private
// one; or its bytes do not read at all. What is plainly no such text counts neither way, as foreign: a lone byte past
// ASCII among ASCII (a Latin-1 sign in a footer), a run of UTF-8 (a widget), a character touching an ASCII letter
// (an accented letter of a Latin word).
struct CjkReading {
    static CjkReading of(CjkEncoding encoding, std::string_view bytes);

    // How well the text reads: common characters for, the rarest and bytes that do not read against; for Korean,
    // words parted by blanks as Korean writes them (Chinese and Japanese do not) for.
    std::int64_t weight() const;
    // Whether the text could be in the encoding: it weighs for it, next to none of its bytes fail to read, and no
    // more of it is foreign than common.
    bool plausible() const;
    // Whether it reads as a text in the encoding does: a fault at most in 64 common characters, and uncommon ones a
    // quarter of the common ones at most.
    bool fluent() const;
    // The characters read, foreign ones aside.
    std::int64_t characters() const;

    CjkEncoding encoding;
    std::int64_t common = 0;
    std::int64_t uncommon = 0;
    std::int64_t rarest = 0;
    std::int64_t faults = 0;  // bytes that do not read, and codes of no character or a private one
    std::int64_t foreign = 0;
    std::int64_t wordBreaks = 0;  // characters followed by a blank or ASCII punctuation
};

}  // namespace ui
