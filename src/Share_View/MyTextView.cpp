/*
 * Sizes a text view to its text and paints it. The constructor and the refit method take their
 * frame from the same measuring helper, and drawing wraps the stored text again inside the rect it
 * is handed.
 */
#include "Share_View/MyTextView.h"

#include "Share_View/TextMeasurer.h"
#include "graphics/Text.h"

namespace {

// Measured as the rows' height rules measure, so a row's parts stack to the height the row computes.
gfx::Rect fittedFrame(const std::string& text, const gfx::Font& font, const gfx::Rect& bound) {
    // Only the size is measured; the origin passes through, so empty text bound at (10, 20) gives
    // (10, 20, 0, 0).
    return {bound.origin, TextMeasurer::current().sizeOfText(text, font, bound.size)};
}

}  // namespace

MyTextView::MyTextView(const std::string& text, const gfx::Font& font, const gfx::Rect& bound)
    : ui::View(fittedFrame(text, font, bound)), text_(text), font_(font) {}

gfx::Rect MyTextView::getTextRect_Font_constrainedToFrame(const std::string& text, const gfx::Font& font,
                                                           const gfx::Rect& bound) {
    setFrame(fittedFrame(text, font, bound));
    text_ = text;
    font_ = font;
    return frame();
}

void MyTextView::draw(gfx::Context& context, const gfx::Rect& rect) {
    if (text_.empty()) return;
    gfx::drawText(context, text_, rect, font_, fontColor_.value_or(gfx::Color::black()),
                  gfx::LineBreakMode::WordWrap, gfx::TextAlignment::Left);
}
