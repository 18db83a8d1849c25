/*
 * Turns touches into gestures. handle() keeps the list of fingers down and their centroid, then
 * passes each phase to the subclass, which measures in window coordinates and moves the state on
 * through setState(). There the delegate or the window can refuse a start; otherwise the targets
 * are called. Taps and swipes go straight from Possible to Ended, while the other gestures pass
 * through Began. resetIfIdle() makes a recognizer ready again once its fingers are gone.
 */
#include "ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

gfx::Point centroid(const TouchSet& touches) {
    gfx::Point sum;
    for (const auto& t : touches) {
        const gfx::Point p = t->locationInView(nullptr);
        sum.x += p.x, sum.y += p.y;
    }
    const double n = touches.empty() ? 1 : static_cast<double>(touches.size());
    return {sum.x / n, sum.y / n};
}

double distanceBetween(gfx::Point a, gfx::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

gfx::Point toView(gfx::Point windowPoint, const View* view) {
    return view ? view->convertPointFrom(windowPoint, nullptr) : windowPoint;
}

}  // namespace

GestureRecognizer::GestureRecognizer(Action action, std::weak_ptr<const void> owner) {
    if (action) addTarget(std::move(action), std::move(owner));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(Action action, std::weak_ptr<const void> owner) {
    targets_.emplace_back(std::move(action), std::move(owner));
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && (state_ == GestureState::Began || state_ == GestureState::Changed))
        setState(GestureState::Cancelled);
}

void GestureRecognizer::attach(View* view) {
    view_ = view;
    touches_.clear();
    state_ = GestureState::Possible;
}

gfx::Point GestureRecognizer::locationInView(const View* view) const {
    return toView(touches_.empty() ? lastLocation_ : centroid(touches_), view);
}

gfx::Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
    if (index >= touches_.size()) return locationInView(view);
    return touches_[index]->locationInView(view);
}

void GestureRecognizer::fireActions() {
    auto self = shared_from_this();  // an action may remove this recognizer from its view
    // Iterates over a copy, since an action may add targets and so reallocate targets_.
    for (const auto& target : std::vector(targets_)) target(*this);
}

// A start, from Possible to Began or Ended, is put to the delegate and then to the window; a
// refusal by either leaves Failed and calls no action. Later steps such as Changed or Cancelled
// are not asked about but do call the actions.
void GestureRecognizer::setState(GestureState state) {
    const bool starting = state_ == GestureState::Possible &&
                          (state == GestureState::Began || state == GestureState::Ended);
    std::shared_ptr<View> window;
    if (starting) {
        auto d = delegate_.lock();
        // Holding the window keeps it alive through the actions, after which it is used again. It
        // stays null unless a gesture is starting, so later steps don't cancel the touches in
        // views again.
        if (view_ && view_->window()) window = view_->window()->sharedAs<View>();
        auto* w = static_cast<Window*>(window.get());
        if ((d && !d->gestureRecognizerShouldBegin(*this)) || (w && !w->recognizerMayBegin(*this))) {
            state_ = GestureState::Failed;
            return;
        }
        state_ = state;
        if (w) w->recognizerDidBegin(*this);
    } else {
        state_ = state;
    }
    if (state == GestureState::Failed || state == GestureState::Possible) return;
    auto self = shared_from_this();  // an action may remove this recognizer from its view
    fireActions();
    if (window && cancelsTouchesInView_) static_cast<Window&>(*window).cancelTouchesInViews(*this);
}

void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    if (state_ == GestureState::Began || state_ == GestureState::Changed)
        setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible)
        state_ = GestureState::Failed;
}

