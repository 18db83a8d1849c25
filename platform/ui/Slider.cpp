/*
 * Maps a finger's x position to a value between the minimum and maximum and draws the thumb at the
 * matching place. All tracking steps go through one method that stores the value and, when
 * continuous, reports it if it changed. Otherwise a single report goes out when tracking ends.
 */
#include "ui/Slider.h"

#include <algorithm>

#include "graphics/Context.h"
#include "ui/Touch.h"

namespace ui {

namespace {
constexpr double kThumb = 23;
}

void Slider::setValue(double value, bool) {
    // The inner max keeps the clamp's bounds in order, which std::clamp requires: with minimum 5
    // and maximum 2 the value becomes 5.
    value_ = std::clamp(value, minimumValue, std::max(minimumValue, maximumValue));
    setNeedsDisplay();
}

void Slider::follow(const Touch& touch, bool report) {
    // The thumb's centre stays half a thumb away from either end. At a width of 223 the track is
    // 200, so x = 111.5 gives (111.5 - 11.5) / 200 = 0.5. The floor of 1 avoids dividing by zero
    // on a narrow slider.
    const double track = std::max(1.0, bounds().width() - kThumb);
    const double f = std::clamp((touch.locationInView(this).x - kThumb / 2) / track, 0.0, 1.0);
    const double old = value_;
    setValue(minimumValue + f * (maximumValue - minimumValue));
    if (report && value_ != old) sendActionsForControlEvents(ControlEventValueChanged);
}

bool Slider::beginTracking(const Touch& touch, const Event&) {
    follow(touch, continuous);
    return true;
}

bool Slider::continueTracking(const Touch& touch, const Event&) {
    follow(touch, continuous);
    return true;
}

void Slider::endTracking(const Touch* touch, const Event&) {
    if (touch) follow(*touch, continuous);
    // Sent even when there is no touch or the value ended where it began.
    if (!continuous) sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const double span = maximumValue - minimumValue;
    // An empty or reversed range puts the thumb at the left end instead of dividing by zero.
    const double f = span > 0 ? (value_ - minimumValue) / span : 0;
    const double x = b.minX() + kThumb / 2 + f * (b.width() - kThumb);
    const gfx::Rect minTrack(b.minX() + 2, b.midY() - 4, x - b.minX() - 2, 9);
    const gfx::Rect maxTrack(x, b.midY() - 4, b.maxX() - 2 - x, 9);
    if (minimumTrackImage) context.drawImage(*minimumTrackImage, minTrack);
    else context.setFillColor(gfx::Color::rgb255(41, 118, 232)), context.fillRect(minTrack);
    if (maximumTrackImage) context.drawImage(*maximumTrackImage, maxTrack);
    else context.setFillColor(gfx::Color::white(0.85)), context.fillRect(maxTrack);
    const gfx::Rect thumb(x - kThumb / 2, b.midY() - kThumb / 2, kThumb, kThumb);
    if (thumbImage) {
        context.drawImage(*thumbImage, thumb);
    } else {
        context.setFillColor(gfx::Color::white());
        context.fillEllipse(thumb);
        context.setStrokeColor(gfx::Color::white(0.6));
        context.strokeEllipse(thumb);
    }
}

}  // namespace ui
