#include "Share_View/MyTextView.h"

#include "graphics/Text.h"

namespace {

gfx::Rect fittedFrame(const std::string& text, const gfx::Font& font, const gfx::Rect& bound) {
    const gfx::Size size = gfx::measureText(text, font, bound.size, gfx::LineBreakMode::WordWrap);
    return {bound.origin, size};
}

}  // namespace

MyTextView::MyTextView(const std::string& text, const gfx::Font& font, const gfx::Rect& bound)
    : ui::View(fittedFrame(text, font, bound)), text_(text), font_(font) {}

void MyTextView::draw(gfx::Context& context, const gfx::Rect& rect) {
    if (text_.empty()) return;
    gfx::drawText(context, text_, rect, font_, fontColor_.value_or(gfx::Color::black()),
                  gfx::LineBreakMode::WordWrap, gfx::TextAlignment::Left);
}
