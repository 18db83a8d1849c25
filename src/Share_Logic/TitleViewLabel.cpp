/*
 * Builds a label whose frame comes from measuring its own title; the constructor and length()
 * share one titleFont(), so the measured width matches the text drawn.
 */
#include "Share_Logic/TitleViewLabel.h"

#include "graphics/Text.h"

namespace {
const gfx::Font& titleFont() {
    static const gfx::Font font = gfx::Font::systemFontOfSize(20);
    return font;
}
}  // namespace

// length() runs before the base label is built, which works because it is static and reads no
// member.
TitleViewLabel::TitleViewLabel(const std::string& title) : ui::Label(gfx::Rect{0, 0, double(length(title)), 30}) {
    setText(title);
    setTextColor(gfx::Color::rgb255(117, 117, 117));
    setTextAlignment(gfx::TextAlignment::Center);
    setFont(titleFont());
    setBackgroundColor(gfx::Color::clear());
    setUserInteractionEnabled(true);
}

int TitleViewLabel::length(std::string_view text) {
    if (text.empty()) return 0;
    auto size = gfx::measureText(text, titleFont(), gfx::Size{320, 2000}, gfx::LineBreakMode::WordWrap);
    return static_cast<int>(size.width);
}
