// The decoding of a GIF frame's LZW data.
#include "graphics/GifLzw.h"

#include <algorithm>
#include <utility>

namespace gfx::codec {

std::string gifReason(int code) {
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "unreadable data");
}

// Codes are packed lowest bit first and may straddle bytes and sub-blocks, so leftover bits stay
// in `buffer_`. With widths up to 12, at most 11 bits wait when a byte comes in, so 19 at the most
// fit the 32-bit buffer.
bool LzwCodes::next(unsigned width, unsigned* code) {
    while (bits_ < width) {
        if (blockLeft_ == 0 && !enterBlock()) return false;
        buffer_ |= std::uint32_t(byteAt(at_++)) << bits_;
        bits_ += 8;
        --blockLeft_;
    }
    *code = buffer_ & ((1u << width) - 1);
    buffer_ >>= width;
    bits_ -= width;
    return true;
}

bool LzwCodes::skipRest() {
    // The empty sub-block is already consumed, so reading on would take the next record's first
    // byte for a length.
    if (passedEnd_) return true;
    at_ += std::exchange(blockLeft_, 0u);
    for (;;) {
        if (at_ >= bytes_.size()) return cut();
        const unsigned length = byteAt(at_++);
        if (length == 0) return true;
        if (bytes_.size() - at_ < length) return cut();
        at_ += length;
    }
}

// Nothing follows: what was read of the GIF is all there is.
bool LzwCodes::cut() {
    at_ = bytes_.size();
    blockLeft_ = 0;
    return false;
}

bool LzwCodes::enterBlock() {
    if (at_ >= bytes_.size()) return cut();
    const unsigned length = byteAt(at_++);
    if (length == 0) {
        passedEnd_ = true;
        return false;
    }
    // Clipped to the bytes there are, because next() reads `blockLeft_` bytes without checking
    // bounds.
    blockLeft_ = std::min<std::size_t>(length, bytes_.size() - at_);
    return blockLeft_ > 0 || cut();
}

LzwRows::LzwRows(LzwCodes codes, unsigned minCodeSize, unsigned width, std::uint64_t mostClears)
    : codes_(codes), minCodeSize_(minCodeSize), clear_(1u << minCodeSize), width_(width), mostClears_(mostClears) {
    // Single-colour strings are their own prefix and jump, which ends the chains add() builds; a
    // clear leaves them standing.
    for (unsigned c = 0; c < clear_; ++c)
        table_[c] = {std::uint16_t(c), std::uint16_t(c), 1, std::uint8_t(c), std::uint8_t(c)};
    restart();
}

bool LzwRows::next(std::uint8_t* out, unsigned from, unsigned to) {
    for (unsigned& x = column_ = 0; x < width_;) {
        // A string can run over a row's end: `made_` keeps its place between calls. With 4 indices
        // left and 2 columns free, 2 go here and 2 start the next row.
        if (made_ == table_[code_].length && !nextCode()) return false;
        const unsigned n = std::min(table_[code_].length - made_, width_ - x);
        if (const unsigned a = std::max(x, from), b = std::min(x + n, to); a < b)
            put(made_ + (a - x), made_ + (b - x), out + (a - from));
        made_ += n;
        x += n;
    }
    return true;
}

std::string LzwRows::reason() const {
    return tooManyClears_ ? "GIF: a frame's data holds more clear codes than its pixels could want" : gifReason(error_);
}

void LzwRows::restart() {
    codeWidth_ = minCodeSize_ + 1;
    widthEnd_ = 1u << codeWidth_;
    count_ = clear_ + 2;
    next_ = clear_ + 2;
    previous_ = kNone;
}

bool LzwRows::fail(int error) {
    error_ = error;
    return false;
}

bool LzwRows::nextCode() {
    for (;;) {
        unsigned code = 0;
        if (!codes_.next(codeWidth_, &code)) return !(ended_ = true);
        // With a code size of 2 the count starts at 6 and the width at 3: the third code makes it
        // 9, past 8, so the fourth is read with 4 bits.
        if (count_ < kLastCount && ++count_ > widthEnd_ && codeWidth_ < 12) {
            widthEnd_ <<= 1;
            ++codeWidth_;
        }
        if (code == clear_) {
            if (++clears_ > mostClears_) {
                tooManyClears_ = true;
                return false;
            }
            restart();
            continue;
        }
        if (code == clear_ + 1) return !(ended_ = true);
        if (code > next_ || (code == next_ && previous_ == kNone)) return fail(D_GIF_ERR_IMAGE_DEFECT);
        // A code equal to `next_` names the entry made here: the previous string plus its own
        // first index. Adding must precede its use as `code_`.
        if (previous_ != kNone && next_ < kTableSize) add(table_[code == next_ ? previous_ : code].first);
        previous_ = code;
        code_ = code;
        made_ = 0;
        return true;
    }
}

void LzwRows::add(std::uint8_t suffix) {
    const Entry& prefix = table_[previous_];
    const Entry& jump = table_[prefix.jump];
    // Two equal jumps in a row merge into one longer jump: a string of length 8 jumps to length 1,
    // one of length 7 to length 4.
    const bool even = prefix.length - jump.length == jump.length - table_[jump.jump].length;
    table_[next_++] = {std::uint16_t(previous_), even ? jump.jump : std::uint16_t(previous_),
                       std::uint16_t(prefix.length + 1), suffix, prefix.first};
}

// Finds the prefix of length `hi`, then writes backwards, as each entry holds its string's last
// index. For [1, 3) of length 8 it passes lengths 7, 4 and 3.
void LzwRows::put(unsigned lo, unsigned hi, std::uint8_t* out) {
    unsigned code = code_;
    while (table_[code].length > hi) {
        const Entry& e = table_[code];
        code = table_[e.jump].length >= hi ? e.jump : e.prefix;
        ++expanded_;
    }
    expanded_ += hi - lo;
    for (std::uint8_t* p = out + (hi - lo); p != out; code = table_[code].prefix) *--p = table_[code].suffix;
}

}  // namespace gfx::codec
