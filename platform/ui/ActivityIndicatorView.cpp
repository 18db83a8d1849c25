/*
 * Draws a wheel of fading spokes whose position comes from the time since startedAt_, not from a
 * frame counter. While animating, each draw asks for the next redraw at the coming step, so the
 * wheel turns without a timer of its own. Starting and stopping switch animating_ and the view's
 * visibility.
 */
#include "ui/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "foundation/RunLoop.h"
#include "graphics/Context.h"
#include "ui/DisplayLink.h"

namespace ui {

namespace {
// Keeps a moment that is exactly on a step (in nanosecond run-loop time) on that step.
constexpr double kStepAllowance = 1e-6;

gfx::Color styleColor(ActivityIndicatorViewStyle style) {
    return style == ActivityIndicatorViewStyle::Gray ? gfx::Color::gray() : gfx::Color::white();
}
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : ActivityIndicatorView(gfx::Rect(), style) {}

// Only the frame's origin is used; the style decides the size.
ActivityIndicatorView::ActivityIndicatorView(const gfx::Rect& frame, ActivityIndicatorViewStyle style)
    : View(gfx::Rect(frame.origin, sizeForStyle(style))), style_(style), color_(styleColor(style)) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    setHidden(true);
}

gfx::Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle style) {
    return style == ActivityIndicatorViewStyle::WhiteLarge ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    // A colour given through setColor is replaced by the style's own.
    color_ = styleColor(style);
    // Read before the resize and put back after it, so the wheel stays centred on the same point.
    const gfx::Point c = center();
    const gfx::Size s = sizeForStyle(style);
    setBounds(gfx::Rect(bounds().origin, s));
    setCenter(c);
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const gfx::Color& color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    // Starting again while animating keeps the old start time, so the wheel does not jump.
    if (!animating_) startedAt_ = ns::RunLoop::main().now();
    animating_ = true;
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_) setHidden(hides);
}

int ActivityIndicatorView::leadingSpoke() const {
    if (!animating_) return 0;
    const double turns = (ns::RunLoop::main().now() - startedAt_) / kTurnDuration;
    // If a turn took 1 s over 12 spokes, 0.25 s would give spoke 3. The remainder wraps later
    // turns.
    return static_cast<int>(std::floor((turns + kStepAllowance / kTurnDuration) * kSpokes)) % kSpokes;
}

void ActivityIndicatorView::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const gfx::Point c{b.midX(), b.midY()};
    const double outer = std::min(b.width(), b.height()) / 2, inner = outer * 0.45;
    const int lead = leadingSpoke();
    if (animating_) {
        const double step = kTurnDuration / kSpokes;
        const double elapsed = ns::RunLoop::main().now() - startedAt_;
        // Waits for the next step boundary: with steps of 0.1 s and 0.25 s elapsed, 3 * 0.1 - 0.25
        // leaves 0.05 s. The allowance matches leadingSpoke(), so a moment just short of a
        // boundary counts as past it.
        DisplayLink::redrawAfter((std::floor((elapsed + kStepAllowance) / step) + 1) * step - elapsed);
    }
    context.save();
    context.setLineWidth(outer * 0.22);
    context.setLineCap(gfx::LineCap::Round);
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = i * 2 * std::numbers::pi / kSpokes;
        // The minus sign puts spoke 0 at the top, as y grows downwards.
        const double dx = std::sin(angle), dy = -std::cos(angle);
        // Spokes fade behind the leading one, the way the wheel trails as it turns.
        const int behind = (lead - i + kSpokes) % kSpokes;
        // The leading spoke keeps the full alpha and the one furthest behind gets a quarter of it.
        context.setStrokeColor(color_.withAlpha(color_.a * (1 - 0.75 * behind / (kSpokes - 1))));
        context.beginPath();
        context.moveTo({c.x + dx * inner, c.y + dy * inner});
        context.lineTo({c.x + dx * (outer - 2), c.y + dy * (outer - 2)});
        context.strokePath();
    }
    context.restore();
}

}  // namespace ui
