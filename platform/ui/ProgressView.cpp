/*
 * Paints a rounded track with a rounded fill over it, whose width follows the progress. The
 * setters store their value and ask for a redraw, and draw() works everything out from the stored
 * values and the current bounds.
 */
#include "ui/ProgressView.h"

#include <algorithm>

#include "graphics/Context.h"

namespace ui {

ProgressView::ProgressView(ProgressViewStyle style) : ProgressView(gfx::Rect(0, 0, 150, 0), style) {}

// The frame's height is ignored in favour of the style's, so the default constructor can pass 0
// and still get 150 by 9, or 150 by 11 for Bar.
ProgressView::ProgressView(const gfx::Rect& frame, ProgressViewStyle style)
    : View(gfx::Rect(frame.origin, {frame.width(), heightForStyle(style)})), style_(style) {
    // The rounded ends leave the corners unpainted, so what lies behind must show through.
    setOpaque(false);
}

double ProgressView::heightForStyle(ProgressViewStyle style) { return style == ProgressViewStyle::Bar ? 11 : 9; }

void ProgressView::setStyle(ProgressViewStyle style) {
    style_ = style;
    setNeedsDisplay();
}

// The second argument is unused: the new value shows at the next draw.
void ProgressView::setProgress(double progress, bool) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::setProgressTintColor(std::optional<gfx::Color> color) {
    progressTint_ = std::move(color);
    setNeedsDisplay();
}

void ProgressView::setTrackTintColor(std::optional<gfx::Color> color) {
    trackTint_ = std::move(color);
    setNeedsDisplay();
}

void ProgressView::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const bool bar = style_ == ProgressViewStyle::Bar;
    const double radius = b.height() / 2;
    // An unset tint falls back to the style's own colour.
    const gfx::Color track = trackTint_.value_or(bar ? gfx::Color::white(0.75) : gfx::Color::white(0.9));
    const gfx::Color fill = progressTint_.value_or(bar ? gfx::Color::white(0.35) : gfx::Color::rgb255(38, 110, 230));
    context.save();
    context.setFillColor(track);
    context.beginPath();
    context.addRoundedRect(b, radius);
    context.fillPath();
    if (progress_ > 0) {
        context.setFillColor(fill);
        context.beginPath();
        // The fill is never narrower than it is high, so its ends stay round: at 150 by 9,
        // progress 0.02 would be 3 points but is drawn 9 wide. Zero is skipped above, or it would
        // show as a dot.
        context.addRoundedRect(gfx::Rect(b.x(), b.y(), std::max(b.height(), b.width() * progress_), b.height()), radius);
        context.fillPath();
    }
    context.restore();
}

}  // namespace ui
