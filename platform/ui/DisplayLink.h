#pragma once

#include <atomic>
#include <functional>

#include "foundation/RunLoop.h"

namespace ui {

// Draws the screen when something it shows changed, at most once a frame, and again when a view whose look moves
// with time (a spinning wheel, a playing picture) asks for it while it draws. Between those it costs nothing: a
// frame is scheduled on the main run loop only when a view reports a change. One link is live at a time.
class DisplayLink {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    explicit DisplayLink(std::function<void()> draw);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    unsigned long frames() const { return frames_; }
    // Views call this from draw(): the screen is drawn again `seconds` from now.
    static void redrawAfter(double seconds);

private:
    void changed();
    void schedule(double due);
    void frame();

    std::function<void()> draw_;
    std::atomic<bool> drawing_{false};
    ns::TimerToken timer_;
    double timerDue_ = 0;
    double lastFrame_ = -1;
    double redrawDue_ = -1;
    unsigned long frames_ = 0;
};

}  // namespace ui
