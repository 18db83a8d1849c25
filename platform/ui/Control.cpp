/*
 * Turns touches into control events and runs the target actions registered for them. The touch
 * handlers first update the inside, tracking and highlighted flags and then send events, so an
 * action reads the new state. The three state setters return early on an unchanged value, which
 * keeps stateDidChange to real changes.
 */
#include "ui/Control.h"

#include <algorithm>

#include "ui/Touch.h"

namespace ui {

void Control::addTarget(Action action, unsigned events, std::weak_ptr<const void> owner) {
    targets_.push_back({OwnedAction<void(Control&)>(std::move(action), std::move(owner)), events});
}

void Control::removeTargets(const void* owner, unsigned events) {
    // Only the named event bits are cleared: a target added for touch down and touch up inside
    // still hears touch up after touch down is removed. Targets left with no bits are erased
    // below.
    for (auto& t : targets_)
        if (!owner || t.action.isOwnedBy(owner)) t.events &= ~events;
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](const Target& t) { return t.events == 0; }),
                   targets_.end());
}

bool Control::hasTargets(unsigned events) const {
    return std::any_of(targets_.begin(), targets_.end(),
                       [&](const Target& t) { return (t.events & events) && t.action.isAlive(); });
}

void Control::sendActionsForControlEvents(unsigned events) {
    auto self = std::static_pointer_cast<View>(weak_from_this().lock());  // an action may remove this control
    // Iterates over a copy because an action may add or remove targets, which would invalidate
    // iterators into targets_. A target removed during the loop is therefore still visited in this
    // round.
    for (const auto& t : std::vector<Target>(targets_))
        if (t.events & events) t.action(*this);
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

bool Control::isInside(const Touch& touch) const {
    // A negative inset grows the rectangle: bounds of 100 by 44 at the origin accept x from -70 to
    // 170 and y from -70 to 114.
    return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(touch.locationInView(this));
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    const Touch& touch = *touches.front();
    touchInside_ = true;
    tracking_ = beginTracking(touch, event);
    setHighlighted(true);
    // Both bits go out in one call, so an action registered for both runs once on a repeated tap.
    sendActionsForControlEvents(touch.tapCount() > 1 ? ControlEventTouchDown | ControlEventTouchDownRepeat
                                                     : ControlEventTouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    const Touch& touch = *touches.front();
    const bool inside = isInside(touch);
    const bool was = touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    // Once this returns false, the hook stays silent until the next touch down, while drag events
    // continue.
    if (tracking_) tracking_ = continueTracking(touch, event);
    if (inside != was)
        sendActionsForControlEvents(inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit);
    sendActionsForControlEvents(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    const Touch& touch = *touches.front();
    const bool inside = isInside(touch);
    // The hook runs before tracking_ is cleared, so isTracking() is still true inside it.
    if (tracking_) endTracking(&touch, event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const TouchSet&, const Event& event) {
    // There is no enabled check here, so a control disabled during a touch still drops its
    // highlight and tracking.
    if (tracking_) cancelTracking(event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace ui
