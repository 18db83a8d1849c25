#include "graphics/PixelShrinker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gfx {
namespace {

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

}  // namespace
}  // namespace gfx
