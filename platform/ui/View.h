#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "ui/Layer.h"
#include "ui/MainThreadCheck.h"
#include "ui/Responder.h"

namespace gfx {
class Context;
}

namespace ui {

class Window;
class ViewController;
class GestureRecognizer;

// How a view's subview follows a change of the view's size (flags combine).
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

// How content (an image, drawn content) is placed in a view's bounds.
enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw,
    Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight,
};
// The rectangle content of `contentSize` takes inside `bounds` under `mode`.
gfx::Rect contentRect(ContentMode mode, gfx::Size contentSize, const gfx::Rect& bounds);

// A rectangle on the screen and the root of everything shown: a retained tree of views.
// Views are always held by std::shared_ptr; the superview link is a plain pointer that the superview clears when it
// lets go of the view, so it never dangles. Geometry follows the usual model: bounds and center define the frame,
// through the transform.
class View : public Responder {
public:
    using Ptr = std::shared_ptr<View>;

    // Made on the main thread only (see MainThreadCheck.h), like every change below.
    View(const CallSite& where = CallSite::current());
    explicit View(const gfx::Rect& frame, const CallSite& where = CallSite::current());
    ~View() override;

    // Geometry.
    gfx::Rect frame() const;
    void setFrame(const gfx::Rect& frame);
    const gfx::Rect& bounds() const { return bounds_; }
    void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const { return center_; }
    void setCenter(gfx::Point center);
    const gfx::AffineTransform& transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& transform);

    gfx::Point convertPoint(gfx::Point point, const View* toView) const;    // null: to window coordinates
    gfx::Point convertPointFrom(gfx::Point point, const View* fromView) const;
    gfx::Rect convertRect(const gfx::Rect& rect, const View* toView) const;
    gfx::Rect convertRectFrom(const gfx::Rect& rect, const View* fromView) const;

    // Tree.
    std::shared_ptr<View> superview() const;  // empty while the superview itself is being constructed
    View* superviewPointer() const { return superview_; }
    const std::vector<Ptr>& subviews() const { return subviews_; }
    void addSubview(const Ptr& view);
    void insertSubview(const Ptr& view, std::size_t index);
    void insertSubviewBelow(const Ptr& view, const View* sibling);
    void insertSubviewAbove(const Ptr& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(std::size_t a, std::size_t b);
    bool isDescendantOf(const View* view) const;
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    Window* window() const;

    // Look.
    const gfx::Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const gfx::Color& color);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // Interaction.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    // The deepest visible, interactive view under `point` (in this view's coordinates), or null.
    virtual View* hitTest(gfx::Point point, const Event* event);
    virtual bool pointInside(gfx::Point point, const Event* event) const;
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // A mouse wheel or touchpad turned over `point` (this view's coordinates), asking to move what the view shows
    // by `delta` points (positive: towards the end); false leaves it to the view holding this one.
    virtual bool scrollWheel(gfx::Point /*point*/, gfx::Point /*delta*/) { return false; }
    Responder* nextResponder() const override;
    // The controller whose view this is, if any.
    ViewController* viewController() const { return controller_; }

    // Layout.
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    void setNeedsLayout(const CallSite& where = CallSite::current());
    bool needsLayout() const { return needsLayout_; }
    // Runs layoutSubviews where needed, in this view and below.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();

    // Drawing: draw() paints the view's own content over its background; setNeedsDisplay asks for a new paint of
    // the screen.
    virtual void draw(gfx::Context& context, const gfx::Rect& rect);
    // Paints over the subviews (the scroll indicators of a scroll view); nothing by default.
    virtual void drawOverSubviews(gfx::Context&, const gfx::Rect&) {}
    void setNeedsDisplay(const CallSite& where = CallSite::current());
    // Only what this view itself paints within `rect` (its bounds coordinates) changed: its place, its tree and every
    // other view's look are as they were, so only that part of the screen is painted again.
    void setNeedsDisplayInRect(const gfx::Rect& rect, const CallSite& where = CallSite::current());
    // Counts every change that can alter what is shown on screen, so a host knows when to paint again.
    static unsigned long displayGeneration();
    // Told of each such change (on the main thread): the part of the window it touches (window coordinates), or
    // nothing for a change that may touch any of it. One observer at a time, null for none.
    using DisplayObserver = std::function<void(const std::optional<gfx::Rect>& area)>;
    static void setDisplayObserver(DisplayObserver observer);

    // View animations: property changes made in `animations` take their end values at once; `completion` runs
    // after delay + duration in run-loop time (virtual in tests) with finished = true.
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void transition(View& view, double duration, unsigned options, const std::function<void()>& animations,
                           std::function<void(bool finished)> completion = {});
    // The begin/commit form: named animations with a stop callback.
    static void beginAnimations(const std::string& name);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(int curve);
    static void setAnimationDidStop(std::function<void(bool finished)> callback);
    static void commitAnimations();
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

protected:
    // Tree notifications for subclasses.
    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window*) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View*) {}
    virtual void willRemoveSubview(View*) {}
    // Called after the bounds' size changed (before autoresizing the subviews).
    virtual void boundsSizeDidChange(gfx::Size) {}
    // A property that can be animated is about to change.
    void noteAnimatableChange(const CallSite& where = CallSite::current());

private:
    friend class ViewController;
    friend class Layer;

    gfx::Rect bounds_;
    gfx::Point center_;
    gfx::AffineTransform transform_;
    View* superview_ = nullptr;
    std::vector<Ptr> subviews_;
    gfx::Color backgroundColor_ = gfx::Color::clear();
    double alpha_ = 1;
    bool hidden_ = false;
    bool opaque_ = true;
    bool clipsToBounds_ = false;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    unsigned autoresizingMask_ = AutoresizingNone;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int tag_ = 0;
    Layer layer_{*this};
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    ViewController* controller_ = nullptr;  // set and cleared by the owning controller

    void detachFromSuperview(View* newSuperview);
    void notifyWindowChange(Window* from, Window* to, bool before);
    void resizeSubviews(gfx::Size oldSize);
    void setBoundsSize(gfx::Size size);
    gfx::Point toSuperview(gfx::Point p) const;
    // `rect` (bounds coordinates) where it shows in its window, cut by the ancestors that clip; nothing when it
    // shows nowhere.
    std::optional<gfx::Rect> shownArea(const gfx::Rect& rect) const;
    gfx::Point fromSuperview(gfx::Point p) const;
};

// The first view below `root` (depth first, `root` included) for which `match` holds.
View* findView(View& root, const std::function<bool(View&)>& match);

}  // namespace ui
