/*
 * Turns raw finger events into touches and delivers them to gesture recognizers and views, and
 * keeps the window's root controller and layered subviews in order. A finger goes down, is
 * hit-tested, and gets a fixed list of recognizers; later moves, lifts and cancels find that touch
 * by finger number. All four paths end in dispatch, which serves recognizers before views, so a
 * recognizer can take a touch away from its view. Recognizers settle conflicts over shared touches
 * through recognizerMayBegin and recognizerDidBegin.
 */
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

#include "foundation/RunLoop.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace ui {

namespace {
// Measured from the last lift to the next touch down, not from down to down.
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 30;

bool contains(const TouchSet& set, const std::shared_ptr<Touch>& t) {
    return std::find(set.begin(), set.end(), t) != set.end();
}

// One yes from either delegate is enough. Each delegate is asked with its own recognizer first,
// hence the swapped arguments.
bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    auto da = a.delegate(), db = b.delegate();
    return (da && da->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(a, b)) ||
           (db && db->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(b, a));
}
}  // namespace

// Locations are stored in the space that a null view stands for in conversions, so a null view
// returns the stored point unchanged.
gfx::Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFrom(location_, nullptr) : location_;
}

gfx::Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFrom(previous_, nullptr) : previous_;
}

// Matches the view the finger went down on, wherever the finger is now. A null view selects the
// touches that have no view.
TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    for (const auto& t : touches_)
        if (t->view().get() == view) out.push_back(t);
    return out;
}

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const gfx::Rect& frame) : View(frame) {
    setBackgroundColor(gfx::Color::black());
    Application::shared().registerWindow(this);
}

// The constructor registers a raw pointer, so it has to be withdrawn before the window is gone.
Window::~Window() { Application::shared().unregisterWindow(this); }

void Window::makeKeyWindow() { Application::shared().setKeyWindow(this); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
    if (!visible_) {
        // Set before showRoot, which returns early while the window is not visible. Later calls
        // skip this block, so the root's appearance is not announced twice.
        visible_ = true;
        showRoot();
    }
}

// Layout runs between the two transition calls, so the root's view has its final frame when the
// appearance ends.
void Window::showRoot() {
    if (!root_ || !visible_) return;
    root_->beginAppearanceTransition(true, false);
    layoutIfNeeded();
    root_->endAppearanceTransition();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (root_ == controller) return;
    // The local copy keeps the old controller alive until its disappearance is complete, even
    // after root_ changes.
    if (auto old = root_) {
        if (visible_) old->beginAppearanceTransition(false, false);
        // Asking an unloaded controller for its view just to remove it would be wasted work.
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (visible_) old->endAppearanceTransition();
    }
    root_ = std::move(controller);
    if (!root_) return;
    auto view = root_->view();
    view->setFrame(convertRectFrom(Screen::main().applicationFrame(), nullptr));
    // Index 0 puts the root below whatever is already on the window. If the window is not yet
    // visible, showRoot does nothing here and makeKeyAndVisible runs it later.
    insertSubview(view, 0);
    showRoot();
}

Responder* Window::nextResponder() const { return &Application::shared(); }

void Window::addSubview(const Ptr& view, WindowLevel level) {
    if (!view) return;
    // Its level is known before it is added, so it goes above the views already at its level.
    if (view->superviewPointer()) view->removeFromSuperview();
    // This must follow the removal above: if the view was already on this window,
    // willRemoveSubview would erase the new entry. Normal is not stored, since levelOf returns it
    // for any view without an entry.
    if (level != WindowLevel::Normal) raised_.emplace_back(view.get(), level);
    View::addSubview(view);
}

WindowLevel Window::levelOf(const View* view) const {
    for (const auto& [raised, level] : raised_)
        if (raised == view) return level;
    return WindowLevel::Normal;
}

void Window::didAddSubview(View*) { restack(); }

void Window::willRemoveSubview(View* view) {
    // Entries are raw pointers used only for comparison; a stale one could give its level to a
    // later view at the same address.
    std::erase_if(raised_, [view](const auto& entry) { return entry.first == view; });
}

