#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/Action.h"
#include "ui/View.h"

namespace ui {

// Events a control reports to its targets (flags combine).
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x0FFF,
    ControlEventAllEvents = 0xFFFFFFFF,
};

// The states a control shows (flags combine; Normal is none of them).
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that tracks a finger and reports events to target actions: touch down when it goes down, touch up
// inside (or outside) when it lifts, drag events in between, cancel when the touch is taken away (for instance
// by a scroll view that starts scrolling). It shows itself highlighted while the finger is on it.
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;
    using View::View;

    // `owner` (optional) ties the action to an object: once it is gone the action no longer runs.
    void addTarget(Action action, unsigned events, std::weak_ptr<const void> owner = {});
    // Removes the actions for `events` of `owner` (of every owner when null).
    void removeTargets(const void* owner, unsigned events = ControlEventAllEvents);
    bool hasTargets(unsigned events) const;
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment contentVerticalAlignment = ContentVerticalAlignment::Center;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    // Tracking hooks for subclasses; returning false from begin or continue ends the tracking.
    virtual bool beginTracking(const Touch&, const Event&) { return true; }
    virtual bool continueTracking(const Touch&, const Event&) { return true; }
    virtual void endTracking(const Touch*, const Event&) {}
    virtual void cancelTracking(const Event&) {}
    virtual void stateDidChange() { setNeedsDisplay(); }
    // How far outside its bounds a finger still counts as inside.
    static constexpr double kTouchSlop = 70;

private:
    struct Target {
        OwnedAction<void(Control&)> action;
        unsigned events;
    };
    std::vector<Target> targets_;
    bool enabled_ = true, selected_ = false, highlighted_ = false;
    bool tracking_ = false, touchInside_ = false;

    bool isInside(const Touch& touch) const;
};

}  // namespace ui