// A finger joins touches_ before touchesBegan and leaves it after touchesEnded. During
// touchesEnded, touches() therefore still counts the lifting fingers, and touches().size() >
// ended.size() means that others remain down.
void GestureRecognizer::handle(TouchPhase phase, const TouchSet& touches, const Event& event) {
    if (!enabled_) return;
    switch (phase) {
        case TouchPhase::Began:
            for (auto& t : touches) touches_.push_back(t);
            lastLocation_ = centroid(touches_);
            touchesBegan(touches, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            lastLocation_ = centroid(touches_);
            touchesMoved(touches, event);
            break;
        case TouchPhase::Ended:
            lastLocation_ = centroid(touches_);
            touchesEnded(touches, event);
            break;
        case TouchPhase::Cancelled: touchesCancelled(touches, event); break;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (auto& t : touches) touches_.erase(std::remove(touches_.begin(), touches_.end(), t), touches_.end());
        // With no finger left the old value stays, so locationInView() still has a place to give.
        if (!touches_.empty()) lastLocation_ = centroid(touches_);
    }
}

// Does nothing while a finger is down. A gesture still running after that is closed with Cancelled
// before the return to Possible, so its targets hear of an end.
void GestureRecognizer::resetIfIdle() {
    if (!touches_.empty()) return;
    if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
    state_ = GestureState::Possible;
    reset();
}

// ----- tap -----

void TapGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    if (state() != GestureState::Possible) return;
    maxTouches_ = std::max<int>(maxTouches_, static_cast<int>(touches().size()));
    // A finger that raises the maximum shifts the centroid, so the start is taken anew: with
    // fingers at x 0 and 100 it goes from 0 to 50, which would otherwise count as movement and
    // fail the tap.
    if (touches().size() == 1 || maxTouches_ == static_cast<int>(touches().size())) start_ = locationInView(nullptr);
}

void TapGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (state() == GestureState::Possible && distanceBetween(locationInView(nullptr), start_) > 10)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& ended, const Event&) {
    if (state() != GestureState::Possible) return;
    if (touches().size() > ended.size()) return;  // wait for the last finger
    const int taps = ended.empty() ? 1 : ended.front()->tapCount();
    if (maxTouches_ != numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    // Too few taps leave the state Possible, not Failed: with two required, a lift with a count of
    // 1 changes nothing and one with a count of 2 ends the gesture.
    if (taps >= numberOfTapsRequired) setState(GestureState::Ended);
}

// ----- long press -----

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    if (state() != GestureState::Possible) return;
    start_ = locationInView(nullptr);
    if (static_cast<int>(touches().size()) != numberOfTouchesRequired) return;
    timer_.cancel();
    // The weak reference keeps a pending timer from prolonging the recognizer's life. State and
    // touches are checked again when it fires, as the press may be over by then.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = ns::performAfter(minimumPressDuration, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (self && self->state() == GestureState::Possible && !self->touches().empty())
            self->setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (state() == GestureState::Possible) {
        // The limit holds until the press begins; after that the finger may travel freely, and its
        // moves are reported as Changed.
        if (distanceBetween(locationInView(nullptr), start_) > allowableMovement) {
            timer_.cancel();
            setState(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    timer_.cancel();
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void LongPressGestureRecognizer::reset() { timer_.cancel(); }

// ----- pan -----

void PanGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    // Making both samples and both times equal gives a velocity of zero until the next move, so a
    // joining finger causes no leap in speed.
    current_ = previous_ = locationInView(nullptr);
    lastTime_ = previousTime_ = event.timestamp();
    if (state() == GestureState::Possible) start_ = current_;
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    previous_ = current_;
    previousTime_ = lastTime_;
    current_ = locationInView(nullptr);
    lastTime_ = event.timestamp();
    if (state() == GestureState::Possible) {
        if (touches().size() < minimumNumberOfTouches || touches().size() > maximumNumberOfTouches) return;
        const gfx::Point travel{current_.x - start_.x, current_.y - start_.y};
        // A refusal here, like a wrong finger count above, doesn't fail the pan: it stays Possible
        // and is tried again at the next move.
        if (shouldBeginWithTranslation && !shouldBeginWithTranslation(travel)) return;
        // A travel of (6, 8) has length 10 and begins the pan. start_ is not moved, so the first
        // translation includes that distance.
        if (distanceBetween(current_, start_) >= 10) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

// The pan goes on until the last finger lifts. The samples are left alone, so an action on Ended
// can still read the speed of the last move.
void PanGestureRecognizer::touchesEnded(const TouchSet& ended, const Event&) {
    if (touches().size() > ended.size()) return;
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void PanGestureRecognizer::reset() { start_ = current_ = previous_ = {}; }

// Both points are stored in window coordinates and converted at the time of the call, so a view
// that moves with the pan shifts both alike.
gfx::Point PanGestureRecognizer::translationInView(const View* view) const {
    const gfx::Point a = toView(start_, view), b = toView(current_, view);
    return {b.x - a.x, b.y - a.y};
}

// Moves start_ instead of storing an offset: with current_ at x 150 and a translation of 0, start_
// becomes 150, and a move to 160 then reads as 10.
void PanGestureRecognizer::setTranslation(gfx::Point translation, const View* view) {
    const gfx::Point now = toView(current_, view);
    const gfx::Point startInView{now.x - translation.x, now.y - translation.y};
    start_ = view ? view->convertPoint(startInView, nullptr) : startInView;
}

// Taken from the last two samples: 8 points in 0.016 s give 500 points a second. Equal timestamps
// give zero, which avoids dividing by zero.
gfx::Point PanGestureRecognizer::velocityInView(const View* view) const {
    const double dt = lastTime_ - previousTime_;
    if (dt <= 0) return {};
    const gfx::Point a = toView(previous_, view), b = toView(current_, view);
    return {(b.x - a.x) / dt, (b.y - a.y) / dt};
}

// ----- pinch -----

double PinchGestureRecognizer::distance() const {
    if (touches().size() < 2) return 0;
    return distanceBetween(touches()[0]->locationInView(nullptr), touches()[1]->locationInView(nullptr));
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (touches().size() == 2) {
        baseDistance_ = currentDistance_ = distance();
        lastTime_ = event.timestamp();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    if (touches().size() < 2 || baseDistance_ <= 0) return;
    const double d = distance();
    // Multiplies by the ratio to the previous distance: going from 100 to 150 gives 1.5, and on to
    // 200 gives 1.5 * 200 / 150 = 2. The lower bound keeps the divisor above zero.
    const double newScale = scale_ * d / std::max(currentDistance_, 1e-6);
    const double dt = event.timestamp() - lastTime_;
    velocity_ = dt > 0 ? (newScale - scale_) / dt : 0;
    scale_ = newScale;
    currentDistance_ = d;
    lastTime_ = event.timestamp();
    if (state() == GestureState::Possible) {
        if (std::fabs(d - baseDistance_) >= 5) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible && touches().size() <= 1)
        setState(GestureState::Failed);
}

void PinchGestureRecognizer::reset() { scale_ = 1, velocity_ = 0, baseDistance_ = currentDistance_ = 0; }

// ----- rotation -----

double RotationGestureRecognizer::angle() const {
    const gfx::Point a = touches()[0]->locationInView(nullptr), b = touches()[1]->locationInView(nullptr);
    return std::atan2(b.y - a.y, b.x - a.x);
}

void RotationGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    if (touches().size() == 2) baseAngle_ = angle(), tracking_ = true;
}

void RotationGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (!tracking_ || touches().size() < 2) return;
    rotation_ = angle() - baseAngle_;
    if (state() == GestureState::Possible) {
        if (std::fabs(rotation_) > 0.05) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void RotationGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void RotationGestureRecognizer::reset() { rotation_ = 0, tracking_ = false; }

// ----- swipe -----

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    if (state() == GestureState::Possible) start_ = locationInView(nullptr);
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (state() != GestureState::Possible) return;
    if (static_cast<int>(touches().size()) != numberOfTouchesRequired) return;
    const gfx::Point p = locationInView(nullptr);
    const double dx = p.x - start_.x, dy = p.y - start_.y;
    // The longer axis picks the direction, and a tie counts as horizontal. Given enough travel, dx
    // 60 and dy 20 is a swipe to the right, as 20 is within half of 60; with dy 40 it fails.
    const bool horizontal = std::fabs(dx) >= std::fabs(dy);
    const double travel = horizontal ? std::fabs(dx) : std::fabs(dy);
    if (travel < kMinimumTravel) return;
    unsigned moved = horizontal ? (dx > 0 ? SwipeRight : SwipeLeft) : (dy > 0 ? SwipeDown : SwipeUp);
    // A diagonal more than half off the axis is no swipe.
    const double across = horizontal ? std::fabs(dy) : std::fabs(dx);
    // The swipe is decided while the finger is still down, and leaving Possible makes later moves
    // return early. direction is a mask, so it can accept several ways at once.
    setState((direction & moved) && across <= travel / 2 ? GestureState::Ended : GestureState::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    if (state() == GestureState::Possible) setState(GestureState::Failed);
}

}  // namespace ui
