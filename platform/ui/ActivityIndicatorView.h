#pragma once

#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// The spinning wheel that says work is under way: twelve spokes whose brightest one goes round while it
// animates. The wheel turns with run-loop time, so it shows the same picture at the same (virtual) moment.
// By default it hides while stopped.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    // The style's size at the frame's origin.
    ActivityIndicatorView(const gfx::Rect& frame, ActivityIndicatorViewStyle style);

    ActivityIndicatorViewStyle style() const { return style_; }
    // Also takes the new style's size, keeping the centre.
    void setStyle(ActivityIndicatorViewStyle style);
    // Spoke colour; the style's own when not set.
    const gfx::Color& color() const { return color_; }
    void setColor(const gfx::Color& color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    // The spoke drawn brightest now (0 is straight up, counting clockwise).
    int leadingSpoke() const;
    static constexpr int kSpokes = 12;
    // One full turn, in seconds.
    static constexpr double kTurnDuration = 1.0;

    static gfx::Size sizeForStyle(ActivityIndicatorViewStyle style);
    gfx::Size sizeThatFits(gfx::Size) const override { return sizeForStyle(style_); }
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    ActivityIndicatorViewStyle style_;
    gfx::Color color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    double startedAt_ = 0;
};

}  // namespace ui
