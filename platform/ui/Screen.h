#pragma once

#include "graphics/Geometry.h"

namespace ui {

// The phone's screen: 320×480 or 320×568 points at two pixels per point. Tests and the desktop host may set it.
class Screen {
public:
    static Screen& main();

    static constexpr gfx::Size kPhoneSize{320, 480};
    static constexpr gfx::Size kTallPhoneSize{320, 568};
    static constexpr double kStatusBarHeight = 20;

    gfx::Rect bounds() const { return gfx::Rect({0, 0}, size_); }
    // The bounds without the status bar, when the status bar shows.
    gfx::Rect applicationFrame() const;
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    void setSize(gfx::Size points);
    // The size of the current mode in pixels (640×1136 on the tall screen).
    gfx::Size currentModeSize() const { return {size_.width * scale_, size_.height * scale_}; }

private:
    gfx::Size size_ = kPhoneSize;
    double scale_ = 2;
};

}  // namespace ui
