/*
 * Shrinks pixels of four 8-bit channels by averaging the block of source pixels behind each shrunk
 * one, rounded to nearest. PixelShrinker is fed the source rows top to bottom through add(), holds
 * sums for one shrunk row at a time, and gives its result up in take(). AreaShrinker holds no
 * pixels: it maps areas between the two sizes, and remake() makes again the shrunk pixels an area
 * touches, from rows the caller holds. Both split columns and rows alike, so where the whole
 * source is held they give the same pixels.
 */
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
    // At the source's own size sums_ stays empty, which is how add() knows to copy rows as they
    // are.
    if (toWidth_ == width_ && toHeight_ == height_) return;
    column_.resize(width_);
    across_.assign(toWidth_, 0);
    // A width of 5 shrunk to 2 sends columns 0 to 2 to 0 and columns 3 and 4 to 1, so across_ is
    // {3, 2}.
    for (unsigned x = 0; x < width_; ++x) ++across_[column_[x] = unsigned(std::uint64_t(x) * toWidth_ / width_)];
    sums_.assign(std::size_t(toWidth_) * 4, 0);
}

void PixelShrinker::add(const std::uint32_t* in) {
    // Rows past the last are ignored, which keeps the writes inside pixels_.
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
    // Waits for the last source row of this shrunk row: 5 rows shrunk to 2 finish at rows 2 and 5.
    // As toHeight_ is at most height_, one call finishes at most one shrunk row.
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

// Shrunk rows not finished by now are still zero.
std::vector<std::uint32_t> PixelShrinker::take() && { return std::move(pixels_); }

std::vector<std::uint32_t> PixelShrinker::shrunk(const std::vector<std::uint32_t>& pixels, unsigned width,
                                                 unsigned height, unsigned toWidth, unsigned toHeight) {
    PixelShrinker shrinker(width, height, toWidth, toHeight);
    for (unsigned y = 0; y < height; ++y) shrinker.add(pixels.data() + std::size_t(y) * width);
    return std::move(shrinker).take();
}

AreaShrinker::AreaShrinker(unsigned width, unsigned height, unsigned toWidth, unsigned toHeight)
    : AreaShrinker(width, height, toWidth, toHeight, {0, 0, width, height}) {}

AreaShrinker::AreaShrinker(unsigned width, unsigned height, unsigned toWidth, unsigned toHeight, Area held)
    : width_(width),
      height_(height),
      toWidth_(std::clamp(toWidth, 1u, std::max(width, 1u))),
      toHeight_(std::clamp(toHeight, 1u, std::max(height, 1u))),
      held_(held) {}

// Column x goes to x × toWidth / width, so a shrunk column starts at the first x that reaches it; row r covers the
// rows from r × height / toHeight up to the next row's start.
unsigned AreaShrinker::firstColumn(unsigned column) const {
    // Rounded up, unlike firstRow(): 5 columns shrunk to 2 split at 3, but 5 rows at 2. Given
    // toWidth_ it returns width_, the end of the last column.
    return unsigned((std::uint64_t(column) * width_ + toWidth_ - 1) / toWidth_);
}

unsigned AreaShrinker::firstRow(unsigned row) const { return unsigned(std::uint64_t(row) * height_ / toHeight_); }

AreaShrinker::Area AreaShrinker::shrunkCovering(Area area) const {
    area.x1 = std::min(area.x1, width_);
    area.y1 = std::min(area.y1, height_);
    if (area.empty()) return {};
    const auto column = [this](unsigned x) { return unsigned(std::uint64_t(x) * toWidth_ / width_); };
    // The last shrunk row whose rows start at or before y.
    const auto row = [this](unsigned y) { return unsigned((std::uint64_t(y + 1) * toHeight_ - 1) / height_); };
    // Ends are exclusive, so the last column and row inside are mapped and one is added. With 5
    // rows shrunk to 2, row 1 gives (2 × 2 - 1) / 5 = 0 and row 2 gives (3 × 2 - 1) / 5 = 1,
    // matching firstRow().
    return {column(area.x0), row(area.y0), column(area.x1 - 1) + 1, row(area.y1 - 1) + 1};
}

// Widens an area to whole blocks, the source pixels remake() averages for it: with 5 × 5 shrunk to
// 2 × 2, {1, 1, 2, 2} becomes {0, 0, 3, 2}.
AreaShrinker::Area AreaShrinker::covering(Area area) const {
    const Area shrunk = shrunkCovering(area);
    if (shrunk.empty()) return {};
    return {firstColumn(shrunk.x0), firstRow(shrunk.y0), firstColumn(shrunk.x1), firstRow(shrunk.y1)};
}

// rows[0] is source row held_.y0, starting at column held_.x0; a null row counts as not held.
// Shrunk pixels outside the remade area are left alone.
void AreaShrinker::remake(const std::uint32_t* const* rows, std::uint32_t* shrunk, Area area) const {
    const Area remade = shrunkCovering(area);
    // The held pixels of source row y from column x on.
    const auto heldAt = [&](unsigned x, unsigned y) { return rows[y - held_.y0] + (x - held_.x0); };
    if (toWidth_ == width_ && toHeight_ == height_) {
        for (unsigned y = remade.y0; y < remade.y1; ++y) {
            std::uint32_t* out = shrunk + std::size_t(y) * width_;
            if (y < held_.y0 || y >= held_.y1 || !rows[y - held_.y0]) {
                std::fill(out + remade.x0, out + remade.x1, 0);
                continue;
            }
            // Where nothing held overlaps, from equals to and the two fills clear the whole span.
            const unsigned from = std::clamp(held_.x0, remade.x0, remade.x1);
            const unsigned to = std::clamp(held_.x1, from, remade.x1);
            std::fill(out + remade.x0, out + from, 0);
            if (from < to) std::copy(heldAt(from, y), heldAt(to, y), out + from);
            std::fill(out + to, out + remade.x1, 0);
        }
        return;
    }
    for (unsigned r = remade.y0; r < remade.y1; ++r) {
        const unsigned top = firstRow(r), bottom = firstRow(r + 1);
        const unsigned heldTop = std::clamp(held_.y0, top, bottom), heldBottom = std::clamp(held_.y1, heldTop, bottom);
        for (unsigned c = remade.x0; c < remade.x1; ++c) {
            const unsigned left = firstColumn(c), right = firstColumn(c + 1);
            const unsigned heldLeft = std::clamp(held_.x0, left, right);
            const unsigned heldRight = std::clamp(held_.x1, heldLeft, right);
            std::uint64_t sums[4] = {};
            for (unsigned y = heldTop; heldLeft < heldRight && y < heldBottom; ++y) {
                if (!rows[y - held_.y0]) continue;
                // Two channels to a word, in 32 bits each, which a row of a block cannot overflow.
                std::uint64_t alphaGreen = 0, redBlue = 0;
                for (const std::uint32_t* in = heldAt(heldLeft, y); in != heldAt(heldRight, y); ++in) {
                    alphaGreen += (std::uint64_t(*in >> 24) << 32) | (*in >> 8 & 0xff);
                    redBlue += (std::uint64_t(*in >> 16 & 0xff) << 32) | (*in & 0xff);
                }
                // Unpacked into the order of the shifts below: 24, 16, 8, 0.
                sums[0] += alphaGreen >> 32;
                sums[1] += redBlue >> 32;
                sums[2] += alphaGreen & 0xffffffff;
                sums[3] += redBlue & 0xffffffff;
            }
            // The pixels not held are transparent: they count, as nothing.
            const std::uint64_t n = std::uint64_t(right - left) * (bottom - top);
            // One held pixel of alpha 255 in a block of 4 gives (255 + 2) / 4 = 64.
            std::uint32_t p = 0;
            for (int k = 0; k < 4; ++k) p |= std::uint32_t((sums[k] + n / 2) / n) << (24 - 8 * k);
            shrunk[std::size_t(r) * toWidth_ + c] = p;
        }
    }
}

}  // namespace gfx
