/*
 * Gathers the changes that views report into a Damage and hands it to the draw callback from a
 * single pending timer. changed() adds the area and schedules, frame() empties the damage and
 * draws, and a redraw asked for meanwhile schedules the next frame. The file-level pointer lets
 * the static redrawAfter() reach the live link.
 */
#include "ui/DisplayLink.h"

#include <algorithm>

#include "ui/View.h"

namespace ui {

namespace {
DisplayLink* live = nullptr;
}

DisplayLink::DisplayLink(std::function<void(const Damage&)> draw) : draw_(std::move(draw)) {
    live = this;
    View::setDisplayObserver([this](const std::optional<gfx::Rect>& area) { changed(area); });
    damage_.addAll();
    schedule(ns::RunLoop::main().now());
}

DisplayLink::~DisplayLink() {
    View::setDisplayObserver(nullptr);
    timer_.cancel();
    if (live == this) live = nullptr;
}

void DisplayLink::redrawAfter(double seconds) {
    if (!live || !live->drawing_) return;
    const double due = ns::RunLoop::main().now() + std::max(0.0, seconds);
    if (live->redrawDue_ < 0 || due < live->redrawDue_) live->redrawDue_ = due;
}

void DisplayLink::changed(const std::optional<gfx::Rect>& area) {
    // What drawing itself changes (laying out) is already on a frame that paints everything; a frame that paints a
    // part leaves it to the next.
    if (drawing_ && !drawingPart_) return;
    if (area)
        damage_.add(*area);
    else
        damage_.addAll();
    // Counted from the start of the last frame: a change 5 ms after it waits about 11.7 ms more,
    // while one after a long pause is due at once.
    schedule(std::max(ns::RunLoop::main().now(), lastFrame_ + kFrameSeconds));
}

void DisplayLink::schedule(double due) {
    if (timer_ && !timer_.isCancelled() && timerDue_ <= due) return;
    timer_.cancel();
    timerDue_ = due;
    timer_ = ns::performAfter(due - ns::RunLoop::main().now(), [this] { frame(); });
}

void DisplayLink::frame() {
    timer_ = {};
    lastFrame_ = ns::RunLoop::main().now();
    // Cleared before drawing, because views set it from inside draw_.
    redrawDue_ = -1;
    struct Drawing {
        std::atomic<bool>& flag;
        explicit Drawing(std::atomic<bool>& f) : flag(f) { flag = true; }
        ~Drawing() { flag = false; }
    };
    const Damage damage = std::move(damage_);
    damage_.clear();
    drawingPart_ = !damage.isAll();
    {
        Drawing drawing(drawing_);
        draw_(damage);
    }
    ++frames_;
    if (redrawDue_ >= 0) {
        // A redraw request names no area, so the whole screen is painted.
        damage_.addAll();
        schedule(std::max(redrawDue_, lastFrame_ + kFrameSeconds));
    }
}

}  // namespace ui
