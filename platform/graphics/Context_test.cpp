/*
 * Checks the drawing context and the colour helpers by painting small scenes and sampling single
 * pixels of the result. Each drawing test builds its own context, so no drawing state passes
 * between tests. Drawing calls take points, while pixelAt takes pixel positions in the picture
 * from image(); the two agree except where a test sets a scale other than 1. Sample positions sit
 * just inside or outside an expected edge, so moving a shape usually means moving its samples too.
 * The last two tests need no context and check colour parsing and contrast arithmetic directly.
 */
#include "graphics/Context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "foundation/Paths.h"
#include "graphics/testing/PixelTesting.h"

namespace gfx {
namespace {

using testing::near;
using testing::picture;

TEST(Context, FillClipAndEvenOdd) {
    Context ctx({20, 20});
    ctx.setFillColor(Color::red());
    ctx.fillRect(Rect(0, 0, 10, 10));
    ctx.save();
    ctx.clipToRect(Rect(10, 10, 5, 5));
    ctx.setFillColor(Color::blue());
    // The fill asks for the whole bitmap, but the clip lets through only 10..15 on both axes, so
    // (12, 12) turns blue while (16, 16) stays transparent.
    ctx.fillRect(Rect(0, 0, 20, 20));
    ctx.restore();
    // Two nested squares filled even-odd leave a hole.
    ctx.setFillColor(Color::green());
    ctx.addRect(Rect(0, 15, 5, 5));
    // The inner square spans 1..4 by 16..19 inside the outer 0..5 by 15..20. Its points are
    // enclosed twice, an even count, so (2, 17) stays empty while (0, 15) on the ring is filled.
    ctx.addRect(Rect(1, 16, 3, 3));
    ctx.fillPath(FillRule::EvenOdd);
    const auto img = ctx.image();
    EXPECT_TRUE(near(img->pixelAt(5, 5), Color::red()));
    EXPECT_TRUE(near(img->pixelAt(12, 12), Color::blue()));
    EXPECT_TRUE(near(img->pixelAt(16, 16), Color::clear()));
    EXPECT_TRUE(near(img->pixelAt(5, 12), Color::clear()));
    EXPECT_TRUE(near(img->pixelAt(0, 15), Color::green()));
    EXPECT_TRUE(near(img->pixelAt(2, 17), Color::clear()));
    // The fill colour came back with restore.
    ctx.fillRect(Rect(18, 0, 2, 2));
    EXPECT_TRUE(near(ctx.image()->pixelAt(19, 1), Color::green()));
}

TEST(Context, TransformsScaleAndSaveRestore) {
    Context ctx({10, 10}, 2);
    EXPECT_EQ(ctx.pixelWidth(), 20);
    ctx.save();
    ctx.translate(5, 0);
    // The scale applies inside the translation: x maps to 0.5x + 5. In the opposite order the
    // offset would be halved as well.
    ctx.scaleBy(0.5, 1);
    EXPECT_EQ(ctx.transform(), (AffineTransform{0.5, 0, 0, 1, 5, 0}));
    ctx.setFillColor(Color::blue());
    ctx.fillRect(Rect(0, 0, 10, 2));  // 5..10 × 0..2 points
    ctx.restore();
    EXPECT_TRUE(ctx.transform().isIdentity());
    ctx.fillRect(Rect(0, 8, 1, 1));  // black again
    const auto img = ctx.image();
    EXPECT_EQ(img->size(), (Size{10, 10}));
    // At two pixels per point the blue area covers pixels 10..19 by 0..3, so (19, 3) is its last
    // pixel and (9, 3) lies just left of it.
    EXPECT_TRUE(near(img->pixelAt(19, 3), Color::blue()));
    EXPECT_TRUE(near(img->pixelAt(9, 3), Color::clear()));
    EXPECT_TRUE(near(img->pixelAt(1, 17), Color::black()));
}

TEST(Context, LinearGradientStopsAtItsEnds) {
    Context ctx({100, 4});
    ctx.drawLinearGradient({{0, Color::red()}, {1, Color::blue()}}, {20, 0}, {80, 0});
    const auto img = ctx.image();
    EXPECT_TRUE(near(img->pixelAt(10, 1), Color::clear()));
    EXPECT_TRUE(near(img->pixelAt(90, 1), Color::clear()));
    // The colour follows (x - 20) / 60 at the pixel centre: 20.5 gives about 0.01, 79.5 about 0.99
    // and 50.5 about 0.51, hence the wider tolerance.
    EXPECT_TRUE(near(img->pixelAt(20, 1), Color::red(), 0.03));
    EXPECT_TRUE(near(img->pixelAt(79, 1), Color::blue(), 0.03));
    EXPECT_TRUE(near(img->pixelAt(50, 1), Color::rgb(0.5, 0, 0.5), 0.03));

    Context padded({100, 4});
    padded.save();
    padded.clipToRect(Rect(0, 0, 50, 4));
    // The outer circle ends at radius 10, so the black at x = 40 comes from extending the last
    // colour; the clip at x = 50 keeps it away from x = 60.
    padded.drawRadialGradient({{0, Color::white()}, {1, Color::black()}}, {0, 2}, 0, {0, 2}, 10, GradientExtend::Both);
    padded.restore();
    EXPECT_TRUE(near(padded.image()->pixelAt(40, 1), Color::black()));
    EXPECT_TRUE(near(padded.image()->pixelAt(60, 1), Color::clear()));
}

TEST(Context, RoundedClipFromArcsMakesTransparentCorners) {
    // A rounded rectangle drawn in a scaled space with arcs through corner points, then used as a clip.
    const double w = 50, h = 50;
    Context ctx({w, h});
    ctx.save();
    ctx.scaleBy(10, 10);
    const double fw = w / 10, fh = h / 10;
    // Starting halfway down the right side gives the first arc a current point and a straight edge
    // to leave from. The radius of 1 becomes 10 points under the scale.
    ctx.moveTo({fw, fh / 2});
    ctx.addArcToPoint({fw, fh}, {fw / 2, fh}, 1);
    ctx.addArcToPoint({0, fh}, {0, fh / 2}, 1);
    ctx.addArcToPoint({0, 0}, {fw / 2, 0}, 1);
    ctx.addArcToPoint({fw, 0}, {fw, fh / 2}, 1);
    ctx.closePath();
    // The restore has to come before the clip, since it would otherwise undo it. The path outlives
    // the restore and keeps the places it was given under the scale.
    ctx.restore();
    ctx.clip();
    ctx.drawImage(*picture(2, 2, Color::red()), Rect(0, 0, w, h));
    const auto img = ctx.image();
    // The centre of pixel (0, 0) is about 13.4 from the arc centre at (10, 10), beyond the radius
    // of 10; pixel (8, 8) is only about 2.1 away.
    for (auto [x, y] : {std::pair{0, 0}, {49, 0}, {0, 49}, {49, 49}}) EXPECT_TRUE(near(img->pixelAt(x, y), Color::clear()));
    for (auto [x, y] : {std::pair{25, 25}, {25, 0}, {0, 25}, {49, 25}, {8, 8}}) EXPECT_TRUE(near(img->pixelAt(x, y), Color::red()));
}

TEST(Context, StrokeWidthDashAndArcDirection) {
    Context ctx({20, 20});
    ctx.setStrokeColor(Color::black());
    ctx.setLineWidth(2);
    ctx.setLineDash(0, {4, 4});
    // Width 2 around y = 5 fills rows 4 and 5 exactly. Dashes cover x 0..4 and 8..12, so x = 1 and
    // 9 are painted and x = 5 falls in a gap.
    ctx.strokeLineSegments({{0, 5}, {20, 5}});
    // A half circle below its centre (increasing angles run downwards on screen).
    ctx.setLineDash(0, {});
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addArc({10, 12}, 5, 0, M_PI, false);
    ctx.strokePath();
    const auto img = ctx.image();
    EXPECT_TRUE(near(img->pixelAt(1, 4), Color::black()));
    EXPECT_TRUE(near(img->pixelAt(1, 5), Color::black()));
    EXPECT_TRUE(near(img->pixelAt(1, 6), Color::clear()));
    EXPECT_TRUE(near(img->pixelAt(5, 5), Color::clear()));
    EXPECT_TRUE(near(img->pixelAt(9, 5), Color::black()));
    // The stroke spans y 16.5..17.5 at the bottom of the arc and covers about half of row 17, so
    // only a lower bound on alpha is checked.
    EXPECT_GT(img->pixelAt(10, 17).a, 0.4);
    EXPECT_TRUE(near(img->pixelAt(10, 7), Color::clear()));
}

TEST(Context, ShadowFallsAtItsOffset) {
    Context ctx({30, 30});
    ctx.setShadow({4, 4}, 0, Color::black().withAlpha(0.5));
    ctx.setFillColor(Color::white());
    ctx.fillRect(Rect(5, 5, 10, 10));
    ctx.clearShadow();
    auto img = ctx.image();
    EXPECT_TRUE(near(img->pixelAt(7, 7), Color::white()));
    // The unblurred shadow covers 9..19 on both axes, so (17, 17) shows shadow alone, past the
    // white square that ends at 15.
    EXPECT_TRUE(near(img->pixelAt(17, 17), Color::black().withAlpha(0.5)));
    EXPECT_TRUE(near(img->pixelAt(20, 20), Color::clear()));

    Context blurred({30, 30});
    blurred.setShadow({0, 0}, 6, Color::black());
    blurred.fillRect(Rect(10, 10, 10, 10));
    img = blurred.image();
    // This pixel lies just outside the square, which ends at x = 20, so its alpha comes from the
    // blur alone. The loose bounds accept any partial coverage rather than one exact falloff.
    const double edge = img->pixelAt(21, 15).a;
    EXPECT_GT(edge, 0.05);
    EXPECT_LT(edge, 0.9);
    EXPECT_TRUE(near(img->pixelAt(15, 15), Color::black()));
}

TEST(Context, AlphaPatternClearAndOpaque) {
    Context ctx({10, 10});
    ctx.setAlpha(0.5);
    ctx.setFillColor(Color::white());
    ctx.fillRect(Rect(0, 0, 5, 5));
    // Without this reset the pattern below would also be painted at half strength.
    ctx.setAlpha(1);
    const auto tile = picture(2, 1, Color::red(), {{1, 0, Color::blue()}});
    ctx.setFillColor(Color::patternImage(tile));
    ctx.fillRect(Rect(0, 6, 10, 4));
    ctx.clearRect(Rect(0, 8, 10, 2));
    const auto img = ctx.image();
    EXPECT_TRUE(near(img->pixelAt(2, 2), Color::white().withAlpha(0.5)));
    // The two-pixel tile repeats along x, putting red on even columns and blue on odd ones; being
    // one pixel high, it looks the same in every row.
    EXPECT_TRUE(near(img->pixelAt(4, 6), Color::red()));
    EXPECT_TRUE(near(img->pixelAt(5, 7), Color::blue()));
    EXPECT_TRUE(near(img->pixelAt(5, 9), Color::clear()));

    Context opaque({4, 4}, 1, true);
    opaque.setFillColor(Color::red());
    opaque.fillRect(Rect(0, 0, 2, 4));
    EXPECT_TRUE(near(opaque.image()->pixelAt(0, 0), Color::red()));
    EXPECT_TRUE(near(opaque.image()->pixelAt(3, 0), Color::black()));
}

TEST(Context, DrawImageKeepsThePathAndRendersToPng) {
    Context ctx({8, 8});
    ctx.moveTo({0, 0});
    ctx.lineTo({8, 0});
    ctx.lineTo({8, 8});
    ctx.closePath();
    // Drawing a picture and filling a rectangle while a path is pending must leave that path
    // intact; only fillPath uses it up.
    ctx.drawImage(*picture(1, 1, Color::green()), Rect(0, 4, 4, 4));
    ctx.fillRect(Rect(0, 0, 1, 1));
    EXPECT_FALSE(ctx.isPathEmpty());
    ctx.setFillColor(Color::blue());
    ctx.fillPath();
    EXPECT_TRUE(ctx.isPathEmpty());
    const std::string path = ns::homeFolder() + "/ctx.png";
    ASSERT_TRUE(ctx.writePng(path));
    const auto img = Image::fromFile(path);
    // A failed load has to stop the test here, because the checks below dereference the picture.
    ASSERT_TRUE(img);
    // The triangle covers the area above the diagonal from (0, 0) to (8, 8), so this pixel below
    // it keeps the green of the picture.
    EXPECT_TRUE(near(img->pixelAt(2, 6), Color::green()));
    EXPECT_TRUE(near(img->pixelAt(7, 2), Color::blue()));
    EXPECT_TRUE(near(img->pixelAt(6, 0), Color::blue()));
}

TEST(Color, HexAndNamedColours) {
    EXPECT_EQ(Color::fromHex("#FF8000"), Color::rgb255(255, 128, 0));
    // With eight digits the last pair is the alpha: hex 80 is 128.
    EXPECT_EQ(Color::fromHex("0x00000080")->a, 128 / 255.0);
    EXPECT_EQ(Color::fromHex("12345"), std::nullopt);
    EXPECT_EQ(Color::fromHex("#GG0000"), std::nullopt);
    EXPECT_EQ(Color::gray(), Color::white(0.5));
    EXPECT_TRUE(Color::clear().isClear());
    // A pattern does not count as clear even when its only pixel is transparent.
    EXPECT_FALSE(Color::patternImage(picture(1, 1, Color::clear())).isClear());
}

// Known values of the accessibility guidelines' formula; the order of the two colours does not matter.
TEST(Color, ContrastRatio) {
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance, so 1.05 / 0.05 gives
    // 21, the largest value.
    EXPECT_NEAR(contrastRatio(Color::black(), Color::white()), 21, 1e-9);
    EXPECT_NEAR(contrastRatio(Color::white(), Color::white()), 1, 1e-9);
    // Grey 117 has a luminance of about 0.178, and 1.05 / 0.228 is about 4.61.
    EXPECT_NEAR(contrastRatio(Color::rgb255(117, 117, 117), Color::white()), 4.61, 0.01);
    EXPECT_NEAR(contrastRatio(Color::white(), Color::rgb255(117, 117, 117)), 4.61, 0.01);
    EXPECT_NEAR(relativeLuminance(Color::rgb255(255, 0, 0)), 0.2126, 1e-9);
    EXPECT_NEAR(contrastRatio(Color::gray(), Color::white()), 3.98, 0.01);
}

}  // namespace
}  // namespace gfx
