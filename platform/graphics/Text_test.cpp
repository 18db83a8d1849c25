#include "graphics/Text.h"

#include <gtest/gtest.h>

#include "graphics/Context.h"
#include "graphics/testing/PixelTesting.h"

namespace gfx {
namespace {

const Font kSystem17 = Font::systemFontOfSize(17);

// The pinned faces make these exact on every machine.
TEST(Text, MeasuresKnownWidthsForLatinAndChinese) {
    EXPECT_EQ(measureText("Hello world", kSystem17), (Size{85, 19}));
    // Chinese comes from the CJK face: one em per character and a taller line.
    EXPECT_EQ(measureText("中文测试", kSystem17), (Size{68, 25}));
    EXPECT_EQ(measureText("Hello world", Font::boldSystemFontOfSize(17)), (Size{92, 19}));
    EXPECT_EQ(measureText("标题文字Title", Font::systemFontOfSize(20), {320, 2000}, LineBreakMode::WordWrap),
              (Size{118, 29}));
    EXPECT_EQ(measureText("", kSystem17), (Size{0, 0}));
    EXPECT_EQ(measureText("", kSystem17, {100, 100}, LineBreakMode::WordWrap), (Size{0, 0}));
    // Every family name reaches the same faces.
    for (const char* name : {"Helvetica", "Arial", "Verdana"})
        EXPECT_EQ(measureText("Hello world", Font::fontWithName_size(name, 17)), measureText("Hello world", kSystem17));
    EXPECT_EQ(measureText("Hello world", Font::fontWithName_size("Helvetica-Bold", 17)),
              measureText("Hello world", Font::boldSystemFontOfSize(17)));
}

TEST(Text, WrapsWithinTheBox) {
    const std::string latin = "The quick brown fox jumps over the lazy dog";
    const std::string chinese = "中文测试中文测试中文测试";
    struct Case {
        std::string text;
        LineBreakMode mode;
        Size box, expected;
    };
    const Case cases[] = {
        {latin, LineBreakMode::WordWrap, {100, 2000}, {92, 76}},        // four lines broken at spaces
        {latin, LineBreakMode::CharacterWrap, {100, 2000}, {100, 76}},  // lines filled to the edge
        {latin, LineBreakMode::WordWrap, {100, 40}, {74, 38}},          // only the two lines that fit
        {latin, LineBreakMode::WordWrap, {200, 2000}, {180, 38}},        // the same text wider: two lines
        {chinese, LineBreakMode::WordWrap, {100, 2000}, {85, 74}},      // Chinese breaks between characters
        {chinese, LineBreakMode::WordWrap, {100, 10}, {85, 25}},        // at least one line
        {"Supercalifragilisticexpialidocious", LineBreakMode::WordWrap, {100, 2000}, {97, 57}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(int(c.mode)));
        EXPECT_EQ(measureText(c.text, kSystem17, c.box, c.mode), c.expected);
    }
}

TEST(Text, TruncationStaysInsideTheBox) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const Size full = measureText(text, kSystem17);
    for (auto mode : {LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle, LineBreakMode::TruncateTail,
                      LineBreakMode::Clip}) {
        SCOPED_TRACE(int(mode));
        const Size one = measureText(text, kSystem17, {120, 20}, mode);
        EXPECT_LE(one.width, 120);
        EXPECT_EQ(one.height, 19);
        const Size two = measureText(text, kSystem17, {100, 40}, mode);
        EXPECT_LE(two.width, 100);
        EXPECT_EQ(two.height, 38);
        EXPECT_LT(one.width, full.width);
    }
}

TEST(Text, DrawsInkOnlyWhereItMeasures) {
    Context ctx({120, 60});
    const Size used = drawText(ctx, "中文 text", Rect(10, 10, 100, 40), kSystem17, Color::red());
    EXPECT_EQ(used, measureText("中文 text", kSystem17, {100, 40}, LineBreakMode::WordWrap));
    const auto img = ctx.image();
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            const Color c = img->pixelAt(x, y);
            if (c.a == 0) continue;
            EXPECT_GT(c.r, 0.9);
            EXPECT_LT(c.g, 0.1);
            const bool in = x >= 10 && x < 10 + used.width && y >= 10 && y < 10 + used.height;
            ++(in ? inside : outside);
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);

    // Centred text sits in the middle of its box; clipped text stays inside it.
    Context centred({200, 20});
    drawText(centred, "ab", Rect(0, 0, 200, 20), kSystem17, Color::black(), LineBreakMode::Clip, TextAlignment::Center);
    const auto c = centred.image();
    int minX = 200, maxX = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            if (c->pixelAt(x, y).a > 0) minX = std::min(minX, x), maxX = std::max(maxX, x);
    EXPECT_NEAR((minX + maxX) / 2.0, 100, 2);

    // At scale 2 the same text covers twice the pixels, inside the doubled box.
    Context doubled({120, 60}, 2);
    drawText(doubled, "中文 text", Rect(10, 10, 100, 40), kSystem17, Color::red());
    const auto d = doubled.image();
    int maxDx = -1, maxDy = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x)
            if (d->pixelAt(x, y).a > 0) maxDx = std::max(maxDx, x), maxDy = std::max(maxDy, y);
    EXPECT_GT(maxDx, 2 * (10 + used.width) - 12);
    EXPECT_LT(maxDx, 2 * (10 + used.width));
    EXPECT_LT(maxDy, 2 * (10 + used.height));
}

// Emoji come from the colour face, scaled to the font's size: drawn in black they still show their own colours.
TEST(Text, DrawsEmojiInColour) {
    Context ctx({40, 30}, 2);
    drawText(ctx, "\U0001F600", Point{2, 2}, kSystem17, Color::black());
    const auto img = ctx.image();
    int coloured = 0;
    for (int y = 0; y < img->pixelHeight(); ++y)
        for (int x = 0; x < img->pixelWidth(); ++x) {
            const Color c = img->pixelAt(x, y);
            if (c.a > 0.5 && c.r > 0.8 && c.g > 0.6 && c.b < 0.3) ++coloured;  // the yellow face
        }
    EXPECT_GT(coloured, 100);
    EXPECT_EQ(measureText("\U0001F600", kSystem17), (Size{22, 20}));
}

// What the pinned faces cannot draw is named, each character once; Latin, Chinese and emoji are all held.
TEST(Text, NamesTheCharactersNoPinnedFaceHolds) {
    const struct {
        const char* text;
        const char* missing;
    } cases[] = {
        {"Done 收藏成功 \U0001F600", ""},
        {"\U000F0000", "\U000F0000"},
        {"a\U000F0000\u0378b\U000F0000", "\U000F0000\u0378"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(charactersWithoutGlyphs(c.text, kSystem17), c.missing) << c.text;
}

TEST(Font, MetricsAndNames) {
    const Font f = Font::fontWithName_size("Helvetica-Bold", 14);
    EXPECT_TRUE(f.isBold());
    EXPECT_EQ(f.familyName(), "Helvetica");
    EXPECT_EQ(f.fontName(), "Helvetica-Bold");
    EXPECT_EQ(f.fontWithSize(20).pointSize(), 20);
    EXPECT_GT(kSystem17.ascender(), 0);
    EXPECT_LT(kSystem17.descender(), 0);
    EXPECT_DOUBLE_EQ(kSystem17.lineHeight(), kSystem17.ascender() - kSystem17.descender());
    EXPECT_NEAR(kSystem17.lineHeight(), 19, 0.1);
}

}  // namespace
}  // namespace gfx
