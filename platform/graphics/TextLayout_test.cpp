#include "graphics/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/Context.h"
#include "graphics/testing/PixelTesting.h"

namespace gfx {
namespace {

using testing::near;

const Font kHelvetica = Font::fontWithName_size("Helvetica", 17);
const std::string kPost = "Hello world, see http://a.cn/x 中文测试 more";
const ns::TextRange kLink{17, 13};  // "http://a.cn/x"

AttributedString post() {
    AttributedString s(kPost, kHelvetica);
    s.setForegroundColor(kLink, Color::blue());
    s.setLink(kLink, "http://a.cn/x");
    return s;
}

TextFrame framed(const AttributedString& s, double width, Point origin = {10, 20}) {
    const Size size = TextFrame::suggestFrameSize(s, {width, 1e9});
    return TextFrame(s, Rect(origin, {width, std::ceil(size.height)}));
}

TEST(TextLayout, LinesRunsAndOriginsFollowTheFrameConvention) {
    const AttributedString s = post();
    const Size suggested = TextFrame::suggestFrameSize(s, {150, 1e9});
    EXPECT_NEAR(suggested.width, 143.609, 1e-3);
    EXPECT_NEAR(suggested.height, 68.2246, 1e-3);
    const TextFrame frame = framed(s, 150);
    const auto& lines = frame.lines();
    ASSERT_EQ(lines.size(), 3u);
    // The first line starts at the top of the rectangle; origins count upwards from its bottom.
    EXPECT_NEAR(lines[0].origin.y + lines[0].ascent, frame.rect().height(), 1e-9);
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].range.location, next);
        if (i > 0) {
            EXPECT_NEAR(lines[i - 1].origin.y - lines[i - 1].descent, lines[i].origin.y + lines[i].ascent, 1e-6);
        }
        double x = 0;
        std::size_t runStart = lines[i].range.location;
        for (const auto& run : lines[i].runs) {
            EXPECT_EQ(run.range.location, runStart);
            EXPECT_NEAR(run.x, x, 1e-9);
            x += run.width;
            runStart = run.range.end();
        }
        EXPECT_EQ(runStart, lines[i].range.end());
        EXPECT_NEAR(x, lines[i].width, 1e-6);
        next = lines[i].range.end();
    }
    EXPECT_EQ(frame.visibleRange(), (ns::TextRange{0, s.length()}));
    // The link is a run of its own (its colour differs), and the Chinese run is taller.
    EXPECT_EQ(lines[1].runs[0].range, kLink);
    EXPECT_GT(lines[1].runs.back().ascent, lines[1].runs[0].ascent);
    EXPECT_NEAR(lines[1].runs.back().width, 51, 1e-9);  // three ideographs of one em
}

TEST(TextLayout, RangesCountUtf16Units) {
    AttributedString s("a😀b中", kHelvetica);
    EXPECT_EQ(s.length(), 5u);
    s.setForegroundColor({1, 2}, Color::red());
    const TextFrame frame = framed(s, 300, {0, 0});
    ASSERT_EQ(frame.lines().size(), 1u);
    EXPECT_EQ(frame.lines()[0].range, (ns::TextRange{0, 5}));
    const auto rects = frame.rectsForRange({3, 1});
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(frame.characterIndexAtPoint({rects[0].midX(), rects[0].midY()}), 3u);
    EXPECT_EQ(frame.characterIndexAtPoint({frame.rectsForRange({4, 1})[0].midX(), 5}), 4u);
    EXPECT_EQ(AttributedString("\xff\xfe", kHelvetica).length(), 0u);
}

TEST(TextLayout, HitTestingAndRangeFrames) {
    const AttributedString s = post();
    const TextFrame frame = framed(s, 150);
    // A range over two lines gives one rectangle per line, each inside the frame, in y-down coordinates.
    const auto rects = frame.rectsForRange({10, 12});
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_DOUBLE_EQ(rects[0].y(), frame.rect().y());
    EXPECT_NEAR(rects[1].y(), rects[0].maxY(), 1e-9);
    for (const Rect& r : rects) {
        EXPECT_GE(r.x(), frame.rect().x());
        EXPECT_LE(r.maxX(), frame.rect().maxX() + 1e-9);
        const auto index = frame.characterIndexAtPoint({r.midX(), r.midY()});
        ASSERT_TRUE(index);
        EXPECT_GE(*index, 10u);
        EXPECT_LT(*index, 22u);
    }
    EXPECT_EQ(s.linkAt(*frame.characterIndexAtPoint({rects[1].x() + 2, rects[1].midY()})), "http://a.cn/x");
    EXPECT_EQ(s.linkAt(3), std::nullopt);
    // Outside every line there is no character.
    EXPECT_EQ(frame.characterIndexAtPoint({frame.rect().x() + 5, frame.rect().y() - 1}), std::nullopt);
    EXPECT_EQ(frame.characterIndexAtPoint({frame.rect().maxX() + 20, frame.rect().y() + 5}), std::nullopt);

    // Caret positions from a line origin: start before it, end after it, nearest boundary within.
    const auto& line = frame.lines()[1];
    EXPECT_EQ(frame.stringIndexForPosition(1, -5), line.range.location);
    EXPECT_EQ(frame.stringIndexForPosition(1, 1000), line.range.end());
    const Rect h = frame.rectsForRange({17, 1})[0];  // "h"
    EXPECT_EQ(frame.stringIndexForPosition(1, h.x() - frame.rect().x() + h.width() * 0.2), 17u);
    EXPECT_EQ(frame.stringIndexForPosition(1, h.x() - frame.rect().x() + h.width() * 0.8), 18u);
}

