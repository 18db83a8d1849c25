#pragma once

// What the codecs share: the pixel budget, the pixel words' forms, the size a picture is decoded to, and the way back
// from a C library's error handler. For the codecs' files alone.

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "graphics/Image.h"

namespace gfx::codec {

// Larger pictures are refused rather than allocated (a few bytes can claim a huge size).
inline constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
inline constexpr const char* kSizeOutOfRange = "picture size out of range";

inline bool sizeAcceptable(std::uint64_t w, std::uint64_t h, std::string* error) {
    if (w == 0 || h == 0 || w * h > kMaxPixels) {
        if (error) *error = kSizeOutOfRange;
        return false;
    }
    return true;
}

// Whether a header's reading that found the size `w` × `h` failed only because the picture has more pixels than any
// is decoded to: a picture sound otherwise is then too large to show, not damaged.
inline bool pastPixelLimit(std::uint64_t w, std::uint64_t h, const std::string& reason) {
    return reason == kSizeOutOfRange && w > 0 && h > 0;
}

inline std::uint32_t premultiplied(unsigned r, unsigned g, unsigned b, unsigned a) {
    auto mul = [a](unsigned c) { return (c * a + 127) / 255; };
    return std::uint32_t(a) << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

inline void straight(std::uint32_t p, unsigned char out[4]) {
    const unsigned a = p >> 24;
    auto un = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
    out[0] = un((p >> 16) & 0xff);
    out[1] = un((p >> 8) & 0xff);
    out[2] = un(p & 0xff);
    out[3] = a;
}

inline void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The stored size that shows within `fit` (upright pixels; zero: any size) with the picture's proportions, never
// larger than `width` × `height` and at least a pixel each way.
inline std::pair<unsigned, unsigned> fittedSize(unsigned width, unsigned height, Size fit, Orientation orientation) {
    if (fit.width <= 0 || fit.height <= 0) return {width, height};
    if (orientationSwapsAxes(orientation)) std::swap(fit.width, fit.height);
    const double share = std::min({1.0, fit.width / width, fit.height / height});
    return {std::max(1u, unsigned(std::lround(width * share))), std::max(1u, unsigned(std::lround(height * share)))};
}

// Straight-alpha pixels premultiplied, in place; opaque ones stay as they are.
inline void premultiply(std::uint32_t* pixels, std::size_t count) {
    for (std::uint32_t* p = pixels; p != pixels + count; ++p)
        if (const unsigned a = *p >> 24; a != 255) *p = premultiplied(*p >> 16 & 0xff, *p >> 8 & 0xff, *p & 0xff, a);
}

// Runs `step`, out of which a C library's error handler may jump back through `jump`: false then. The jump passes
// over `step`'s frame and the library's, so `step` keeps no object with a destructor of its own; this frame keeps
// none either.
template <class Step>
bool caught(std::jmp_buf& jump, const Step& step) {
    if (setjmp(jump)) return false;
    step();
    return true;
}

}  // namespace gfx::codec
