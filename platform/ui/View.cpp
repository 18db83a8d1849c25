/*
 * Keeps a tree of views: where each one sits in its superview, which one a point hits, when its
 * subviews are arranged and what has to be painted again. Position comes from centre, bounds and
 * transform, and points travel between views one superview link at a time. Setters for animatable
 * properties first tell the animator, then store the value; a change of size also runs on into
 * autoresizing, a layout request and a paint request. Changes to the look or the tree end up in
 * one counter shared by all views and in a single observer, which hears either the touched area or
 * that anything may have changed.
 */
#include "ui/View.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ui/Animation.h"
#include "ui/GestureRecognizer.h"
#include "ui/MainThreadCheck.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {
// Relaxed order is enough because the counter only says that something changed and hands no other
// data between threads. One change can raise it several times (a setFrame with a new size does so
// at least three times), so compare values for difference and read nothing into the amount.
std::atomic<unsigned long> generation{0};
View::DisplayObserver displayObserver;
// The observer runs inside the setter, sometimes before the new value is stored, as in setFrame,
// so it can take note of the change but not yet read the result.
void bumpGeneration() {
    generation.fetch_add(1, std::memory_order_relaxed);
    if (displayObserver) displayObserver(std::nullopt);
}
}  // namespace

gfx::Rect contentRect(ContentMode mode, gfx::Size content, const gfx::Rect& b) {
    const double w = content.width, h = content.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // Empty content has no proportions and would divide by zero below, so it gets the
            // whole bounds.
            if (w <= 0 || h <= 0) return b;
            const double sx = b.width() / w, sy = b.height() / h;
            // The smaller scale keeps all content inside; the larger one covers the bounds and
            // lets the rest stick out. For 200 x 100 content in 100 x 100 bounds the scales are
            // 0.5 and 1: fitting gives 100 x 50 at y 25, filling gives 200 x 100 at x -50.
            const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return gfx::Rect(b.midX() - w * s / 2, b.midY() - h * s / 2, w * s, h * s);
        }
        // From here on the content keeps its own size. If it is larger than the bounds it sticks
        // out, on both sides when centred: 200 wide in 100 starts at x -50.
        case ContentMode::Center: return gfx::Rect(b.midX() - w / 2, b.midY() - h / 2, w, h);
        case ContentMode::Top: return gfx::Rect(b.midX() - w / 2, b.minY(), w, h);
        case ContentMode::Bottom: return gfx::Rect(b.midX() - w / 2, b.maxY() - h, w, h);
        case ContentMode::Left: return gfx::Rect(b.minX(), b.midY() - h / 2, w, h);
        case ContentMode::Right: return gfx::Rect(b.maxX() - w, b.midY() - h / 2, w, h);
        case ContentMode::TopLeft: return gfx::Rect(b.minX(), b.minY(), w, h);
        case ContentMode::TopRight: return gfx::Rect(b.maxX() - w, b.minY(), w, h);
        case ContentMode::BottomLeft: return gfx::Rect(b.minX(), b.maxY() - h, w, h);
        case ContentMode::BottomRight: return gfx::Rect(b.maxX() - w, b.maxY() - h, w, h);
    }
    return b;
}

// During construction typeid(*this) names View, also when a subclass is being made.
View::View(const CallSite& where) { requireMainThread(typeid(*this), where); }

View::View(const gfx::Rect& frame, const CallSite& where) {
    requireMainThread(typeid(*this), where);
    // boundsSizeDidChange resolves to View's own empty version here, so a subclass that overrides
    // it does not hear of this first size.
    setFrame(frame);
}

View::~View() {
    // Others may still hold the subviews and recognizers, so their plain pointers back to this
    // view are cleared. None of the tree hooks run for this.
    for (auto& subview : subviews_) subview->superview_ = nullptr;
    for (auto& recognizer : recognizers_) recognizer->attach(nullptr);
}

// ----- geometry -----