TEST(TextLayout, CaretRectsAndTheNearestCaretForEditing) {
    const AttributedString s = post();
    const TextFrame frame = framed(s, 150);
    const Rect h = frame.rectsForRange({17, 1})[0];  // "h", the second line's first character
    const Rect caret = frame.caretRectForIndex(17);
    EXPECT_NEAR(caret.x(), h.x(), 1e-6);
    // As high as the character's font, within its line (which the Chinese face makes taller).
    EXPECT_GE(caret.y(), h.y());
    EXPECT_LE(caret.maxY(), h.maxY() + 1e-6);
    EXPECT_GT(caret.height(), 15);
    EXPECT_EQ(caret.width(), 0);
    EXPECT_EQ(frame.caretIndexNearestPoint({h.x() + h.width() * 0.8, h.midY()}), 18u);
    // Beyond the last line and to its right: the end of the text.
    EXPECT_EQ(frame.caretIndexNearestPoint({frame.rect().maxX() + 50, frame.rect().maxY() + 50}), s.length());

    // A text ending with a line break ends on an empty line below; an empty text still has a caret line.
    const AttributedString broken("第一行\n", kHelvetica);
    const TextFrame twoLines(broken, Rect(0, 0, 150, 1000));
    const Rect first = twoLines.caretRectForIndex(0), end = twoLines.caretRectForIndex(broken.length());
    EXPECT_EQ(end.x(), 0);
    EXPECT_GE(end.y(), first.maxY() - 1e-6);
    const TextFrame empty(AttributedString("", kHelvetica), Rect(5, 5, 150, 1000));
    EXPECT_EQ(empty.caretRectForIndex(0).origin, (Point{5, 5}));
    EXPECT_GT(empty.caretRectForIndex(0).height(), 15);
}

TEST(TextLayout, OnlyLinesThatFitAreInTheFrame) {
    const AttributedString s = post();
    const TextFrame two(s, Rect(0, 0, 150, 45));
    EXPECT_EQ(two.lines().size(), 2u);
    EXPECT_EQ(two.visibleRange(), (ns::TextRange{0, 34}));
    EXPECT_TRUE(TextFrame(s, Rect(0, 0, 150, 5)).lines().empty());
    const AttributedString empty("", kHelvetica);
    EXPECT_EQ(TextFrame::suggestFrameSize(empty, {100, 1e9}), (Size{0, 0}));
    EXPECT_TRUE(TextFrame(empty, Rect(0, 0, 100, 100)).lines().empty());
}

TEST(TextLayout, DrawsUprightInAFlippedContextWithRunColours) {
    AttributedString s = post();
    s.setUnderline(kLink, UnderlineStyle::Single);
    const TextFrame frame = framed(s, 150, {0, 0});
    const double height = frame.rect().height();
    Context ctx({150, height});
    ctx.save();
    ctx.translate(0, height);
    ctx.scaleBy(1, -1);
    frame.draw(ctx);
    ctx.restore();
    const auto img = ctx.image();
    // The link's rectangle (y-down) holds blue ink and no black; the first line holds black ink.
    auto inkIn = [&](const Rect& r, auto predicate) {
        int n = 0;
        for (int y = int(r.minY()); y < int(r.maxY()); ++y)
            for (int x = int(r.minX()); x < int(r.maxX()); ++x)
                if (img->pixelAt(x, y).a > 0.5 && predicate(img->pixelAt(x, y))) ++n;
        return n;
    };
    const auto isBlue = [](const Color& c) { return c.b > 0.8 && c.r < 0.2; };
    const auto isBlack = [](const Color& c) { return c.b < 0.2 && c.r < 0.2; };
    const Rect link = frame.rectsForRange(kLink)[0];
    EXPECT_GT(inkIn(link, isBlue), 30);
    EXPECT_EQ(inkIn(link, isBlack), 0);
    const Rect first = frame.rectsForRange({0, 5})[0];
    EXPECT_GT(inkIn(first, isBlack), 30);
    // Upright glyphs: "Hello" has more ink above its baseline than below it.
    const double baseline = height - frame.lines()[0].origin.y;
    EXPECT_GT(inkIn(Rect(first.x(), first.y(), first.width(), baseline - first.y()), isBlack),
              4 * inkIn(Rect(first.x(), baseline, first.width(), first.maxY() - baseline), isBlack));
    // The underline runs along the whole link just below its baseline.
    const double linkBaseline = height - frame.lines()[1].origin.y;
    int underlined = 0;
    for (int x = int(link.minX()) + 1; x < int(link.maxX()) - 1; ++x) {
        bool any = false;
        for (int y = int(linkBaseline); y < int(linkBaseline) + 4; ++y) any = any || isBlue(img->pixelAt(x, y));
        underlined += any;
    }
    EXPECT_GE(underlined, int(link.width()) - 3);
}

}  // namespace
}  // namespace gfx
