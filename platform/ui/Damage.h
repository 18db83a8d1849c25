#pragma once

#include <cstddef>
#include <vector>

#include "graphics/Geometry.h"

namespace ui {

// What of the screen is to be painted again: all of it, or a few rectangles in window points. Rectangles that
// overlap are joined, and past a few they become their bounding box, so a frame paints each pixel once.
class Damage {
public:
    static constexpr std::size_t kMostRects = 8;

    void addAll();
    void add(const gfx::Rect& area);
    void clear();
    bool isAll() const { return all_; }
    bool isEmpty() const { return !all_ && rects_.empty(); }
    // Empty when all of it is to be painted.
    const std::vector<gfx::Rect>& rects() const { return rects_; }

private:
    bool all_ = false;
    std::vector<gfx::Rect> rects_;
};

}  // namespace ui