gfx::Rect View::frame() const {
    const double w = bounds_.width(), h = bounds_.height();
    if (transform_.isIdentity()) return gfx::Rect(center_.x - w / 2, center_.y - h / 2, w, h);
    // The frame is worked out and not stored. Corners are taken relative to the centre,
    // transformed, and boxed: a 100 x 50 view turned by 90 degrees has a frame of 50 x 100 around
    // the same centre.
    const gfx::Point corners[] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& c : corners) {
        const gfx::Point p = transform_.apply(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return gfx::Rect(center_.x + x0, center_.y + y0, x1 - x0, y1 - y0);
}

void View::setFrame(const gfx::Rect& frame) {
    noteAnimatableChange();
    center_ = {frame.midX(), frame.midY()};
    // The size goes to the bounds as given, without undoing the transform, so frame() returns the
    // same rectangle only while the transform is the identity. A width of -40 is stored as 40.
    setBoundsSize({std::fabs(frame.width()), std::fabs(frame.height())});
}

void View::setBounds(const gfx::Rect& bounds) {
    noteAnimatableChange();
    // Moving the origin shifts the subviews on screen without changing their frames, which is how
    // content scrolls, so it needs a new paint but no layout. The centre stays put, so a new size
    // grows or shrinks the view evenly about it.
    if (bounds_.origin != bounds.origin) {
        bounds_.origin = bounds.origin;
        setNeedsDisplay();
    }
    setBoundsSize(bounds.size);
}

void View::setBoundsSize(gfx::Size size) {
    // Stopping on an equal size keeps a mere move from causing a layout.
    if (bounds_.size == size) return;
    const gfx::Size old = bounds_.size;
    bounds_.size = size;
    // The new size is already stored when the hook and the autoresizing run, and both need the old
    // one to know the change. The layout request follows, so a later layoutSubviews starts from
    // the autoresized frames.
    boundsSizeDidChange(old);
    if (autoresizesSubviews_) resizeSubviews(old);
    setNeedsLayout();
    setNeedsDisplay();
}

void View::setCenter(gfx::Point center) {
    noteAnimatableChange();
    center_ = center;
    // noteAnimatableChange already gave notice before the new value was stored; this one comes
    // after it.
    bumpGeneration();
}

void View::setTransform(const gfx::AffineTransform& transform) {
    noteAnimatableChange();
    transform_ = transform;
    bumpGeneration();
}

namespace {
// Shares the change `delta` among the flexible parts in proportion to their sizes (equally when all are zero).
void distribute(double delta, bool flex[3], double part[3], double out[3]) {
    double total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i)
        if (flex[i]) total += part[i], ++count;
    for (int i = 0; i < 3; ++i) {
        out[i] = 0;
        if (!flex[i]) continue;
        // With a change of 100 and flexible parts of 20, 60 and 20, they get 20, 60 and 20; if
        // only the middle one is flexible it gets all 100. The equal split also covers a total
        // below zero, and count is at least 1 here because this part is flexible.
        out[i] = total > 0 ? delta * part[i] / total : delta / count;
    }
}
}  // namespace

void View::resizeSubviews(gfx::Size old) {
    const double dw = bounds_.width() - old.width, dh = bounds_.height() - old.height;
    for (auto& sub : subviews_) {
        const unsigned m = sub->autoresizingMask_;
        // With no flags the frame stays as it is, which holds the subview at its distance from the
        // top left.
        if (m == AutoresizingNone) continue;
        gfx::Rect f = sub->frame();
        if (dw != 0) {
            bool flex[3] = {(m & AutoresizingFlexibleLeftMargin) != 0, (m & AutoresizingFlexibleWidth) != 0,
                            (m & AutoresizingFlexibleRightMargin) != 0};
            // Left margin, width and right margin add up to the old width. In 100 points, a
            // subview at x 10 and 80 wide has 10 left over; if the parent grows to 200 and only
            // the width is flexible, it becomes 180. A subview that sticks out has a negative
            // right margin.
            double part[3] = {f.x(), f.width(), old.width - f.x() - f.width()}, out[3];
            if (flex[0] || flex[1] || flex[2]) {
                distribute(dw, flex, part, out);
                // The right margin's share is not stored anywhere: it results from the new
                // position and width.
                f.origin.x += out[0];
                f.size.width += out[1];
            }
        }
        if (dh != 0) {
            bool flex[3] = {(m & AutoresizingFlexibleTopMargin) != 0, (m & AutoresizingFlexibleHeight) != 0,
                            (m & AutoresizingFlexibleBottomMargin) != 0};
            double part[3] = {f.y(), f.height(), old.height - f.y() - f.height()}, out[3];
            if (flex[0] || flex[1] || flex[2]) {
                distribute(dh, flex, part, out);
                f.origin.y += out[0];
                f.size.height += out[1];
            }
        }
        // If this changes the subview's size, it resizes its own subviews in turn, so the change
        // runs down the tree.
        sub->setFrame(f);
    }
}

gfx::Point View::toSuperview(gfx::Point p) const {
    // Measures the point from the middle of the bounds, since the transform works about the
    // centre, and takes off the bounds' origin. With bounds (0, 120, 320, 400) and centre (160,
    // 200), the point (0, 150) comes out at (0, 30).
    const gfx::Point local{p.x - bounds_.x() - bounds_.width() / 2, p.y - bounds_.y() - bounds_.height() / 2};
    const gfx::Point t = transform_.apply(local);
    return {t.x + center_.x, t.y + center_.y};
}

