#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

// Shrinks a picture fed to it a row at a time: each pixel it gives is the average of the pixels it covers, channel
// by channel (premultiplied ARGB32 words, rounded). It holds one row of sums and what it gives, so a picture shown
// smaller than it is never has to be held whole.
class PixelShrinker {
public:
    // From `width` × `height` to `toWidth` × `toHeight`, each side kept between one pixel and the source's.
    PixelShrinker(unsigned width, unsigned height, unsigned toWidth, unsigned toHeight);

    // The next row of the source, `width` pixels; rows beyond the source's height are ignored.
    void add(const std::uint32_t* row);
    // The shrunk pixels, row by row, once every row of the source has been added.
    std::vector<std::uint32_t> take() &&;

    unsigned width() const { return toWidth_; }
    unsigned height() const { return toHeight_; }

    // A whole picture of `width` × `height` pixels, shrunk.
    static std::vector<std::uint32_t> shrunk(const std::vector<std::uint32_t>& pixels, unsigned width, unsigned height,
                                             unsigned toWidth, unsigned toHeight);

private:
    unsigned width_, height_, toWidth_, toHeight_;
    std::vector<unsigned> column_;       // the column each source column adds to
    std::vector<unsigned> across_;       // how many source columns each column covers
    std::vector<std::uint64_t> sums_;    // the row being made: four channel sums a pixel
    std::vector<std::uint32_t> pixels_;  // what it gives
    unsigned taken_ = 0;                 // source rows added
    unsigned made_ = 0;                  // rows given
};

}  // namespace gfx
