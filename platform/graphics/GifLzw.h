#pragma once

// The decoding of a GIF frame's LZW data, for the GIF codec and its tests.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <gif_lib.h>

namespace gfx::codec {

// The text of one of giflib's error codes; the library has none for some of its failures (and none for "no error").
std::string gifReason(int code);

// The codes of a frame's LZW data, taken from its sub-blocks; a sub-block the GIF cuts short gives the bytes there.
class LzwCodes {
public:
    // `at`: the length byte of the data's first sub-block.
    LzwCodes(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    // The next code of `width` bits; false where the data ends (its last sub-block, or the GIF, comes first).
    bool next(unsigned width, unsigned* code);
    // Passes over the sub-blocks left up to the data's end, where the next record begins; false, at the GIF's end,
    // where the GIF ends first.
    bool skipRest();
    std::size_t offset() const { return at_; }

private:
    unsigned byteAt(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    bool cut();
    bool enterBlock();

    std::string_view bytes_;
    std::size_t at_;
    std::size_t blockLeft_ = 0;
    bool passedEnd_ = false;  // the sub-block of no bytes that ends the data was read
    std::uint32_t buffer_ = 0;
    unsigned bits_ = 0;
};

// A frame's pixels decoded from its LZW data row after row, as the library decodes them (the codes widen as it
// counts them, up to 12 bits, and a full table is kept until a clear), but only the columns asked for are made.
// Each entry of the table knows its string's length, so a code whose string falls wholly outside those columns
// costs only its reading; one partly inside is entered where they begin, through a jump from each entry to an
// earlier one of its prefixes (skew-binary, so that any prefix of a string is found in a few steps).
// Data that ends before the rows asked for (its end code, its last sub-block or the GIF coming first) gives the pixels
// that came; a code past the table's next entry, and more than `mostClears` clear codes, break it.
class LzwRows {
public:
    // `minCodeSize`: the data's code size, below 12 as the library takes it.
    LzwRows(LzwCodes codes, unsigned minCodeSize, unsigned width, std::uint64_t mostClears);

    // Decodes the next row, putting the colour indices of its columns [from, to) in `out` (column `from` first);
    // false where the data ends or breaks first, the columns before `reached()` put.
    bool next(std::uint8_t* out, unsigned from, unsigned to);
    // How far the last row asked for came, in columns from its first.
    unsigned reached() const { return column_; }
    // Whether the data ended before the rows asked for, rather than broke.
    bool ended() const { return ended_; }
    // Passes over what is left of the data; false, at the GIF's end, where the GIF ends within it.
    bool skipRest() { return codes_.skipRest(); }
    // Just past the data, once skipped.
    std::size_t offset() const { return codes_.offset(); }
    // Why decoding broke.
    std::string reason() const;
    // The pixels made, and the steps taken to find where within a string they begin.
    std::uint64_t expanded() const { return expanded_; }

private:
    static constexpr unsigned kTableSize = 4096, kNone = kTableSize;
    // The library's count of codes read since a clear stops here: past it the table is full.
    static constexpr unsigned kLastCount = kTableSize + 1;

    struct Entry {
        std::uint16_t prefix, jump, length;
        std::uint8_t suffix, first;
    };

    void restart();
    bool fail(int error);
    // Reads codes up to the next that gives pixels, which becomes the string being made.
    bool nextCode();
    // The next entry: the previous code's string and `suffix`.
    void add(std::uint8_t suffix);
    // Puts the indices [lo, hi) of the current code's string in `out`.
    void put(unsigned lo, unsigned hi, std::uint8_t* out);

    LzwCodes codes_;
    const unsigned minCodeSize_, clear_, width_;
    const std::uint64_t mostClears_;
    std::array<Entry, kTableSize> table_;    // entries are written before they are read
    unsigned codeWidth_ = 0, widthEnd_ = 0;  // the width of the next code, and the count that widens it
    unsigned count_ = 0;                     // the library's count of codes read since the last clear, from clear + 2
    unsigned next_ = 0, previous_ = kNone;
    unsigned code_ = 0, made_ = 1;  // the string being made, and how much of it is
    unsigned column_ = 0;
    std::uint64_t clears_ = 0, expanded_ = 0;
    int error_ = D_GIF_SUCCEEDED;
    bool tooManyClears_ = false, ended_ = false;
};

}  // namespace gfx::codec