gfx::Point View::fromSuperview(gfx::Point p) const {
    // Undoes the steps of toSuperview in reverse order.
    const gfx::Point t = transform_.inverted().apply({p.x - center_.x, p.y - center_.y});
    return {t.x + bounds_.x() + bounds_.width() / 2, t.y + bounds_.y() + bounds_.height() / 2};
}

gfx::Point View::convertPoint(gfx::Point point, const View* toView) const {
    gfx::Point p = point;
    // Climbs to the root, whose own coordinates are the common ground; its centre and transform
    // are left out. Then it goes down to the target, so both views have to be in the same tree for
    // the result to mean anything.
    for (const View* v = this; v->superview_; v = v->superview_) p = v->toSuperview(p);
    if (!toView) return p;
    // Down from the root to `toView`.
    std::vector<const View*> chain;
    for (const View* v = toView; v->superview_; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
    return p;
}

gfx::Point View::convertPointFrom(gfx::Point point, const View* fromView) const {
    if (fromView) return fromView->convertPoint(point, this);
    // Without a source view the point is taken to be in the root's coordinates. The chain is
    // collected upwards and walked backwards, because each step down needs the point in the
    // superview's coordinates.
    std::vector<const View*> chain;
    for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
    gfx::Point p = point;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
    return p;
}

namespace {
gfx::Rect boundingBox(const gfx::Point (&pts)[4]) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& p : pts)
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    return gfx::Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

gfx::Rect View::convertRect(const gfx::Rect& r, const View* toView) const {
    // All four corners are needed, since under a rotation any of them can be the outermost. The
    // result is the upright box around them, so converting there and back can give a larger
    // rectangle.
    const gfx::Point pts[4] = {convertPoint({r.minX(), r.minY()}, toView), convertPoint({r.maxX(), r.minY()}, toView),
                               convertPoint({r.minX(), r.maxY()}, toView), convertPoint({r.maxX(), r.maxY()}, toView)};
    return boundingBox(pts);
}

gfx::Rect View::convertRectFrom(const gfx::Rect& r, const View* fromView) const {
    const gfx::Point pts[4] = {convertPointFrom({r.minX(), r.minY()}, fromView),
                               convertPointFrom({r.maxX(), r.minY()}, fromView),
                               convertPointFrom({r.minX(), r.maxY()}, fromView),
                               convertPointFrom({r.maxX(), r.maxY()}, fromView)};
    return boundingBox(pts);
}

// ----- tree -----

std::shared_ptr<View> View::superview() const {
    if (!superview_) return nullptr;
    // While the superview is not yet owned by a shared_ptr this gives an empty pointer, where
    // shared_from_this() would throw.
    return std::static_pointer_cast<View>(superview_->weak_from_this().lock());
}

Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    // A tree whose root is not a Window is not on any window and gives null.
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

void View::notifyWindowChange(Window* from, Window* to, bool before) {
    // A move within one window is no change of window, so neither the hooks nor the subviews are
    // bothered.
    if (from == to) return;
    if (before) {
        willMoveToWindow(to);
    } else {
        // Only a view that leaves for no window at all gives up being first responder; on a move
        // to another window this line leaves it alone.
        if (!to && isFirstResponder()) resignFirstResponder();
        didMoveToWindow();
    }
    // Works on a copy because the hooks may add or remove subviews while the loop runs.
    for (auto& sub : std::vector<Ptr>(subviews_)) sub->notifyWindowChange(from, to, before);
}

void View::detachFromSuperview(View* newSuperview) {
    View* old = superview_;
    if (!old) return;
    old->willRemoveSubview(this);
    // Keeps this view alive to the end, also when its superview was its only owner.
    Ptr keep;
    auto it = std::find_if(old->subviews_.begin(), old->subviews_.end(), [&](const Ptr& p) { return p.get() == this; });
    if (it != old->subviews_.end()) {
        // Moved out before the erase, which would otherwise destroy the view in the middle of its
        // own method if the superview was its last owner.
        keep = std::move(*it);
        old->subviews_.erase(it);
        superview_ = nullptr;
        if (!newSuperview) {
            // Asked of the old superview, because this view's own link is already cut and window()
            // could no longer find it. For the same reason superview() is empty in the hooks
            // below, while willRemoveSubview above still saw the link.
            Window* oldWindow = old->window();
            notifyWindowChange(oldWindow, nullptr, true);
            willMoveToSuperview(nullptr);
            didMoveToSuperview();
            notifyWindowChange(oldWindow, nullptr, false);
            old->setNeedsLayout();
        }
    }
    superview_ = nullptr;
}

void View::insertSubview(const Ptr& view, std::size_t index) {
    requireMainThread(typeid(*this));
    if (!view || view.get() == this) return;
    Ptr keep = view;
    // Both windows are read before any relinking: window() follows the superview links and would
    // give the new one for both afterwards.
    Window* oldWindow = view->window();
    Window* newWindow = window();
    view->notifyWindowChange(oldWindow, newWindow, true);
    view->willMoveToSuperview(this);
    if (view->superview_) {
        View* old = view->superview_;
        old->willRemoveSubview(view.get());
        auto it = std::find(old->subviews_.begin(), old->subviews_.end(), view);
        if (it != old->subviews_.end()) {
            // Erasing an earlier entry of the same list moves the later ones down by one. In [A,
            // B, C], putting A at index 2 becomes index 1 after the erase and gives [B, A, C],
            // with A still just before C.
            if (old == this && static_cast<std::size_t>(it - subviews_.begin()) < index) --index;
            old->subviews_.erase(it);
        }
        view->superview_ = nullptr;
    }
    // An index beyond the end means in front of all others.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    view->didMoveToSuperview();
    view->notifyWindowChange(oldWindow, newWindow, false);
    didAddSubview(view.get());
    view->setNeedsLayout();
    bumpGeneration();
}

void View::addSubview(const Ptr& view) { insertSubview(view, subviews_.size()); }

void View::insertSubviewBelow(const Ptr& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& p) { return p.get() == sibling; });
    // Later entries lie in front. If the sibling is not found here, the view goes to the very
    // front; if the view already precedes it in this list, insertSubview corrects the index.
    insertSubview(view, it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const Ptr& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& p) { return p.get() == sibling; });
    insertSubview(view,
                  it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::removeFromSuperview() {
    requireMainThread(typeid(*this));
    detachFromSuperview(nullptr);
    // Uses no member of this view, which matters because the view may be gone by now if the
    // superview was its only owner.
    bumpGeneration();
}

void View::bringSubviewToFront(const View* view) {
    requireMainThread(typeid(*this));
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& p) { return p.get() == view; });
    if (it == subviews_.end()) return;
    // Moves one view to the end and keeps the order of the rest: A in [A, B, C] gives [B, C, A].
    // The superview stays the same, so no tree hooks run.
    std::rotate(it, it + 1, subviews_.end());
    bumpGeneration();
}

