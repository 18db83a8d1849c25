#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/RunLoop.h"
#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "ui/MainThreadCheck.h"

namespace ui {

class View;
class Layer;

// Options of View::animate and View::transition (flags combine).
enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionAllowUserInteraction = 1 << 1,
    AnimationOptionBeginFromCurrentState = 1 << 2,
    AnimationOptionRepeat = 1 << 3,
    AnimationOptionAutoreverse = 1 << 4,
    AnimationOptionCurveEaseInOut = 0,
    AnimationOptionCurveEaseIn = 1 << 16,
    AnimationOptionCurveEaseOut = 2 << 16,
    AnimationOptionCurveLinear = 3 << 16,
    AnimationOptionTransitionFlipFromLeft = 1 << 20,
    AnimationOptionTransitionFlipFromRight = 2 << 20,
    AnimationOptionTransitionCurlUp = 3 << 20,
    AnimationOptionTransitionCurlDown = 4 << 20,
    AnimationOptionTransitionCrossDissolve = 5 << 20,
};

// A view animation in flight: its name (for the begin/commit form), when it ends and the views it changed.
struct RunningAnimation {
    std::string name;
    double endTime = 0;
    std::vector<std::weak_ptr<View>> views;
};

// Keeps the view animations in flight. Inside an animation block, property changes land at once and the views
// they touch are noted, so tests (and the renderer) can read what is animating.
class Animator {
public:
    // The main thread's only (see MainThreadCheck.h).
    static Animator& shared(const CallSite& where = CallSite::current());

    std::vector<RunningAnimation> running() const;
    bool isAnimating(const View& view) const;

    // Used by View.
    void begin(std::string name, double duration, double delay, std::function<void(bool)> completion);
    void setDuration(double seconds);
    void setDelay(double seconds);
    void setCompletion(std::function<void(bool)> completion);
    void commit();
    bool isOpen() const { return !open_.empty(); }
    void noteChange(View& view);
    bool enabled = true;

private:
    struct Pending {
        RunningAnimation info;
        double duration = 0, delay = 0;
        std::function<void(bool)> completion;
    };
    std::vector<Pending> open_;
    std::vector<std::shared_ptr<RunningAnimation>> running_;
};

// A value an animation moves a layer property to.
using AnimationValue = std::variant<std::monostate, double, gfx::Point, gfx::Size, gfx::Rect, gfx::Color,
                                    gfx::AffineTransform>;

enum class FillMode { Removed, Forwards, Backwards, Both };
enum class TimingFunction { Default, Linear, EaseIn, EaseOut, EaseInEaseOut };

// An animation added to a layer under a key. It runs for its duration (times its repeats, doubled when it
// autoreverses) in run-loop time, then tells onStop(finished = true) and leaves the layer unless
// removedOnCompletion is off. Removing it early tells onStop(false).
class LayerAnimation {
public:
    virtual ~LayerAnimation() = default;
    double duration = 0.25;
    double beginOffset = 0;  // seconds after adding
    double repeatCount = 0;  // infinity never ends
    bool autoreverses = false;
    bool removedOnCompletion = true;
    FillMode fillMode = FillMode::Removed;
    TimingFunction timingFunction = TimingFunction::Default;
    std::function<void()> onStart;
    std::function<void(bool finished)> onStop;

    // Seconds from adding to the end; infinity for endless repeats.
    double totalDuration() const;
    // Puts the end state on the view where it stays after the animation (fill forwards, not removed).
    virtual void applyEndState(View&) const {}

    static constexpr double kForever = std::numeric_limits<double>::infinity();

private:
    friend class Layer;
    ns::TimerToken timer_;
};

// Animates one property by its key path: "opacity", "position", "position.x", "position.y", "bounds",
// "bounds.size", "transform", "transform.rotation" (and ".z"), "transform.scale", "backgroundColor".
class BasicAnimation : public LayerAnimation {
public:
    explicit BasicAnimation(std::string keyPath = {}) : keyPath(std::move(keyPath)) {}
    std::string keyPath;
    AnimationValue fromValue, toValue, byValue;
    void applyEndState(View& view) const override;
};

// Several animations as one, for their common duration.
class AnimationGroup : public LayerAnimation {
public:
    std::vector<std::shared_ptr<LayerAnimation>> animations;
    void applyEndState(View& view) const override;
};

// A transition of the whole layer's content: type "fade", "push", "moveIn" or "reveal", subtype "fromLeft",
// "fromRight", "fromTop" or "fromBottom". The new content is there at once.
class Transition : public LayerAnimation {
public:
    std::string type = "fade";
    std::string subtype;
};

}  // namespace ui
