#include "graphics/PixelShrinker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gfx {
namespace {

// One pointer a row of a block of `width` pixels a row.
std::vector<const std::uint32_t*> rowsOf(const std::vector<std::uint32_t>& block, unsigned width, unsigned height) {
    std::vector<const std::uint32_t*> rows;
    for (unsigned y = 0; y < height; ++y) rows.push_back(block.data() + std::size_t(y) * width);
    return rows;
}

// Fed a row at a time, each pixel is the rounded average, channel by channel, of the block of source pixels it
// covers: column x goes to x × toWidth / width, and row r covers rows r × height / toHeight up to the next's.
TEST(PixelShrinker, EachPixelIsTheAverageOfTheBlockItCovers) {
    struct Case {
        unsigned width, height, toWidth, toHeight;
    };
    for (const Case c : {Case{7, 5, 3, 2}, Case{13, 11, 5, 7}, Case{1, 9, 1, 4}, Case{10, 3, 10, 1}, Case{9, 9, 1, 1},
                         Case{17, 13, 16, 12}, Case{6, 4, 6, 4}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " × " << c.height << " to " << c.toWidth << " × " << c.toHeight);
        std::vector<std::uint32_t> source(std::size_t(c.width) * c.height);
        unsigned seed = c.width * 31 + c.height;
        for (auto& p : source) p = seed = seed * 1103515245 + 12345;

        PixelShrinker shrinker(c.width, c.height, c.toWidth, c.toHeight);
        for (unsigned y = 0; y < c.height; ++y) shrinker.add(source.data() + std::size_t(y) * c.width);
        const auto streamed = std::move(shrinker).take();
        ASSERT_EQ(streamed.size(), std::size_t(c.toWidth) * c.toHeight);
        EXPECT_EQ(streamed, PixelShrinker::shrunk(source, c.width, c.height, c.toWidth, c.toHeight));

        for (unsigned r = 0; r < c.toHeight; ++r) {
            for (unsigned col = 0; col < c.toWidth; ++col) {
                std::uint64_t sums[4] = {}, n = 0;
                for (unsigned y = r * c.height / c.toHeight; y < (r + 1) * c.height / c.toHeight; ++y) {
                    for (unsigned x = 0; x < c.width; ++x) {
                        if (x * c.toWidth / c.width != col) continue;
                        ++n;
                        for (int k = 0; k < 4; ++k) sums[k] += source[std::size_t(y) * c.width + x] >> (8 * k) & 0xff;
                    }
                }
                std::uint32_t expected = 0;
                for (int k = 0; k < 4; ++k) expected |= std::uint32_t((sums[k] + n / 2) / n) << (8 * k);
                EXPECT_EQ(streamed[std::size_t(r) * c.toWidth + col], expected) << col << ", " << r;
            }
        }
    }
}

// Where part of a picture changes, making again only the shrunk pixels that cover it gives what shrinking the whole
// picture gives; what that reads covers the part and no more than the blocks around it.
TEST(PixelShrinker, PartsMadeAgainMatchTheWholeShrunk) {
    struct Case {
        unsigned width, height, toWidth, toHeight;
    };
    for (const Case c : {Case{7, 5, 3, 2}, Case{13, 11, 5, 7}, Case{1, 9, 1, 4}, Case{10, 3, 10, 1}, Case{9, 9, 1, 1},
                         Case{17, 13, 16, 12}, Case{6, 4, 6, 4}, Case{100, 3, 7, 3}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " × " << c.height << " to " << c.toWidth << " × " << c.toHeight);
        std::vector<std::uint32_t> source(std::size_t(c.width) * c.height, 0);
        const std::vector<const std::uint32_t*> rows = rowsOf(source, c.width, c.height);
        const AreaShrinker shrinker(c.width, c.height, c.toWidth, c.toHeight);
        std::vector<std::uint32_t> shrunk(std::size_t(c.toWidth) * c.toHeight, 0);
        unsigned seed = c.width * 17 + c.height;
        const auto next = [&seed](unsigned below) {
            return ((seed = seed * 1103515245 + 12345) >> 16 & 0x7fff) % below;
        };
        for (int change = 0; change < 30; ++change) {
            const unsigned x0 = next(c.width), y0 = next(c.height);
            const AreaShrinker::Area area{x0, y0, x0 + 1 + next(c.width - x0), y0 + 1 + next(c.height - y0)};
            for (unsigned y = area.y0; y < area.y1; ++y)
                for (unsigned x = area.x0; x < area.x1; ++x)
                    source[std::size_t(y) * c.width + x] = seed = seed * 69069 + 1;
            shrinker.remake(rows.data(), shrunk.data(), area);
            ASSERT_EQ(shrunk, PixelShrinker::shrunk(source, c.width, c.height, c.toWidth, c.toHeight)) << change;
            const AreaShrinker::Area read = shrinker.covering(area);
            EXPECT_TRUE(read.x0 <= area.x0 && read.y0 <= area.y0 && read.x1 >= area.x1 && read.y1 >= area.y1);
            const unsigned blockWidth = (c.width + c.toWidth - 1) / c.toWidth;
            const unsigned blockHeight = (c.height + c.toHeight - 1) / c.toHeight;
            EXPECT_LE(read.pixels(),
                      std::uint64_t(area.x1 - area.x0 + 2 * blockWidth) * (area.y1 - area.y0 + 2 * blockHeight));
        }
    }
}

// Shrunk from a part of it held, a picture shrinks as the whole does with the rest of it transparent, however the
// part lies across the blocks the shrunk pixels cover, and a held row not made (a null one) is a transparent row.
TEST(PixelShrinker, APartHeldShrinksAsTheWholeWithTheRestTransparent) {
    struct Case {
        unsigned width, height, toWidth, toHeight;
        AreaShrinker::Area held;
    };
    for (const bool sparse : {false, true}) {
        for (const Case c :
             {Case{13, 11, 5, 7, {3, 2, 9, 8}}, Case{13, 11, 5, 7, {0, 0, 13, 4}}, Case{13, 11, 5, 7, {12, 10, 13, 11}},
              Case{100, 3, 7, 3, {41, 1, 42, 2}}, Case{9, 9, 1, 1, {4, 4, 6, 6}}, Case{6, 4, 6, 4, {1, 1, 5, 3}},
              Case{6, 4, 6, 4, {0, 0, 0, 0}}, Case{17, 13, 16, 12, {16, 0, 17, 13}}}) {
            SCOPED_TRACE(::testing::Message() << c.width << " × " << c.height << " to " << c.toWidth << " × "
                                              << c.toHeight << ", held from " << c.held.x0 << ", " << c.held.y0
                                              << (sparse ? ", every other row not made" : ""));
            const unsigned heldWidth = c.held.x1 - c.held.x0, heldHeight = c.held.y1 - c.held.y0;
            std::vector<std::uint32_t> whole(std::size_t(c.width) * c.height, 0), held;
            unsigned seed = c.width * 29 + c.held.x0;
            for (unsigned y = c.held.y0; y < c.held.y1; ++y)
                for (unsigned x = c.held.x0; x < c.held.x1; ++x) {
                    seed = seed * 1103515245 + 12345;
                    const bool made = !sparse || (y - c.held.y0) % 2 == 1;
                    whole[std::size_t(y) * c.width + x] = made ? seed : 0;
                    held.push_back(made ? seed : 0xdeadbeef);
                }
            std::vector<const std::uint32_t*> rows = rowsOf(held, heldWidth, heldHeight);
            for (unsigned y = 0; sparse && y < heldHeight; y += 2) rows[y] = nullptr;
            const AreaShrinker shrinker(c.width, c.height, c.toWidth, c.toHeight, c.held);
            std::vector<std::uint32_t> shrunk(std::size_t(c.toWidth) * c.toHeight, 0xdeadbeef);
            shrinker.remake(rows.data(), shrunk.data(), {0, 0, c.width, c.height});
            EXPECT_EQ(shrunk, PixelShrinker::shrunk(whole, c.width, c.height, c.toWidth, c.toHeight));
        }
    }
}

}  // namespace
}  // namespace gfx
