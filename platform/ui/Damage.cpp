#include "ui/Damage.h"

namespace ui {

void Damage::addAll() {
    all_ = true;
    rects_.clear();
}

void Damage::add(const gfx::Rect& area) {
    if (all_ || area.isEmpty()) return;
    gfx::Rect joined = area;
    // A rectangle joined with one it overlaps may now overlap another it did not.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (!it->intersects(joined)) continue;
            joined = joined.united(*it);
            rects_.erase(it);
            merged = true;
            break;
        }
    }
    rects_.push_back(joined);
    if (rects_.size() <= kMostRects) return;
    gfx::Rect box;
    for (const auto& rect : rects_) box = box.united(rect);
    rects_ = {box};
}

void Damage::clear() {
    all_ = false;
    rects_.clear();
}

}  // namespace ui
