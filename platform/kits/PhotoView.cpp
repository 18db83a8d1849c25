/*
 * Builds a zoomable photo page on a scroll view. setUp() serves both constructors and makes the
 * page's delegate, which names the image view as what zooms. Taps arrive in touchesEnded(), which
 * delays the single tap so that a second one can cancel it and zoom instead.
 */
#include "kits/PhotoView.h"

#include "ui/Touch.h"

namespace kit {

// The page's own zooming delegate: the image view is what zooms.
class PhotoView::Zooming : public ui::ScrollViewDelegate {
public:
    // Keeps just a reference, so it must not be used after the page, whose zooming_ member holds
    // it.
    explicit Zooming(PhotoView& page) : page_(page) {}
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return page_.imageView_; }

private:
    PhotoView& page_;
};

PhotoView::PhotoView() { setUp(); }

PhotoView::PhotoView(const gfx::Rect& frame) : ui::ScrollView(frame) { setUp(); }

PhotoView::~PhotoView() { singleTap_.cancel(); }

void PhotoView::setUp() {
    zooming_ = std::make_shared<Zooming>(*this);
    setDelegate(zooming_);
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    bouncesZoom = true;
    decelerationRate = 0.99;
    minimumZoomScale = 1;
    maximumZoomScale = kMaximumZoom;
    setBackgroundColor(gfx::Color::black());
    // Made after the delegate is set; the delegate looks the member up when asked, so it finds
    // this view later.
    imageView_ = std::make_shared<ui::ImageView>(bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->setBackgroundColor(gfx::Color::clear());
    addSubview(imageView_);
}

void PhotoView::setImage(gfx::Image::Ptr image) {
    // The new picture starts whole, not at the zoom and offset of the last one.
    turnOffZoom();
    imageView_->setImage(std::move(image));
}

void PhotoView::turnOffZoom() {
    // The scale goes back first, so the frame and content size below are set in unzoomed points.
    if (zoomScale() != 1) setZoomScale(1, false);
    imageView_->setFrame({{0, 0}, bounds().size});
    setContentSize(bounds().size);
    setContentOffset({0, 0});
}

void PhotoView::setMaxMinZoomScalesForCurrentBounds() {
    minimumZoomScale = 1;
    maximumZoomScale = kMaximumZoom;
    // A zoomed picture keeps its scale and place.
    if (zoomScale() <= 1) turnOffZoom();
}

void PhotoView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::ScrollView::touchesEnded(touches, event);
    const ui::Touch& touch = *touches.front();
    if (touch.tapCount() == 1) {
        singleTap_.cancel();
        std::weak_ptr<PhotoViewScroller> scroller = scroller_;
        // Holds the scroller weakly and not the page, so a scroller that has gone is passed over.
        singleTap_ = ns::performAfter(kSingleTapDelay, [scroller] {
            if (auto s = scroller.lock()) s->toggleChromeDisplay();
        });
    } else if (touch.tapCount() == 2) {
        singleTap_.cancel();
        // Taken in the image view's coordinates, the ones zoomToRect() is given below.
        doubleTapped(touch.locationInView(imageView_.get()));
    }
}

void PhotoView::doubleTapped(gfx::Point inImage) {
    if (zoomScale() > 1) {
        setZoomScale(1, true);
        return;
    }
    // The part to show is the page divided by the zoom: 320 by 480 gives 128 by 192, so a tap at
    // (100, 200) asks for the rectangle from (36, 104).
    const gfx::Size size{bounds().size.width / kDoubleTapZoom, bounds().size.height / kDoubleTapZoom};
    zoomToRect({inImage.x - size.width / 2, inImage.y - size.height / 2, size.width, size.height}, true);
}

}  // namespace kit
