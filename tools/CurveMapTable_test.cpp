/*
 * Checks the curve table parser on one good line, sampled at chosen inputs, and on four bad ones,
 * whose text must come back in the error.
 */
#include "CurveMapTable.h"

#include <gtest/gtest.h>

namespace {

TEST(CurveMapTable, JoinsThePointsOfEachChannelWithStraightLines) {
    std::string error;
    const auto maps = curvemaps::parseCurveMapTable(
        "# comment\n\nx.png red=0:0,255:255 green=64:100,192:200 blue=0:255,255:0\n", &error);
    ASSERT_TRUE(maps) << error;
    ASSERT_EQ(maps->size(), 1u);
    const auto& t = maps->front().texels;
    EXPECT_EQ(maps->front().name, "x.png");
    EXPECT_EQ(t[128][0], 128);
    EXPECT_EQ(t[0][1], 100);    // level before the first point
    // Halfway from 64 to 192, so halfway from 100 to 200.
    EXPECT_EQ(t[128][1], 150);
    EXPECT_EQ(t[255][1], 200);  // and after the last
    EXPECT_EQ(t[0][2], 255);
    EXPECT_EQ(t[255][2], 0);
}

TEST(CurveMapTable, RefusesLinesItCannotRead) {
    // One fault each: two channels missing, an output above 255, an input given twice, and a word
    // after the three channels.
    for (const char* line : {"x.png red=0:0", "x.png red=0:0 green=0:0 blue=9:300", "x.png red=5:0,5:9 green=0:0 blue=0:0",
                             "x.png red=0:0 green=0:0 blue=0:0 extra"}) {
        std::string error;
        EXPECT_FALSE(curvemaps::parseCurveMapTable(line, &error)) << line;
        EXPECT_NE(error.find(line), std::string::npos);
    }
}

}  // namespace