void View::sendSubviewToBack(const View* view) {
    requireMainThread(typeid(*this));
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& p) { return p.get() == view; });
    if (it == subviews_.end()) return;
    // The mirror image: C in [A, B, C] gives [C, A, B].
    std::rotate(subviews_.begin(), it, it + 1);
    bumpGeneration();
}

void View::exchangeSubviews(std::size_t a, std::size_t b) {
    requireMainThread(typeid(*this));
    if (a >= subviews_.size() || b >= subviews_.size()) return;
    std::swap(subviews_[a], subviews_[b]);
    bumpGeneration();
}

bool View::isDescendantOf(const View* view) const {
    // Starts at this view, so a view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

View* View::viewWithTag(int tag) {
    return findView(*this, [tag](View& v) { return v.tag() == tag; });
}

View* findView(View& root, const std::function<bool(View&)>& match) {
    if (match(root)) return &root;
    // Walks the live list, so `match` must not add or remove subviews.
    for (auto& sub : root.subviews())
        if (View* found = findView(*sub, match)) return found;
    return nullptr;
}

// ----- look -----

void View::setBackgroundColor(const gfx::Color& color) {
    noteAnimatableChange();
    backgroundColor_ = color;
    setNeedsDisplay();
}

void View::setAlpha(double alpha) {
    noteAnimatableChange();
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    bumpGeneration();
}

void View::setHidden(bool hidden) {
    requireMainThread(typeid(*this));
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    if (hidden && isFirstResponder()) resignFirstResponder();
    bumpGeneration();
}

void View::setClipsToBounds(bool clips) {
    requireMainThread(typeid(*this));
    clipsToBounds_ = clips;
    bumpGeneration();
}

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}

// ----- interaction -----

View* View::hitTest(gfx::Point point, const Event* event) {
    // Any of these takes the whole subtree out of touch handling, not just this view.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    // Tested before the subviews, so the parts of them outside these bounds cannot be hit, even
    // where they are painted.
    if (!pointInside(point, event)) return nullptr;
    // Goes from the last subview to the first, because later ones are painted in front. The copied
    // pointer keeps the subview alive while its hitTest, which may be overridden, runs.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const Ptr sub = *it;
        if (View* hit = sub->hitTest(sub->fromSuperview(point), event)) return hit;
    }
    return this;
}

