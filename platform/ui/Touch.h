#pragma once

#include <memory>
#include <vector>

#include "graphics/Geometry.h"
#include "ui/Responder.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touch-down to lift. Locations are kept in window points and converted on request.
class Touch {
public:
    TouchPhase phase() const { return phase_; }
    int tapCount() const { return tapCount_; }
    double timestamp() const { return timestamp_; }
    // The view the finger went down on (found by hit testing), and its window.
    std::shared_ptr<View> view() const { return view_.lock(); }
    Window* window() const { return window_; }
    // Location in `view`'s coordinates; in window coordinates when `view` is null.
    gfx::Point locationInView(const View* view) const;
    gfx::Point previousLocationInView(const View* view) const;
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

private:
    friend class Window;
    TouchPhase phase_ = TouchPhase::Began;
    int tapCount_ = 1;
    double timestamp_ = 0;
    std::weak_ptr<View> view_;
    Window* window_ = nullptr;
    gfx::Point location_, previous_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    bool deliveredToView_ = true;  // false once a recognizer has cancelled the touch for its view
    bool viewSawBegin_ = false;
};

// The touches of one moment: all fingers down, and when it happened.
class Event {
public:
    double timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return touches_; }
    TouchSet touchesForView(const View* view) const;

private:
    friend class Window;
    double timestamp_ = 0;
    TouchSet touches_;
};

}  // namespace ui
