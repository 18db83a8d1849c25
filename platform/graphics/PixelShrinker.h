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

// A picture shrunk as PixelShrinker shrinks it, made again where the picture changes: only the shrunk pixels that
// cover the part that changed are made, each from the block of source pixels it covers.
class AreaShrinker {
public:
    // Source columns [x0, x1) and rows [y0, y1).
    struct Area {
        unsigned x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        std::uint64_t pixels() const { return empty() ? 0 : std::uint64_t(x1 - x0) * (y1 - y0); }
    };

    // From `width` × `height` to `toWidth` × `toHeight`, each side kept between one pixel and the source's. A side
    // may have up to 65,535 pixels, as a GIF's. The source's pixels are those of `held`, a part of it; the rest are
    // transparent. Without it, all of them.
    AreaShrinker(unsigned width, unsigned height, unsigned toWidth, unsigned toHeight);
    AreaShrinker(unsigned width, unsigned height, unsigned toWidth, unsigned toHeight, Area held);

    unsigned width() const { return toWidth_; }
    unsigned height() const { return toHeight_; }
    // The source pixels the shrunk pixels covering `area` cover: what making them again reads.
    Area covering(Area area) const;
    // Makes again the pixels of `shrunk` (width() × height()) that cover `area` of the source, whose held part's
    // rows are `rows`, one pointer a row from the held part's top: a null one is a transparent row.
    void remake(const std::uint32_t* const* rows, std::uint32_t* shrunk, Area area) const;

private:
    Area shrunkCovering(Area area) const;         // the shrunk pixels that cover `area`, as an area of the shrunk
    unsigned firstColumn(unsigned column) const;  // the first source column a shrunk column covers
    unsigned firstRow(unsigned row) const;        // the first source row a shrunk row covers

    unsigned width_, height_, toWidth_, toHeight_;
    Area held_;
};

}  // namespace gfx
