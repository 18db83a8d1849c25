#pragma once

#include <memory>

#include "ui/GestureRecognizer.h"
#include "ui/View.h"

namespace ui {

class ScrollView;

// What a scroll view tells about its scrolling and zooming. Every callback defaults to doing nothing.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging_willDecelerate(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming_withView(ScrollView&, View*) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming_withView_atScale(ScrollView&, View*, double /*scale*/) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

// A view whose content (its subviews) is larger than itself and is moved by dragging: the content offset is the
// bounds' origin. A drag past the ends stretches when bouncing and springs back; paging settles on whole pages;
// a pinch zooms the delegate's zooming view between the minimum and maximum scale. Settling movements finish in
// run-loop time, with their delegate calls.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const gfx::Rect& frame);
    ~ScrollView() override;

    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset, bool animated = false);
    gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size size);
    const gfx::EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const gfx::EdgeInsets& insets);
    gfx::EdgeInsets scrollIndicatorInsets;

    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool pagingEnabled = false;
    bool scrollsToTop = true;
    bool directionalLockEnabled = false;
    bool delaysContentTouches = true;
    bool canCancelContentTouches = true;
    double decelerationRate = 0.998;
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isZooming() const { return zooming_; }

    double minimumZoomScale = 1;
    double maximumZoomScale = 1;
    bool bouncesZoom = true;
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    void zoomToRect(const gfx::Rect& rect, bool animated);

    void scrollRectToVisible(const gfx::Rect& rect, bool animated);
    // What a tap on the status bar does; false when this view does not scroll to the top.
    bool scrollToTop();
    // The indicators (thin bars at the right and bottom edges showing what part of the content is in sight) show
    // while the content is dragged or settles, and a moment after; flashing shows them for that moment.
    void flashScrollIndicators();
    bool areScrollIndicatorsShown() const;
    // Where each indicator stands (bounds coordinates); empty when it is switched off or the content fits.
    gfx::Rect verticalScrollIndicatorRect() const;
    gfx::Rect horizontalScrollIndicatorRect() const;
    static constexpr double kIndicatorLinger = 0.5;

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }

    PanGestureRecognizer& panGestureRecognizer() { return *pan_; }
    PinchGestureRecognizer& pinchGestureRecognizer() { return *pinch_; }

    // The offsets the content can rest at.
    gfx::Point minimumOffset() const;
    gfx::Point maximumOffset() const;
    static constexpr double kSettleDuration = 0.3;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void drawOverSubviews(gfx::Context& context, const gfx::Rect& rect) override;
    // The wheel drags the content as a finger would (the delegate hears of the drag, the ends stretch and spring
    // back, the indicators show); the drag ends once the wheel rests for kWheelRest. A wheel across a direction
    // the content cannot move in is left to the view holding this one.
    bool scrollWheel(gfx::Point point, gfx::Point delta) override;
    static constexpr double kWheelRest = 0.15;

protected:
    // After every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}

private:
    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool tracking_ = false, dragging_ = false, decelerating_ = false, zooming_ = false;
    double zoomScale_ = 1, zoomStartScale_ = 1;
    gfx::Point dragStartOffset_;
    // Where the drag last put the content: a move by the owner since (content above changed size) carries on.
    gfx::Point dragOffset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    ns::TimerToken settleTimer_;
    double indicatorsUntil_ = -1;
    ns::TimerToken indicatorTimer_;
    bool wheelTurning_ = false;
    gfx::Point wheelTranslation_;
    ns::TimerToken wheelRest_;

    void setUp();
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void handlePan(PanGestureRecognizer& pan);
    // A drag, by a finger or the wheel: `translation` is how far it has moved since it began.
    void beginDragging();
    void dragTo(gfx::Point translation);
    void endDragging(gfx::Point velocity);
    void handlePinch(PinchGestureRecognizer& pinch);
    gfx::Point clampedOffset(gfx::Point offset) const;
    gfx::Point restingOffset(gfx::Point velocity) const;
    void applyZoom(double scale);
    void keepIndicatorsShown(double seconds);
};

}  // namespace ui
