/*
 * Draws text centred vertically in its box and, on request, shrunk to the box's width. Setters
 * store a value and ask for a redraw; the fit is worked out anew on each call. draw() takes its
 * font from fittedFont() and its vertical place from textRectForBounds(), which calls fittedFont()
 * too, so both use the same size. sizeThatFits() measures with the unshrunk font.
 */
#include "ui/Label.h"

#include <cmath>

#include "graphics/Context.h"

namespace ui {

namespace {
constexpr double kUnbounded = 1e6;
}

Label::Label() {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::white());
}

Label::Label(const gfx::Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::white());
}

void Label::setText(const std::string& text) {
    if (text_ == text) return;
    text_ = text;
    setNeedsDisplay();
}

void Label::setFont(const gfx::Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

gfx::Font Label::fittedFont() const {
    if (!adjustsFontSize_ || numberOfLines_ != 1 || text_.empty()) return font_;
    gfx::Font font = font_;
    // A minimum of 0 or less becomes 1 point, which ends the loop even in a box of no width.
    const double minimum = minimumFontSize_ > 0 ? minimumFontSize_ : 1;
    // Goes down a point at a time: from 17 with a minimum of 14.5 it tries 16, 15, then 14.5 and
    // stops there, even if the text is still too wide.
    while (font.pointSize() > minimum && gfx::measureText(text_, font).width > bounds().width())
        font = font.fontWithSize(std::max(minimum, font.pointSize() - 1));
    return font;
}

gfx::Rect Label::textRectForBounds(const gfx::Rect& b, int lines) const {
    const gfx::Font font = fittedFont();
    const double maxHeight = lines > 0 ? std::min(b.height(), lines * font.lineHeight()) : b.height();
    gfx::Size used;
    if (lines == 1)
        used = gfx::measureText(text_, font, {b.width(), font.lineHeight()}, lineBreakMode_);
    else
        used = gfx::measureText(text_, font, {b.width(), std::max(maxHeight, font.lineHeight())}, lineBreakMode_);
    used.width = std::min(used.width, b.width());
    used.height = std::min(used.height, std::max(maxHeight, font.lineHeight()));
    // In a height of 44, text 21 high starts floor(11.5) = 11 down. One line's height is allowed
    // even in a lower box, so this offset can be negative.
    return gfx::Rect(b.x(), b.y() + std::floor((b.height() - used.height) / 2), used.width, used.height);
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (text_.empty()) return {0, 0};
    if (numberOfLines_ == 1) return gfx::measureText(text_, font_);
    const double width = size.width > 0 ? size.width : kUnbounded;
    const double height = numberOfLines_ > 0 ? numberOfLines_ * font_.lineHeight() : kUnbounded;
    return gfx::measureText(text_, font_, {width, height}, gfx::LineBreakMode::WordWrap);
}

void Label::draw(gfx::Context& context, const gfx::Rect&) {
    if (text_.empty()) return;
    const gfx::Font font = fittedFont();
    const gfx::Rect r = textRectForBounds(bounds(), numberOfLines_);
    // The full width, not the measured one, gives alignment_ room to act.
    const gfx::Rect box(bounds().x(), r.y(), bounds().width(), r.height());
    gfx::Color color = highlighted_ ? highlightedTextColor_ : textColor_;
    if (!enabled_) color = color.withAlpha(color.a * 0.5);
    if (!shadowColor_.isClear())
        gfx::drawText(context, text_, box.offsetBy(shadowOffset_.width, shadowOffset_.height), font, shadowColor_,
                      lineBreakMode_, alignment_);
    gfx::drawText(context, text_, box, font, color, lineBreakMode_, alignment_);
}

}  // namespace ui
