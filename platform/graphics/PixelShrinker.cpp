#include "graphics/PixelShrinker.h"

#include <algorithm>
#include <utility>

namespace gfx {

PixelShrinker::PixelShrinker(unsigned width, unsigned height, unsigned toWidth, unsigned toHeight)
    : width_(width),
      height_(height),
      toWidth_(std::clamp(toWidth, 1u, std::max(width, 1u))),
      toHeight_(std::clamp(toHeight, 1u, std::max(height, 1u))),
      pixels_(std::size_t(toWidth_) * toHeight_) {
    if (toWidth_ == width_ && toHeight_ == height_) return;
    column_.resize(width_);
    across_.assign(toWidth_, 0);
    for (unsigned x = 0; x < width_; ++x) ++across_[column_[x] = unsigned(std::uint64_t(x) * toWidth_ / width_)];
    sums_.assign(std::size_t(toWidth_) * 4, 0);
}

void PixelShrinker::add(const std::uint32_t* in) {
    if (taken_ == height_) return;
    if (sums_.empty()) {
        std::copy(in, in + width_, pixels_.data() + std::size_t(taken_++) * width_);
        return;
    }
    for (unsigned x = 0; x < width_; ++x) {
        std::uint64_t* sum = &sums_[std::size_t(column_[x]) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += in[x] >> (24 - 8 * c) & 0xff;
    }
    // Row r covers the source rows from r × height / toHeight up to the next row's start.
    const auto first = unsigned(std::uint64_t(made_) * height_ / toHeight_);
    const auto end = unsigned(std::uint64_t(made_ + 1) * height_ / toHeight_);
    if (++taken_ < end) return;
    std::uint32_t* out = pixels_.data() + std::size_t(made_++) * toWidth_;
    for (unsigned x = 0; x < toWidth_; ++x) {
        const std::uint64_t n = std::uint64_t(across_[x]) * (end - first);
        std::uint32_t p = 0;
        for (int c = 0; c < 4; ++c) p |= std::uint32_t((sums_[std::size_t(x) * 4 + c] + n / 2) / n) << (24 - 8 * c);
        out[x] = p;
    }
    std::fill(sums_.begin(), sums_.end(), 0);
}

std::vector<std::uint32_t> PixelShrinker::take() && { return std::move(pixels_); }

std::vector<std::uint32_t> PixelShrinker::shrunk(const std::vector<std::uint32_t>& pixels, unsigned width,
                                                 unsigned height, unsigned toWidth, unsigned toHeight) {
    PixelShrinker shrinker(width, height, toWidth, toHeight);
    for (unsigned y = 0; y < height; ++y) shrinker.add(pixels.data() + std::size_t(y) * width);
    return std::move(shrinker).take();
}

}  // namespace gfx
