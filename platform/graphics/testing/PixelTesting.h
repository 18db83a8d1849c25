#pragma once

// Helpers for tests that look at pixels: pictures made in code and colour comparisons with a tolerance.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/Image.h"

namespace gfx::testing {

inline std::uint32_t argb(const Color& c) {
    auto channel = [&](double v) { return std::uint32_t(std::lround(v * c.a * 255)); };
    return std::uint32_t(std::lround(c.a * 255)) << 24 | channel(c.r) << 16 | channel(c.g) << 8 |
           channel(c.b);
}

// A picture of w × h pixels, all `fill`, with the listed pixels set.
struct Pixel {
    int x, y;
    Color color;
};
inline Image::Ptr picture(int w, int h, const Color& fill, const std::vector<Pixel>& set = {}) {
    std::vector<std::uint32_t> px(std::size_t(w) * h, argb(fill));
    for (const Pixel& p : set) px[std::size_t(p.y) * w + p.x] = argb(p.color);
    return Image::fromPixels(w, h, std::move(px));
}

inline ::testing::AssertionResult near(const Color& actual, const Color& expected, double tolerance = 0.02) {
    const double d = std::max({std::abs(actual.a - expected.a),
                               expected.a > 0 ? std::abs(actual.r - expected.r) : 0.0,
                               expected.a > 0 ? std::abs(actual.g - expected.g) : 0.0,
                               expected.a > 0 ? std::abs(actual.b - expected.b) : 0.0});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got rgba(" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ", " << actual.a << ") expected rgba(" << expected.r << ", "
                                         << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

// Puts an EXIF block with the given orientation right after the JPEG start marker.
inline std::vector<std::uint8_t> withExifOrientation(std::vector<std::uint8_t> jpeg, std::uint8_t orientation) {
    const std::vector<std::uint8_t> app1 = {0xff, 0xe1, 0x00, 34, 'E', 'x', 'i', 'f', 0, 0,   'M', 'M',
                                            0x00, 0x2a, 0,    0,  0,   8,   0,   1,   1, 0x12, 0,   3,
                                            0,    0,    0,    1,  0,   orientation, 0, 0, 0, 0, 0, 0};
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

// A JPEG one pixel high and far wider than a bitmap may be, whose EXIF orientation stands it upright.
inline std::vector<std::uint8_t> jpegTooLongToTurn() {
    return withExifOrientation(picture(40000, 1, Color::rgb255(90, 120, 200))->jpegData(0.5), 6);
}

}  // namespace gfx::testing
