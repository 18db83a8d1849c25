#pragma once

#include <string>

#include "graphics/Font.h"
#include "graphics/Text.h"
#include "ui/View.h"

namespace ui {

// Read-only text: one or more lines in a font and colour, aligned, wrapped or truncated, optionally shrunk to fit
// its width, with an optional shadow. The text sits vertically centred. Labels take no touches by default.
class Label : public View {
public:
    Label();
    explicit Label(const gfx::Rect& frame);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    const gfx::Color& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const gfx::Color& color) { highlightedTextColor_ = color, setNeedsDisplay(); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted, setNeedsDisplay(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled, setNeedsDisplay(); }
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment) { alignment_ = alignment, setNeedsDisplay(); }
    gfx::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(gfx::LineBreakMode mode) { lineBreakMode_ = mode, setNeedsDisplay(); }
    // 0: as many lines as the height allows.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines) { numberOfLines_ = lines, setNeedsDisplay(); }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSize_ = on, setNeedsDisplay(); }
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size) { minimumFontSize_ = size, setNeedsDisplay(); }
    const gfx::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const gfx::Color& color) { shadowColor_ = color, setNeedsDisplay(); }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset) { shadowOffset_ = offset, setNeedsDisplay(); }

    // The font the text is drawn in: smaller than font() when shrinking to fit.
    gfx::Font fittedFont() const;
    // Where the text goes inside `bounds` for at most `lines` lines (0: no limit).
    virtual gfx::Rect textRectForBounds(const gfx::Rect& bounds, int lines) const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::string text_;
    gfx::Font font_ = gfx::Font::systemFontOfSize(17);
    gfx::Color textColor_ = gfx::Color::black();
    gfx::Color highlightedTextColor_ = gfx::Color::white();
    gfx::Color shadowColor_ = gfx::Color::clear();
    gfx::Size shadowOffset_{0, -1};
    bool highlighted_ = false, enabled_ = true, adjustsFontSize_ = false;
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    gfx::LineBreakMode lineBreakMode_ = gfx::LineBreakMode::TruncateTail;
    int numberOfLines_ = 1;
    double minimumFontSize_ = 0;
};

}  // namespace ui
