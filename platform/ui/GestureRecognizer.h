#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/RunLoop.h"
#include "graphics/Geometry.h"
#include "ui/Action.h"
#include "ui/Touch.h"

namespace ui {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Optional say of a delegate in what a recognizer does. Every answer defaults to the permissive one.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    virtual bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
};

// Turns raw touches on a view (and the views below it) into a gesture. Actions run when the gesture begins,
// changes, ends (is recognized) or is cancelled. A recognizer that begins takes its touches from the views unless
// cancelsTouchesInView is off, and keeps other recognizers on the same touches from recognizing.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {}, std::weak_ptr<const void> owner = {});
    virtual ~GestureRecognizer();

    // `owner` (optional) ties the action to an object: once it is gone the action no longer runs.
    void addTarget(Action action, std::weak_ptr<const void> owner = {});
    void removeAllTargets() { targets_.clear(); }

    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

    // Centroid of the touches (of the last ones, once they lifted) in `view`'s coordinates.
    gfx::Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }
    gfx::Point locationOfTouch(std::size_t index, const View* view) const;

    // Whether the recognizer handles taps: a control under it keeps its own taps.
    virtual bool isTapLike() const { return false; }

protected:
    virtual void touchesBegan(const TouchSet&, const Event&) {}
    virtual void touchesMoved(const TouchSet&, const Event&) {}
    virtual void touchesEnded(const TouchSet&, const Event&) {}
    virtual void touchesCancelled(const TouchSet&, const Event&);
    virtual void reset() {}
    // Moves to `state`; runs the actions. Beginning (or ending straight from Possible) asks the delegate and the
    // window first and may fail instead.
    void setState(GestureState state);
    const TouchSet& touches() const { return touches_; }

private:
    friend class View;
    friend class Window;
    std::vector<OwnedAction<void(GestureRecognizer&)>> targets_;
    GestureState state_ = GestureState::Possible;
    View* view_ = nullptr;  // set and cleared by the view that holds this recognizer
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    TouchSet touches_;
    gfx::Point lastLocation_;  // in window coordinates

    void attach(View* view);
    void fireActions();
    void handle(TouchPhase phase, const TouchSet& touches, const Event& event);
    void resetIfIdle();
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    bool isTapLike() const override { return true; }

protected:
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;

private:
    gfx::Point start_;
    int maxTouches_ = 0;
    void reset() override { maxTouches_ = 0; }
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    int numberOfTouchesRequired = 1;

protected:
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;
    void reset() override;

private:
    gfx::Point start_;
    ns::TimerToken timer_;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::size_t minimumNumberOfTouches = 1;
    std::size_t maximumNumberOfTouches = 100;
    // When set, the pan begins only once this accepts the finger's travel so far.
    std::function<bool(gfx::Point translation)> shouldBeginWithTranslation;
    gfx::Point translationInView(const View* view) const;
    void setTranslation(gfx::Point translation, const View* view);
    // Points per second, from the last movement.
    gfx::Point velocityInView(const View* view) const;

protected:
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;
    void reset() override;

private:
    gfx::Point start_, current_, previous_;  // window coordinates
    double lastTime_ = 0, previousTime_ = 0;
};

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale, baseDistance_ = currentDistance_; }
    double velocity() const { return velocity_; }

protected:
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;
    void reset() override;

private:
    double scale_ = 1, velocity_ = 0, baseDistance_ = 0, currentDistance_ = 0, lastTime_ = 0;
    double distance() const;
};

class RotationGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double rotation() const { return rotation_; }  // radians

protected:
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;
    void reset() override;

private:
    double rotation_ = 0, baseAngle_ = 0;
    bool tracking_ = false;
    double angle() const;
};

enum SwipeDirection : unsigned { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    unsigned direction = SwipeRight;
    int numberOfTouchesRequired = 1;
    // Travel in the swipe's direction that recognizes it.
    static constexpr double kMinimumTravel = 40;

protected:
    void touchesBegan(const TouchSet&, const Event&) override;
    void touchesMoved(const TouchSet&, const Event&) override;
    void touchesEnded(const TouchSet&, const Event&) override;

private:
    gfx::Point start_;
};

}  // namespace ui
