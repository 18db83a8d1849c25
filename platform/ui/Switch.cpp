/*
 * A fixed-size control that flips its state when a touch ends inside it, then reports value
 * changed; setting the state from code only redraws.
 */
#include "ui/Switch.h"

#include "graphics/Context.h"
#include "ui/Touch.h"

namespace ui {

Switch::Switch() : Control(gfx::Rect(0, 0, 79, 27)) {}

// Only the origin of the frame counts; its size is replaced.
Switch::Switch(const gfx::Rect& frame) : Control(gfx::Rect(frame.origin, {79, 27})) {}

void Switch::setOn(bool on, bool) {
    on_ = on;
    setNeedsDisplay();
}

void Switch::endTracking(const Touch* touch, const Event&) {
    if (!touch || !bounds().contains(touch->locationInView(this))) return;
    setOn(!on_);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    context.setFillColor(on_ ? onTintColor : gfx::Color::white(0.93));
    context.beginPath();
    context.addRoundedRect(b.insetBy(0.5, 0.5), b.height() / 2);
    context.fillPath();
    const double d = b.height() - 2;
    context.setFillColor(gfx::Color::white());
    // The knob keeps 1 from the edges: at 79 by 27 it is 25 across and starts at x 1 when off, 53
    // when on.
    context.fillEllipse(gfx::Rect(on_ ? b.maxX() - d - 1 : b.minX() + 1, b.minY() + 1, d, d));
}

}  // namespace ui
