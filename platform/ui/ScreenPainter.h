#pragma once

#include <cstdint>
#include <vector>

#include "graphics/Context.h"
#include "ui/Damage.h"

namespace ui {

class Window;

// The picture of the screen a host shows, kept from frame to frame: each frame paints again only what its damage
// touched, the key window's views painted clipped to it. All of it is painted on the first frame, for damage that
// says all, and when the key window changed since the last.
class ScreenPainter {
public:
    // At `scale` pixels a point; opaque, as a window shows it.
    explicit ScreenPainter(double scale);

    // Lays out the key window (which repaints all of it when that changes anything) and paints what `damage` says.
    // The pixel rectangles painted, whole pixels within the picture.
    const std::vector<gfx::Rect>& paint(const Damage& damage);

    const gfx::Context& picture() const { return picture_; }
    // Pixels painted since the painter was made: what painting has cost, for benchmarks and tests.
    std::uint64_t paintedPixels() const { return paintedPixels_; }

private:
    gfx::Context picture_;
    const Window* lastKey_ = nullptr;
    bool painted_ = false;
    std::vector<gfx::Rect> paintedRects_;
    std::uint64_t paintedPixels_ = 0;
};

}  // namespace ui
