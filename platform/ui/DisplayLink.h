#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include "foundation/RunLoop.h"
#include "graphics/Geometry.h"
#include "ui/Damage.h"

namespace ui {

// Draws the screen when something it shows changed, at most once a frame, and again when a view whose look moves
// with time (a spinning wheel, a playing picture) asks for it while it draws. Between those it costs nothing: a
// frame is scheduled on the main run loop only when a view reports a change. Each frame is told what of the screen
// the changes since the last touched (Damage): all of it but for changes to a view's own look alone. One link is
// live at a time.
class DisplayLink {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    explicit DisplayLink(std::function<void(const Damage&)> draw);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    unsigned long frames() const { return frames_; }
    // Views call this from draw(): the screen is drawn again `seconds` from now.
    static void redrawAfter(double seconds);

private:
    void changed(const std::optional<gfx::Rect>& area);
    void schedule(double due);
    void frame();

    std::function<void(const Damage&)> draw_;
    std::atomic<bool> drawing_{false};
    bool drawingPart_ = false;
    Damage damage_;  // of the next frame
    ns::TimerToken timer_;
    double timerDue_ = 0;
    double lastFrame_ = -1;
    double redrawDue_ = -1;
    unsigned long frames_ = 0;
};

}  // namespace ui
