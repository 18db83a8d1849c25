#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/Text.h"
#include "graphics/Color.h"
#include "graphics/Font.h"
#include "graphics/Geometry.h"
#include "graphics/Text.h"

namespace gfx {

class Context;

enum class UnderlineStyle { None, Single };

// A text with runs of attributes, for laying out rich text. Ranges count UTF-16 units and are cut to the
// text; where settings of one kind overlap, the later one wins. A text that is not valid UTF-8 is empty.
class AttributedString {
public:
    AttributedString(std::string text, const Font& font, const Color& color = Color::black());

    const std::string& text() const { return text_; }
    std::size_t length() const { return length_; }

    void setFont(ns::TextRange range, const Font& font);
    void setForegroundColor(ns::TextRange range, const Color& color);
    // The underline takes the text's colour unless it is given one.
    void setUnderline(ns::TextRange range, UnderlineStyle style, std::optional<Color> color = std::nullopt);
    // A value (such as an address) carried by a range, found again through linkAt.
    void setLink(ns::TextRange range, std::string link);
    // Alignment of every paragraph.
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
    TextAlignment alignment() const { return alignment_; }

    // The link set at a UTF-16 index, the latest one where links overlap.
    std::optional<std::string> linkAt(std::size_t index) const;

    struct Underline {
        UnderlineStyle style = UnderlineStyle::None;
        std::optional<Color> color;
    };
    struct Link {
        std::string value;
    };
    struct Setting {
        ns::TextRange range;
        std::variant<Font, Color, Underline, Link> value;
    };
    const std::vector<Setting>& settings() const { return settings_; }

private:
    std::string text_;
    std::size_t length_ = 0;
    TextAlignment alignment_ = TextAlignment::Left;
    std::vector<Setting> settings_;

    ns::TextRange clamp(ns::TextRange range) const;
};

// An attributed string laid out in a rectangle, in the convention of typographic frame APIs: lines break
// at words (a word longer than the line breaks between characters), the first line starts at the top of
// the rectangle, and only lines that fit in its height are in the frame.
//
// Line origins are baseline starts relative to the rectangle's origin with y pointing UP: a line's origin
// y is the rectangle's height minus the distance from the rectangle's top down to the baseline. Run x
// positions are relative to their line's origin. draw() expects a y-up user space (flip the context first,
// as such APIs require). The hit-testing and range helpers below work in y-down coordinates instead, the
// views' own, with the rectangle where it was given.
class TextFrame {
public:
    struct Run {
        ns::TextRange range;
        double x = 0;  // where its first glyph starts, from the line origin
        double width = 0, ascent = 0, descent = 0, leading = 0;  // typographic bounds, all positive
    };
    struct Line {
        Point origin;
        ns::TextRange range;
        double width = 0, ascent = 0, descent = 0, leading = 0;
        std::vector<Run> runs;
    };

    TextFrame(const AttributedString& string, const Rect& rect);
    ~TextFrame();
    TextFrame(TextFrame&&) noexcept;
    TextFrame& operator=(TextFrame&&) noexcept;

    // The size the whole string needs within `constraint` (a width, and a height that may be huge):
    // the widest line and the sum of the line heights, not rounded.
    static Size suggestFrameSize(const AttributedString& string, Size constraint);

    const Rect& rect() const { return rect_; }
    const std::vector<Line>& lines() const { return lines_; }
    // The characters the frame shows (a prefix of the string).
    ns::TextRange visibleRange() const;

    // The caret position (UTF-16 index) nearest to `x`, measured from the line's origin; the line's
    // start before it and the line's end after it.
    std::size_t stringIndexForPosition(std::size_t line, double x) const;
    // The character under a point (y-down coordinates), or nothing outside every line.
    std::optional<std::size_t> characterIndexAtPoint(Point p) const;
    // The caret before a UTF-16 index (y-down coordinates): a rectangle of no width as high as its font. The end
    // of a text that ends with a line break is on the empty line below; an empty text has its caret on a first
    // line of the text's font.
    Rect caretRectForIndex(std::size_t index) const;
    // The caret position (UTF-16 index) nearest to a point anywhere (y-down coordinates): on the nearest line,
    // at the nearest character boundary.
    std::size_t caretIndexNearestPoint(Point p) const;
    // One rectangle per line that the range touches (y-down coordinates), from line top to line bottom.
    std::vector<Rect> rectsForRange(ns::TextRange range) const;

    // Draws the lines at their origins in a y-up user space.
    void draw(Context& context) const;

private:
    struct Layout;
    std::unique_ptr<Layout> layout_;
    Rect rect_;
    std::vector<Line> lines_;
};

}  // namespace gfx
