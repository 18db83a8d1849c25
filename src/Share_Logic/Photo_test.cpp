/*
 * Checks picture fitting, cutting, corner rounding and the Base64 round trip on small pictures
 * built in memory. Expected sizes include the effects of truncating to whole pixels. Where
 * position or orientation matters, the source pixels are coloured so that a wrong cut or turn
 * changes the result, not just its size.
 */
#include "Share_Logic/Photo.h"

#include "foundation/Crypto.h"

#include <gtest/gtest.h>

namespace {

TEST(Photo, FittingKeepsProportionsAndNeverEnlarges) {
    const struct {
        int width, height;
        double boundWidth, boundHeight;
        int outWidth, outHeight;
    } cases[] = {
        {100, 50, 320, 320, 100, 50},
        {1200, 1600, 520, 688, 516, 688},
        {1600, 1200, 136, 180, 136, 102},
        {1936, 2592, 520, 688, 513, 686},  // the cut stays inside the drawn picture
    };
    for (const auto& c : cases) {
        // In the last case the bound's height decides: 688 × 1936 / 2592 truncates to a width of
        // 513. Scaling to that width gives 686 rows, two fewer than the 688 asked for, and the cut
        // cannot add them.
        const auto result = Photo::scaleImageFrame_ScaleFrame(*gfx::Image::blank(c.width, c.height),
                                                              {c.boundWidth, c.boundHeight});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->pixelWidth(), c.outWidth) << c.width << "x" << c.height;
        EXPECT_EQ(result->pixelHeight(), c.outHeight) << c.width << "x" << c.height;
    }
}

TEST(Photo, APictureThatFitsComesOutAsItIsOrUpright) {
    // Pixels differ from each other so that a turn or a redraw would show.
    std::vector<std::uint32_t> pixels(3 * 2);
    // Opaque pixels whose lowest byte runs 0, 40, up to 200, so no two are equal and none
    // overflows the byte.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | std::uint32_t(i * 40);
    const auto upright = gfx::Image::fromPixels(3, 2, pixels);
    const auto kept = Photo::scaleImageFrame_ScaleFrame(*upright, {320, 320});
    ASSERT_TRUE(kept);
    // Exact equality holds because a picture already upright and of the right size skips drawing,
    // so nothing is resampled.
    EXPECT_EQ(kept->pixels(), pixels);

    // Stored turned a quarter: it comes out upright, its sides swapped.
    const auto turned = Photo::scaleImageFrame_ScaleFrame(*upright->withOrientation(gfx::Orientation::Right), {320, 320});
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->orientation(), gfx::Orientation::Up);
    EXPECT_EQ(turned->pixelWidth(), 2);
    EXPECT_EQ(turned->pixelHeight(), 3);
    EXPECT_NE(turned->pixels(), pixels);
}

TEST(Photo, ScalingCutsTheTargetOutOfTheMiddle) {
    // 50 × 100, top half red: widened to 100 it is drawn 100 × 200 and rows 50 to 150 are cut out.
    std::vector<std::uint32_t> pixels(50 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x) pixels[y * 50 + x] = y < 50 ? 0xFFFF0000u : 0xFF0000FFu;
    const auto result =
        Photo::scaleImage_toWidth_toHeight(*gfx::Image::fromPixels(50, 100, std::move(pixels)), 100, 100);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pixelWidth(), 100);
    EXPECT_EQ(result->pixelHeight(), 100);
    // Row 25 of the cut is drawn row 75, about source row 37, which is red; row 75 is drawn row
    // 125, about source row 62, which is blue. A cut from the top or the bottom would show one
    // colour at both places.
    EXPECT_GT(result->pixelAt(50, 25).r, 0.9);
    EXPECT_GT(result->pixelAt(50, 75).b, 0.9);

    // Narrowing applies before heightening: 100 × 50 into 50 × 50 comes out 50 × 25.
    const auto narrowed = Photo::scaleImage_toWidth_toHeight(*gfx::Image::blank(100, 50), 50, 50);
    ASSERT_TRUE(narrowed);
    EXPECT_EQ(narrowed->pixelWidth(), 50);
    EXPECT_EQ(narrowed->pixelHeight(), 25);
}

TEST(Photo, RoundedPictureIsTransparentOutsideItsCorners) {
    std::vector<std::uint32_t> pixels(100 * 100, 0xFF00FF00u);
    // The width 50.7 is truncated, not rounded, hence 50 below.
    const auto result =
        Photo::createRoundedRectImage_size(*gfx::Image::fromPixels(100, 100, std::move(pixels)), {50.7, 50});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pixelWidth(), 50);
    EXPECT_EQ(result->pixelHeight(), 50);
    // With a radius of 10 even the inner edge of a corner pixel lies about 12.7 from the arc's
    // centre, so the pixel is wholly outside and its alpha is exactly 0.
    for (const auto& corner : {gfx::Point{0, 0}, gfx::Point{49, 0}, gfx::Point{0, 49}, gfx::Point{49, 49}})
        EXPECT_EQ(result->pixelAt(int(corner.x), int(corner.y)).a, 0) << corner.x << "," << corner.y;
    EXPECT_EQ(result->pixelAt(25, 25).a, 1);
    // The top edge is straight between x = 10 and x = 40, so its middle stays opaque.
    EXPECT_EQ(result->pixelAt(25, 0).a, 1);
    EXPECT_FALSE(Photo::createRoundedRectImage_size(*gfx::Image::blank(4, 4), {0, 10}));
}

TEST(Photo, APictureTravelsAsBase64TextOfASmallJpeg) {
    const auto picture = gfx::Image::blank(40, 30);
    const std::string text = Photo::image2String(*picture);
    const auto jpeg = ns::base64Decode(text);
    ASSERT_TRUE(jpeg);
    // A JPEG stream starts with these three bytes.
    EXPECT_EQ(jpeg->substr(0, 3), "\xFF\xD8\xFF");
    const auto back = Photo::string2Image(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 40);
    EXPECT_EQ(back->pixelHeight(), 30);
    EXPECT_FALSE(Photo::string2Image("not base64!"));
    // Valid Base64 this time, so the refusal comes from decoding the picture rather than the text.
    EXPECT_FALSE(Photo::string2Image(ns::base64Encode("no picture")));
}

}  // namespace
