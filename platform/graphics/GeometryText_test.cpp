/*
 * Pins the exact diagnostic text for fractional and negative values, and for 1e-7, which rounds to
 * zero.
 */
#include "graphics/GeometryText.h"

#include <gtest/gtest.h>

namespace {

TEST(GeometryText, SizesAndRectanglesReadWithSixDecimals) {
    EXPECT_EQ(gfx::stringFromCGSize({320, 480.5}), "width:320.000000, height:480.500000");
    EXPECT_EQ(gfx::stringFromCGRect({-1.25, 0, 107, 1e-7}), "x:-1.250000,y:0.000000,w:107.000000,h:0.000000");
}

}  // namespace
