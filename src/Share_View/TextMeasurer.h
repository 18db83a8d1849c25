#pragma once

#include "graphics/Font.h"
#include "graphics/Geometry.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The text measures that list rows are laid out and their heights computed from: plain text set in one font and
// word-wrapped within a box, and the height the rich text view needs. Rows and height rules ask the measurer in use, never the text layout directly, so that
// tests can put in fixed measures and check the formulas to the point. Main thread only.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The size the text takes word-wrapped within the box; (0, 0) for an empty text. The platform's measures are
    // remembered, since tables ask the same rows' heights again at every reload.
    virtual gfx::Size sizeOfText(std::string_view text, const gfx::Font& font, gfx::Size box) const;
    // The height of the text word-wrapped within `width`, the height unbounded.
    double heightOfText(std::string_view text, const gfx::Font& font, double width) const;

    // The rich text view's own measure of the text in the named font at `width`, without padding.
    virtual double richTextHeight(const std::string& text, const std::string& fontName, double fontSize,
                                  double width) const;

    static const TextMeasurer& current();
    // Puts another measurer in use; none puts the platform's own back.
    static void setCurrent(std::shared_ptr<const TextMeasurer> measurer);

    // How many measures are remembered before they are all forgotten.
    static constexpr std::size_t kRemembered = 4096;

    // The height to give a box whose height must not limit the text.
    static constexpr double kUnbounded = 1e9;
};
