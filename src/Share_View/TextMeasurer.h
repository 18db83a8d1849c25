#pragma once

#include "graphics/Font.h"
#include "graphics/Geometry.h"

#include <memory>
#include <string_view>

// The text measures that list rows are laid out and their heights computed from: plain text set in one font and
// word-wrapped within a box. Rows and height rules ask the measurer in use, never the text layout directly, so that
// tests can put in fixed measures and check the formulas to the point. Main thread only.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The size the text takes word-wrapped within the box; (0, 0) for an empty text.
    virtual gfx::Size sizeOfText(std::string_view text, const gfx::Font& font, gfx::Size box) const;
    // The height of the text word-wrapped within `width`, the height unbounded.
    double heightOfText(std::string_view text, const gfx::Font& font, double width) const;

    static const TextMeasurer& current();
    // Puts another measurer in use; none puts the platform's own back.
    static void setCurrent(std::shared_ptr<const TextMeasurer> measurer);

    // The height to give a box whose height must not limit the text.
    static constexpr double kUnbounded = 1e9;
};
