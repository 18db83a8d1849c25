/*
 * Scrolls by moving the origin of the view's bounds, with setContentOffset() as the one place that
 * does so and tells the delegate. Pan gestures and wheel turns share one path: beginDragging(),
 * dragTo() for each movement, then endDragging(), which picks the resting place. Pinches go
 * through applyZoom(), which scales the delegate's view and then corrects the offset. Offsets and
 * scales change at once; the timers only delay the notice that a movement has ended. Dragging also
 * extends a deadline until which the indicators are drawn over the subviews.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "graphics/Context.h"

namespace ui {

namespace {
constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorMargin = 2;
constexpr double kIndicatorMinimumLength = 9;

// Where an indicator stands along its track: as long as the part in sight, as far along as the offset.
std::pair<double, double> indicatorSpan(double trackStart, double trackLength, double visible, double total,
                                        double offset, double minOffset, double maxOffset) {
    // With a track of 296, 300 points in sight and 1000 in total, the length is 88.8; very long
    // content still leaves 9 points to see.
    const double length = std::clamp(trackLength * visible / total, kIndicatorMinimumLength, trackLength);
    // Content with no range to scroll stays at 0, which also avoids dividing by zero. Offsets past
    // either end are held at the end of the track.
    const double progress = maxOffset > minOffset ? std::clamp((offset - minOffset) / (maxOffset - minOffset), 0.0, 1.0) : 0;
    return {trackStart + (trackLength - length) * progress, length};
}
}  // namespace

ScrollView::ScrollView() { setUp(); }

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) { setUp(); }

ScrollView::~ScrollView() {
    // The callbacks hold a plain `this`, so they are removed here in case a recognizer is still
    // held elsewhere.
    pan_->removeAllTargets();
    pan_->shouldBeginWithTranslation = nullptr;
    pinch_->removeAllTargets();
}

void ScrollView::setUp() {
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>();
    pinch_ = std::make_shared<PinchGestureRecognizer>();
    addGestureRecognizer(pan_);
    addGestureRecognizer(pinch_);
    // The recognizers live exactly as long as this view, so they may call back through `this`.
    pan_->addTarget([this](GestureRecognizer& r) { handlePan(static_cast<PanGestureRecognizer&>(r)); });
    pinch_->addTarget([this](GestureRecognizer& r) { handlePinch(static_cast<PinchGestureRecognizer&>(r)); });
    // A drag across the direction the content scrolls in is left to others (a swipe on a row, for instance).
    pan_->shouldBeginWithTranslation = [this](gfx::Point t) {
        // The comparison is strict, so an exact diagonal counts as vertical.
        return std::fabs(t.x) > std::fabs(t.y) ? canScrollHorizontally() : canScrollVertically();
    };
}

void ScrollView::setScrollEnabled(bool enabled) {
    // Kept besides the recognizer's own switch because scrollWheel() does not go through the
    // recognizer and must check it too.
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

void ScrollView::setContentSize(gfx::Size size) {
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(const gfx::EdgeInsets& insets) {
    contentInset_ = insets;
    setNeedsLayout();
}

// The offset is taken as given: callers that must stay within the content clamp it first, while
// dragTo() passes offsets beyond the ends on purpose. An unchanged offset sends no scroll notice,
// but with `animated` the end notice is still scheduled.
void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
    if (offset != contentOffset()) {
        setBounds(gfx::Rect(offset, bounds().size));
        contentOffsetDidChange();
        setNeedsLayout();
        if (auto d = delegate()) d->scrollViewDidScroll(*this);
    }
    if (animated) {
        settleTimer_.cancel();
        // Held weakly so that the waiting timer neither keeps the view alive nor touches one that
        // is gone.
        std::weak_ptr<Responder> weak = weak_from_this();
        settleTimer_ = ns::performAfter(kSettleDuration, [weak] {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self) return;
            if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
        });
    }
}

// Insets extend the range below zero: a top inset of 64 lets the offset go to -64, which puts the
// content's top 64 points down.
gfx::Point ScrollView::minimumOffset() const { return {-contentInset_.left, -contentInset_.top}; }

gfx::Point ScrollView::maximumOffset() const {
    // The maximum is never below the minimum, which std::clamp needs in clampedOffset(). Content
    // 1000 high in a 300-point view reaches 700; content 200 high with a top inset of 20 gives -20
    // for both, so it stays put.
    const gfx::Point min = minimumOffset();
    return {std::max(min.x, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(min.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

gfx::Point ScrollView::clampedOffset(gfx::Point p) const {
    const gfx::Point min = minimumOffset(), max = maximumOffset();
    return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y)};
}

bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::touchesBegan(const TouchSet& touches, const Event& event) {
    tracking_ = true;
    View::touchesBegan(touches, event);
}

void ScrollView::touchesEnded(const TouchSet& touches, const Event& event) {
    tracking_ = false;
    View::touchesEnded(touches, event);
}

void ScrollView::touchesCancelled(const TouchSet& touches, const Event& event) {
    tracking_ = false;
    View::touchesCancelled(touches, event);
}

// Where the content comes to stand after a drag: the nearest offset in range or, with paging, the
// start of a page. The velocity only picks the page; it adds no distance without paging.
gfx::Point ScrollView::restingOffset(gfx::Point velocity) const {
    gfx::Point target = clampedOffset(contentOffset());
    if (!pagingEnabled) return target;
    const double w = bounds().width(), h = bounds().height();
    auto page = [](double offset, double size, double v) {
        // A view without size has no pages, and dividing by it must be avoided.
        if (size <= 0) return offset;
        double p = offset / size;
        // A quick flick goes on to the next page; otherwise the nearest page wins.
        p = v < -300 ? std::ceil(p) : v > 300 ? std::floor(p) : std::round(p);
        // Velocity is the finger's, so a negative one moves to higher offsets. At 400 in a
        // 320-point view the position is page 1.25: a slow release rests at 320, one at -400 goes
        // on to 640.
        return p * size;
    };
    if (canScrollHorizontally()) target.x = page(contentOffset().x, w, velocity.x);
    if (canScrollVertically()) target.y = page(contentOffset().y, h, velocity.y);
    // Clamped again because the last page may be only partly filled, and its start may lie past
    // the maximum.
    return clampedOffset(target);
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    // The delegate is called along the way and may drop the last reference to this view; this one
    // keeps it alive until the method returns.
    auto keep = weak_from_this().lock();
    switch (pan.state()) {
        case GestureState::Began:
            // Falling through applies the distance already covered when the gesture is recognized.
            beginDragging();
            [[fallthrough]];
        // Measured in the superview because this view's own coordinates shift as it scrolls, which
        // would distort the translation.
        case GestureState::Changed: dragTo(pan.translationInView(this->superviewPointer())); break;
        case GestureState::Ended:
        case GestureState::Cancelled: endDragging(pan.velocityInView(this->superviewPointer())); break;
        default: break;
    }
}

bool ScrollView::scrollWheel(gfx::Point, gfx::Point delta) {
    if (!scrollEnabled_ || isTracking()) return false;
    auto keep = weak_from_this().lock();
    if (!wheelTurning_) {
        // The content cannot move that way: the view holding this one may.
        const bool across = std::fabs(delta.x) > std::fabs(delta.y);
        // Checked only when a turn starts. Refusing here, before any state changes, leaves no
        // half-begun drag behind.
        if (across ? !canScrollHorizontally() : !canScrollVertically()) return false;
        wheelTurning_ = true;
        wheelTranslation_ = {};
        beginDragging();
    }
    // Deltas are summed into a finger-like translation. dragTo() subtracts it again, so a delta of
    // 10 down the content raises the offset by 10.
    wheelTranslation_ = {wheelTranslation_.x - delta.x, wheelTranslation_.y - delta.y};
    dragTo(wheelTranslation_);
    // A wheel has no lifting finger: the turn ends when the wheel rests a moment, and the content settles.
    wheelRest_.cancel();
    // Each wheel event replaces the timer, so only the last event of a turn gets to end it.
    std::weak_ptr<Responder> weak = weak_from_this();
    wheelRest_ = ns::performAfter(kWheelRest, [weak] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self || !self->wheelTurning_) return;
        // Cleared before endDragging() calls the delegate, so a wheel event from then on starts a
        // new turn. The zero velocity makes paging choose the nearest page.
        self->wheelTurning_ = false;
        self->endDragging({0, 0});
    });
    return true;
}

void ScrollView::beginDragging() {
    // Catching the content while it settles drops the pending end notice, so the delegate hears of
    // a new drag instead.
    settleTimer_.cancel();
    decelerating_ = false;
    dragging_ = true;
    // dragStartOffset_ is what translations are counted from; dragOffset_ is the offset the drag
    // itself last set, by which dragTo() notices moves made by others.
    dragStartOffset_ = dragOffset_ = contentOffset();
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragTo(gfx::Point t) {
    // If something else moved the content since the last step, the start moves by the same amount,
    // so the drag goes on from there rather than jumping back. Having set 50 and now finding 80,
    // it shifts the start by 30.
    dragStartOffset_ = {dragStartOffset_.x + contentOffset().x - dragOffset_.x,
                        dragStartOffset_.y + contentOffset().y - dragOffset_.y};
    gfx::Point target = dragStartOffset_;
    if (canScrollHorizontally()) target.x -= t.x;
    if (canScrollVertically()) target.y -= t.y;
    // The lock is decided anew on each step from the whole translation, so the locked axis can
    // change during a drag.
    if (directionalLockEnabled) {
        if (std::fabs(t.x) > std::fabs(t.y))
            target.y = dragStartOffset_.y;
        else
            target.x = dragStartOffset_.x;
    }
    keepIndicatorsShown(kIndicatorLinger);
    // With a maximum of 700, a target of 740 becomes 720 when bouncing and 700 when not.
    const gfx::Point clamped = clampedOffset(target);
    // Past an end the content follows the finger at half speed, or not at all without bouncing.
    if (bounces)
        target = {clamped.x + (target.x - clamped.x) / 2, clamped.y + (target.y - clamped.y) / 2};
    else
        target = clamped;
    // Recorded before setContentOffset(), whose delegate call may move the content again; the next
    // step then sees that as a move by others.
    dragOffset_ = target;
    setContentOffset(target);
}

void ScrollView::endDragging(gfx::Point velocity) {
    dragging_ = false;
    const gfx::Point rest = restingOffset(velocity);
    // Without paging, a release within range is already at rest, so no deceleration notices
    // follow. Only an overshoot or an unfinished page makes this true.
    const bool decelerate = rest != contentOffset();
    keepIndicatorsShown(decelerate ? kSettleDuration + kIndicatorLinger : kIndicatorLinger);
    // The delegate is fetched again for each notice, since handling one may replace it.
    if (auto d = delegate()) d->scrollViewDidEndDragging_willDecelerate(*this, decelerate);
    if (!decelerate) return;
    decelerating_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    // The content jumps to its resting place now; decelerating_ stays set until the timer fires,
    // which keeps the indicators shown and times the end notice.
    setContentOffset(rest);
    std::weak_ptr<Responder> weak = weak_from_this();
    settleTimer_ = ns::performAfter(kSettleDuration, [weak] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self || !self->decelerating_) return;
        self->decelerating_ = false;
        if (auto d = self->delegate()) d->scrollViewDidEndDecelerating(*self);
    });
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
    auto d = delegate();
    // Equal limits leave nothing to zoom, so pinches are ignored unless the delegate has widened
    // the range and names a view.
    if (!d || maximumZoomScale <= minimumZoomScale) return;
    auto zoomView = d->viewForZoomingInScrollView(*this);
    if (!zoomView) return;
    switch (pinch.state()) {
        case GestureState::Began:
            zooming_ = true;
            // The pinch reports its scale since it began, so it multiplies this start value: from
            // 2, a pinch of 1.5 gives 3.
            zoomStartScale_ = zoomScale_;
            d->scrollViewWillBeginZooming_withView(*this, zoomView.get());
            [[fallthrough]];
        case GestureState::Changed: {
            double s = zoomStartScale_ * pinch.scale();
            // With bouncesZoom the scale may pass the limits while the fingers are down; the end
            // of the pinch brings it back within them.
            if (!bouncesZoom) s = std::clamp(s, minimumZoomScale, maximumZoomScale);
            applyZoom(s);
            break;
        }
        case GestureState::Ended:
        case GestureState::Cancelled:
            zooming_ = false;
            applyZoom(std::clamp(zoomScale_, minimumZoomScale, maximumZoomScale));
            d->scrollViewDidEndZooming_withView_atScale(*this, zoomView.get(), zoomScale_);
            break;
        default: break;
    }
}

// Sets the scale without checking the zoom limits, which is left to the callers so that a pinch
// can overshoot. Without a zooming view, or for a scale of zero or less, nothing changes,
// zoomScale_ included.
void ScrollView::applyZoom(double scale) {
    auto d = delegate();
    auto zoomView = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomView || scale <= 0) return;
    const double old = zoomScale_;
    zoomScale_ = scale;
    zoomView->setTransform(gfx::AffineTransform::scale(scale, scale));
    const gfx::Rect f = zoomView->frame();
    // Scaling about the centre pushes the frame's origin away from zero. A 100×100 view centred at
    // (50, 50) and doubled starts at (-50, -50); moving the centre to (100, 100) brings its corner
    // back to (0, 0).
    zoomView->setCenter({zoomView->center().x - f.x(), zoomView->center().y - f.y()});
    // Must be updated before the offset is clamped below, as the range depends on it.
    contentSize_ = zoomView->frame().size;
    // The middle of what is shown stays in the middle.
    const gfx::Point mid{contentOffset().x + bounds().width() / 2, contentOffset().y + bounds().height() / 2};
    const double k = old > 0 ? scale / old : 1;
    // At offset 100 in a 320-point width the middle is 260; doubling the scale puts it at 520, so
    // the offset becomes 360, if that is in range.
    setContentOffset(clampedOffset({mid.x * k - bounds().width() / 2, mid.y * k - bounds().height() / 2}));
    d->scrollViewDidZoom(*this);
}

// The scale is applied at once, and `animated` only adds a later end notice. Without it, no end
// notice is sent from here.
void ScrollView::setZoomScale(double scale, bool animated) {
    applyZoom(std::clamp(scale, minimumZoomScale, maximumZoomScale));
    if (animated) {
        auto d = delegate();
        auto zoomView = d ? d->viewForZoomingInScrollView(*this) : nullptr;
        std::weak_ptr<Responder> weak = weak_from_this();
        // The zooming view is held strongly so that the plain pointer given to the delegate is
        // still valid when the timer fires.
        settleTimer_ = ns::performAfter(kSettleDuration, [weak, zoomView] {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self) return;
            if (auto d = self->delegate()) d->scrollViewDidEndZooming_withView_atScale(*self, zoomView.get(), self->zoomScale_);
        });
    }
}

void ScrollView::zoomToRect(const gfx::Rect& rect, bool animated) {
    // An empty rectangle would make the scale below divide by zero.
    if (rect.isEmpty()) return;
    // `rect` is in the zooming view's own coordinates.
    const double s = std::clamp(std::min(bounds().width() / rect.width(), bounds().height() / rect.height()),
                                minimumZoomScale, maximumZoomScale);
    // Zooming comes first because it sets the content size that clampedOffset() uses. An 80×80
    // rectangle in a 320×480 view asks for scale 4, the smaller of 4 and 6, so that it fits both
    // ways.
    setZoomScale(s, animated);
    setContentOffset(clampedOffset({rect.midX() * s - bounds().width() / 2, rect.midY() * s - bounds().height() / 2}));
}

// Moves no further than needed: with 300 points showing from 0, a rectangle from 350 to 400 gives
// offset 100. The left and top edges are checked last, so they win when the rectangle is larger
// than the view.
void ScrollView::scrollRectToVisible(const gfx::Rect& rect, bool animated) {
    gfx::Point o = contentOffset();
    const gfx::Size s = bounds().size;
    if (rect.maxX() > o.x + s.width) o.x = rect.maxX() - s.width;
    if (rect.minX() < o.x) o.x = rect.minX();
    if (rect.maxY() > o.y + s.height) o.y = rect.maxY() - s.height;
    if (rect.minY() < o.y) o.y = rect.minY();
    setContentOffset(clampedOffset(o), animated);
}

bool ScrollView::scrollToTop() {
    if (!scrollsToTop) return false;
    auto d = delegate();
    if (d && !d->scrollViewShouldScrollToTop(*this)) return false;
    // The horizontal position is kept. The offset changes at once, so the notice below comes
    // before the one that the scrolling animation ended.
    setContentOffset({contentOffset().x, -contentInset_.top}, true);
    if (d) d->scrollViewDidScrollToTop(*this);
    return true;
}

void ScrollView::flashScrollIndicators() { keepIndicatorsShown(kIndicatorLinger); }

void ScrollView::keepIndicatorsShown(double seconds) {
    // Deadlines only move later, so a short linger cannot cut short a longer one set by
    // endDragging().
    indicatorsUntil_ = std::max(indicatorsUntil_, ns::RunLoop::main().now() + seconds);
    setNeedsDisplay();
    // Paint again once they are due to go.
    indicatorTimer_.cancel();
    std::weak_ptr<Responder> weak = weak_from_this();
    // The wait runs to the combined deadline, not just for `seconds`, so the repaint finds the
    // indicators due to go.
    indicatorTimer_ = ns::performAfter(indicatorsUntil_ - ns::RunLoop::main().now(), [weak] {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->setNeedsDisplay();
    });
}

bool ScrollView::areScrollIndicatorsShown() const {
    // The clock counts whole nanoseconds while the deadline is a double: a microsecond's slack keeps the rounding
    // of either from holding the indicators past their time.
    return dragging_ || decelerating_ || ns::RunLoop::main().now() + 1e-6 < indicatorsUntil_;
}

gfx::Rect ScrollView::verticalScrollIndicatorRect() const {
    const gfx::Rect b = bounds();
    const double total = contentSize_.height + contentInset_.top + contentInset_.bottom;
    if (!showsVerticalScrollIndicator || total <= b.height()) return {};
    const gfx::EdgeInsets& in = scrollIndicatorInsets;
    const double trackLength = b.height() - in.top - in.bottom - 2 * kIndicatorMargin;
    const auto [y, length] = indicatorSpan(b.minY() + in.top + kIndicatorMargin, trackLength, b.height(), total,
                                           b.minY(), minimumOffset().y, maximumOffset().y);
    return gfx::Rect(b.maxX() - in.right - kIndicatorMargin - kIndicatorThickness, y, kIndicatorThickness, length);
}

// The same calculation along x, with the bar set against the bottom edge.
gfx::Rect ScrollView::horizontalScrollIndicatorRect() const {
    const gfx::Rect b = bounds();
    const double total = contentSize_.width + contentInset_.left + contentInset_.right;
    if (!showsHorizontalScrollIndicator || total <= b.width()) return {};
    const gfx::EdgeInsets& in = scrollIndicatorInsets;
    const double trackLength = b.width() - in.left - in.right - 2 * kIndicatorMargin;
    const auto [x, length] = indicatorSpan(b.minX() + in.left + kIndicatorMargin, trackLength, b.width(), total,
                                           b.minX(), minimumOffset().x, maximumOffset().x);
    return gfx::Rect(x, b.maxY() - in.bottom - kIndicatorMargin - kIndicatorThickness, length, kIndicatorThickness);
}

void ScrollView::drawOverSubviews(gfx::Context& context, const gfx::Rect&) {
    if (!areScrollIndicatorsShown()) return;
    context.setFillColor(gfx::Color::black().withAlpha(0.5));
    for (const gfx::Rect& r : {verticalScrollIndicatorRect(), horizontalScrollIndicatorRect()}) {
        if (r.isEmpty()) continue;
        context.beginPath();
        // A radius of half the thickness makes the ends fully round.
        context.addRoundedRect(r, kIndicatorThickness / 2);
        context.fillPath();
    }
}

}  // namespace ui
