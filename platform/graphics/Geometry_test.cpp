/*
 * Compares formatted sizes and rectangles with literal strings, fixing separators, signs and
 * precision.
 */
#include "graphics/Geometry.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

TEST(GeometryText, SizeAndRectReadWithSixDecimals) {
    EXPECT_EQ(stringFromCGSize({320, 480}), "width:320.000000, height:480.000000");
    EXPECT_EQ(stringFromCGSize({0.5, -12.25}), "width:0.500000, height:-12.250000");
    EXPECT_EQ(stringFromCGRect(Rect(0, 20, 320, 460)), "x:0.000000,y:20.000000,w:320.000000,h:460.000000");
    // 2.0000004 loses its seventh decimal, and 1e7 is written out in full, without an exponent.
    EXPECT_EQ(stringFromCGRect(Rect(-1.5, 2.0000004, 1e7, 1.0 / 3)),
              "x:-1.500000,y:2.000000,w:10000000.000000,h:0.333333");
}

}  // namespace
}  // namespace gfx