// Brings levels forward from lowest to highest, so the last one ends on top. With S at StatusBar,
// A at Normal and L at Alert, the order S, A, L becomes A, L, S. Views of equal level keep their
// relative order. The loop walks a copy because bringSubviewToFront reorders the list.
void Window::restack() {
    for (const WindowLevel level : {WindowLevel::Keyboard, WindowLevel::Alert, WindowLevel::StatusBar})
        for (const auto& sub : std::vector<Ptr>(subviews()))
            if (levelOf(sub.get()) == level) bringSubviewToFront(sub.get());
}

void Window::layoutSubviews() {
    // The root and presented controllers' views fill the application frame; other views put on the window keep
    // the frames their owner gives them (screens slide aside and back).
    const gfx::Rect app = Screen::main().applicationFrame();
    for (auto& sub : subviews()) {
        auto* controller = sub->viewController();
        if (!controller || controller->parentViewController()) continue;
        if (controller == root_.get() || controller->presentingViewController()) sub->setFrame(app);
    }
}

// ----- touches -----

Event Window::makeEvent() const {
    Event event;
    event.timestamp_ = ns::RunLoop::main().now();
    for (const auto& [finger, touch] : touches_) event.touches_.push_back(touch);
    return event;
}

void Window::touchDown(int finger, gfx::Point point) {
    // A finger that is already tracked had no lift, so its old touch is cancelled before the new
    // one takes its slot.
    if (touches_.count(finger)) touchCancel(finger);
    // Hit testing needs current frames.
    layoutIfNeeded();
    auto touch = std::make_shared<Touch>();
    const double now = ns::RunLoop::main().now();
    touch->window_ = this;
    touch->timestamp_ = now;
    touch->location_ = touch->previous_ = point;
    View* hit = hitTest(convertPointFrom(point, nullptr), nullptr);
    if (hit) touch->view_ = std::static_pointer_cast<View>(hit->weak_from_this().lock());
    // A lift at 10.00 followed by a touch down at 10.30, 20 points away on the same view, gives a
    // count one higher than the last. At 10.40 the count starts again at 1.
    const bool sameSpot = now - lastTap_.time <= kMultiTapInterval &&
                          std::hypot(point.x - lastTap_.point.x, point.y - lastTap_.point.y) <= kMultiTapDistance &&
                          lastTap_.view.lock().get() == hit;
    touch->tapCount_ = sameSpot ? lastTap_.count + 1 : 1;

    // Recognizers of the view and of its ancestors. A control keeps its taps from recognizers above it.
    const bool hitControl = dynamic_cast<Control*>(hit) != nullptr;
    // The list runs from the hit view upwards, so inner recognizers are handled first. It is not
    // rebuilt during the touch, so a recognizer attached later does not see this finger.
    for (View* v = hit; v; v = v->superviewPointer()) {
        for (const auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            if (hitControl && v != hit && r->isTapLike()) continue;
            if (auto d = r->delegate(); d && !d->gestureRecognizer_shouldReceiveTouch(*r, *touch)) continue;
            touch->recognizers_.push_back(r);
        }
    }
    // A view without multiple touch gets only its first finger.
    if (hit && !hit->isMultipleTouchEnabled())
        for (const auto& [f, other] : touches_)
            if (other->view().get() == hit) touch->deliveredToView_ = false;
    touches_[finger] = touch;
    dispatch(TouchPhase::Began, {touch});
}

void Window::touchMove(int finger, gfx::Point point) {
    auto it = touches_.find(finger);
    if (it == touches_.end()) return;
    auto touch = it->second;
    touch->previous_ = touch->location_;
    touch->location_ = point;
    touch->timestamp_ = ns::RunLoop::main().now();
    dispatch(TouchPhase::Moved, {touch});
}

void Window::touchUp(int finger, gfx::Point point) {
    auto it = touches_.find(finger);
    if (it == touches_.end()) return;
    auto touch = it->second;
    touch->previous_ = touch->location_;
    touch->location_ = point;
    touch->timestamp_ = ns::RunLoop::main().now();
    // Recorded before dispatch, with the view and count from touch down, for the next touchDown to
    // compare against.
    lastTap_ = {touch->timestamp_, point, touch->view_, touch->tapCount_};
    dispatch(TouchPhase::Ended, {touch});
}

void Window::touchCancel(int finger) {
    auto it = touches_.find(finger);
    if (it == touches_.end()) return;
    dispatch(TouchPhase::Cancelled, {it->second});
}