bool View::pointInside(gfx::Point point, const Event*) const { return bounds_.contains(point); }

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer serves one view at a time, so it leaves its old one first. Adding it again to
    // the same view does nothing.
    if (View* old = recognizer->view(); old && old != this) old->removeGestureRecognizer(recognizer.get());
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
    recognizers_.push_back(recognizer);
    recognizer->attach(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                           [&](const std::shared_ptr<GestureRecognizer>& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) return;
    (*it)->attach(nullptr);
    recognizers_.erase(it);
}

Responder* View::nextResponder() const {
    // A view with a controller passes events to it first; how they go on to the superview is then
    // up to the controller.
    if (controller_) return controller_;
    return superview_;
}

// ----- layout -----

void View::setNeedsLayout(const CallSite& where) {
    requireMainThread(typeid(*this), where);
    // Only marks the view, so many changes in a row cost one layoutSubviews at the next
    // layoutIfNeeded.
    needsLayout_ = true;
    bumpGeneration();
}

void View::layoutIfNeeded() {
    requireMainThread(typeid(*this));
    if (needsLayout_) {
        // Cleared before the call, so a request made during layoutSubviews stays set for the next
        // pass and is not lost.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Goes down even if this view needed nothing, because a request marks only the view itself and
    // not its ancestors. The copy is made after layoutSubviews, so subviews it added are included.
    for (auto& sub : std::vector<Ptr>(subviews_)) sub->layoutIfNeeded();
}

gfx::Size View::sizeThatFits(gfx::Size) const { return bounds_.size; }

void View::sizeToFit() {
    const gfx::Size s = sizeThatFits(bounds_.size);
    // Keeps the top left corner and lets the centre move: (10, 10, 100, 50) fitted to 60 x 20
    // becomes (10, 10, 60, 20). By default sizeThatFits returns the present size, so nothing
    // changes without an override.
    gfx::Rect f = frame();
    f.size = s;
    setFrame(f);
}

// ----- drawing -----

void View::draw(gfx::Context&, const gfx::Rect&) {}

void View::setNeedsDisplay(const CallSite& where) {
    requireMainThread(typeid(*this), where);
    bumpGeneration();
}

void View::setNeedsDisplayInRect(const gfx::Rect& rect, const CallSite& where) {
    requireMainThread(typeid(*this), where);
    // Raises the counter directly, since bumpGeneration() would report that the whole window may
    // have changed. The counter goes up even when the area shows nowhere; the observer is then not
    // called.
    generation.fetch_add(1, std::memory_order_relaxed);
    if (!displayObserver) return;
    if (const auto area = shownArea(rect)) displayObserver(area);
}

std::optional<gfx::Rect> View::shownArea(const gfx::Rect& rect) const {
    gfx::Rect area = rect;
    const View* v = this;
    for (;; v = v->superview_) {
        // Checked for each ancestor and the root as well, since one hidden view hides all below
        // it. The limit is lower than in hitTest: at alpha 0.005 a view still counts as shown but
        // takes no touches.
        if (v->hidden_ || v->alpha_ <= 0) return std::nullopt;
        // Clipping comes before the step up, while the area is still in this view's own
        // coordinates.
        if (v->clipsToBounds_) area = area.intersection(v->bounds_);
        if (area.isEmpty()) return std::nullopt;
        if (!v->superview_) break;
        const gfx::Point corners[4] = {v->toSuperview({area.minX(), area.minY()}),
                                       v->toSuperview({area.maxX(), area.minY()}),
                                       v->toSuperview({area.minX(), area.maxY()}),
                                       v->toSuperview({area.maxX(), area.maxY()})};
        // Under a rotation the box is larger than the true area, so it may repaint too much but
        // does not miss a part.
        area = boundingBox(corners);
    }
    if (!dynamic_cast<const Window*>(v)) return std::nullopt;
    return area;
}

unsigned long View::displayGeneration() { return generation.load(std::memory_order_relaxed); }

void View::setDisplayObserver(DisplayObserver observer) { displayObserver = std::move(observer); }

void View::noteAnimatableChange(const CallSite& where) {
    requireMainThread(typeid(*this), where);
    // The animator is told while the old value is still in place, so setters have to call this
    // before they store the new one.
    Animator::shared().noteChange(*this);
    bumpGeneration();
}

}  // namespace ui
