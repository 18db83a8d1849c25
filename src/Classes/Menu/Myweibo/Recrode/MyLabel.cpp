/*
 * Sets up a touchable label and reports a finished tap, with the label's tag, to a delegate it
 * holds weakly.
 */
#include "Classes/Menu/Myweibo/Recrode/MyLabel.h"

#include "ui/Touch.h"

MyLabel::MyLabel(const gfx::Rect& frame) : ui::Label(frame) {
    setTextColor(textColour());
    setTextAlignment(gfx::TextAlignment::Center);
    setFont(gfx::Font::systemFontOfSize(13));
    setBackgroundColor(gfx::Color::clear());
    setUserInteractionEnabled(true);
}

void MyLabel::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty()) return;
    const gfx::Point at = touches.front()->locationInView(this);
    const auto size = frame().size;
    // The point is in the label's own coordinates; its edges count as inside.
    if (at.x < 0 || at.x > size.width || at.y < 0 || at.y > size.height) return;
    if (auto delegate = delegate_.lock()) delegate->myLabel_touchesWtihTag(*this, tag());
}