void Window::dispatch(TouchPhase phase, const TouchSet& changed) {
    // Holds a shared owner, if there is one, so that a handler releasing the window does not
    // destroy it in mid-dispatch.
    auto self = std::static_pointer_cast<View>(weak_from_this().lock());
    // Taken before finished touches are erased, so handlers still find a lifted finger in the
    // event. The touches are shared, so the phase set next shows there too.
    Event event = makeEvent();
    for (const auto& t : changed) t->phase_ = phase;

    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    for (const auto& t : changed)
        for (const auto& r : t->recognizers_)
            if (std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end()) recognizers.push_back(r);
    for (const auto& r : recognizers) {
        if (!r->view()) continue;
        TouchSet mine;
        for (const auto& t : changed)
            if (std::find(t->recognizers_.begin(), t->recognizers_.end(), r) != t->recognizers_.end())
                mine.push_back(t);
        const GestureState s = r->state();
        const bool done = s == GestureState::Failed || s == GestureState::Cancelled || s == GestureState::Ended;
        // A finished recognizer ignores new and moving fingers but still hears of lifts and
        // cancels, so it can let go of its touches.
        if (done && phase != TouchPhase::Ended && phase != TouchPhase::Cancelled) continue;
        r->handle(phase, mine, event);
    }

    // Views, grouped by the view each finger went down on.
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> byView;
    for (const auto& t : changed) {
        auto view = t->view();
        // Checked after the recognizers ran: if one called cancelTouchesInViews, the view is
        // skipped here and does not also get this phase.
        if (!view || !t->deliveredToView_) continue;
        if (phase == TouchPhase::Began) t->viewSawBegin_ = true;
        auto it = std::find_if(byView.begin(), byView.end(), [&](const auto& e) { return e.first == view; });
        if (it == byView.end())
            byView.push_back({view, {t}});
        else
            it->second.push_back(t);
    }
    for (auto& [view, set] : byView) {
        switch (phase) {
            case TouchPhase::Began: view->touchesBegan(set, event); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: view->touchesMoved(set, event); break;
            case TouchPhase::Ended: view->touchesEnded(set, event); break;
            case TouchPhase::Cancelled: view->touchesCancelled(set, event); break;
        }
    }

    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (auto it = touches_.begin(); it != touches_.end();)
            it = contains(changed, it->second) ? touches_.erase(it) : std::next(it);
        // Comes after the erase and the view callbacks, so a recognizer's state stays in force for
        // the whole dispatch.
        for (const auto& r : recognizers) r->resetIfIdle();
    }
}

// Refuses if another recognizer on any of the same touches is already active and neither delegate
// allows both. Ended counts as active, so a gesture that has just completed still blocks its
// rivals until it is reset.
bool Window::recognizerMayBegin(GestureRecognizer& recognizer) {
    for (const auto& t : recognizer.touches()) {
        for (const auto& other : t->recognizers_) {
            if (other.get() == &recognizer) continue;
            const GestureState s = other->state();
            const bool active = s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
            if (active && !simultaneous(recognizer, *other)) return false;
        }
    }
    return true;
}

// Fails only rivals still in Possible; those already active were weighed in recognizerMayBegin.
// Once failed, they get no more moves from dispatch.
void Window::recognizerDidBegin(GestureRecognizer& recognizer) {
    for (const auto& t : recognizer.touches())
        for (const auto& other : t->recognizers_)
            if (other.get() != &recognizer && other->state() == GestureState::Possible &&
                !simultaneous(recognizer, *other))
                other->state_ = GestureState::Failed;
}

void Window::cancelTouchesInViews(GestureRecognizer& recognizer) {
    Event event = makeEvent();
    // A copy, since a view's callback may change the recognizer's touches.
    for (const auto& t : TouchSet(recognizer.touches())) {
        if (!t->deliveredToView_) continue;
        // Cleared before the callback, so a repeated call sends no second cancel and dispatch
        // stops delivering this touch to the view.
        t->deliveredToView_ = false;
        auto view = t->view();
        // If the recognizer acts during Began, the view has not seen the touch yet and must not
        // get a cancel without a begin.
        if (view && t->viewSawBegin_) view->touchesCancelled({t}, event);
    }
}

}  // namespace ui
