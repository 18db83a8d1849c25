/*
 * Tracks view animations as blocks that open, collect the views they touch and then run until a
 * timer ends them, and works out the length and end state of layer animations. View's static
 * functions drive one shared Animator: begin pushes a block, property changes inside it note their
 * views, and commit moves it to the running list. Blocks form a stack, so setters and noted views
 * go to the innermost open one. Nothing is interpolated here; only the timing is simulated.
 */
#include "ui/Animation.h"

#include <algorithm>
#include <cmath>

#include "foundation/TestingReset.h"
#include "ui/MainThreadCheck.h"
#include "ui/View.h"

namespace ui {

// ----- view animations -----

Animator& Animator::shared(const CallSite& where) {
    requireMainThread(typeid(Animator), where);
    static ns::SharedInstance<Animator> animator([] { return std::make_unique<Animator>(); });
    return animator.get();
}

// Returns copies, so the caller's list stays as it was when animations later end.
std::vector<RunningAnimation> Animator::running() const {
    std::vector<RunningAnimation> out;
    for (const auto& r : running_) out.push_back(*r);
    return out;
}

// Counts committed animations only, so a view changed in a block that is still open is not
// reported yet. An expired view locks to null and can't match.
bool Animator::isAnimating(const View& view) const {
    for (const auto& r : running_)
        for (const auto& v : r->views)
            if (v.lock().get() == &view) return true;
    return false;
}

void Animator::begin(std::string name, double duration, double delay, std::function<void(bool)> completion) {
    Pending p;
    p.info.name = std::move(name);
    p.duration = duration;
    p.delay = delay;
    p.completion = std::move(completion);
    open_.push_back(std::move(p));
}

void Animator::setDuration(double seconds) {
    if (!open_.empty()) open_.back().duration = seconds;
}

void Animator::setDelay(double seconds) {
    if (!open_.empty()) open_.back().delay = seconds;
}

void Animator::setCompletion(std::function<void(bool)> completion) {
    if (!open_.empty()) open_.back().completion = std::move(completion);
}

// Does nothing outside a block or while animations are disabled. A view not owned by a shared_ptr,
// such as one still in its constructor, can't be tracked and is skipped. Each view is noted once
// per block, however many properties change.
void Animator::noteChange(View& view) {
    if (open_.empty() || !enabled) return;
    auto& views = open_.back().info.views;
    auto self = std::static_pointer_cast<View>(view.weak_from_this().lock());
    if (!self) return;
    for (const auto& v : views)
        if (v.lock() == self) return;
    views.push_back(self);
}

// Closes the innermost block; without an open one it does nothing. A delay of 0.1 and a duration
// of 0.3 end the animation 0.4 seconds from now, and negative values count as zero. With
// animations disabled the total is 0, but the completion still goes through the run loop.
void Animator::commit() {
    if (open_.empty()) return;
    Pending p = std::move(open_.back());
    open_.pop_back();
    const double total = enabled ? std::max(0.0, p.delay) + std::max(0.0, p.duration) : 0;
    auto record = std::make_shared<RunningAnimation>(std::move(p.info));
    record->endTime = ns::RunLoop::main().now() + total;
    running_.push_back(record);
    ns::performAfter(total, [this, record, completion = std::move(p.completion)] {
        // The record is found by pointer, so equal names don't clash. It leaves the list before
        // the completion runs, so a completion that asks no longer sees this animation and may
        // start another.
        running_.erase(std::remove(running_.begin(), running_.end(), record), running_.end());
        if (completion) completion(true);
    });
}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptionNone, animations, std::move(completion));
}

void View::animate(double duration, double delay, unsigned, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    auto& animator = Animator::shared();
    animator.begin({}, duration, delay, std::move(completion));
    // The block has to be open before the changes run, or noteChange would have nowhere to put
    // their views. An empty function still gets its completion after the full time.
    if (animations) animations();
    animator.commit();
}

void View::transition(View& view, double duration, unsigned options, const std::function<void()>& animations,
                      std::function<void(bool)> completion) {
    auto& animator = Animator::shared();
    animator.begin({}, duration, 0, std::move(completion));
    // The view is noted up front because the changes may touch only its subviews, yet the
    // transition is the view's own.
    animator.noteChange(view);
    (void)options;
    if (animations) animations();
    animator.commit();
}

// The block lasts 0.2 seconds unless setAnimationDuration changes it before the commit.
void View::beginAnimations(const std::string& name) { Animator::shared().begin(name, 0.2, 0, {}); }
void View::setAnimationDuration(double seconds) { Animator::shared().setDuration(seconds); }
void View::setAnimationDelay(double seconds) { Animator::shared().setDelay(seconds); }
void View::setAnimationCurve(int) {}
void View::setAnimationDidStop(std::function<void(bool)> callback) {
    Animator::shared().setCompletion(std::move(callback));
}
void View::commitAnimations() { Animator::shared().commit(); }
void View::setAnimationsEnabled(bool enabled) { Animator::shared().enabled = enabled; }
bool View::areAnimationsEnabled() { return Animator::shared().enabled; }

// ----- layer animations -----

double LayerAnimation::totalDuration() const {
    if (std::isinf(repeatCount)) return kForever;
    const double once = duration * (autoreverses ? 2 : 1);
    return beginOffset + once * std::max(1.0, repeatCount);
}

// Uses toValue, or byValue when toValue is unset. An unlisted key path, or a value of the wrong
// type for its path, leaves the view unchanged.
void BasicAnimation::applyEndState(View& view) const {
    const AnimationValue& to = std::holds_alternative<std::monostate>(toValue) ? byValue : toValue;
    const double* number = std::get_if<double>(&to);
    if (keyPath == "opacity" && number) {
        view.setAlpha(*number);
    } else if (keyPath == "position") {
        if (auto* p = std::get_if<gfx::Point>(&to)) view.setCenter(*p);
    } else if (keyPath == "position.x" && number) {
        view.setCenter({*number, view.center().y});
    } else if (keyPath == "position.y" && number) {
        view.setCenter({view.center().x, *number});
    } else if (keyPath == "bounds") {
        if (auto* r = std::get_if<gfx::Rect>(&to)) view.setBounds(*r);
    } else if (keyPath == "bounds.size") {
        if (auto* s = std::get_if<gfx::Size>(&to)) view.setBounds(gfx::Rect(view.bounds().origin, *s));
    } else if (keyPath == "transform") {
        if (auto* t = std::get_if<gfx::AffineTransform>(&to)) view.setTransform(*t);
    } else if ((keyPath == "transform.rotation" || keyPath == "transform.rotation.z") && number) {
        view.setTransform(gfx::AffineTransform::rotation(*number));
    } else if (keyPath == "transform.scale" && number) {
        view.setTransform(gfx::AffineTransform::scale(*number, *number));
    } else if (keyPath == "backgroundColor") {
        if (auto* c = std::get_if<gfx::Color>(&to)) view.setBackgroundColor(*c);
    }
}

void AnimationGroup::applyEndState(View& view) const {
    // Applied in list order, so when two members set the same property the later one wins.
    for (const auto& a : animations) a->applyEndState(view);
}

}  // namespace ui
