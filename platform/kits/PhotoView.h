#pragma once

#include <memory>

#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

namespace kit {

// What holds the photo pages: told when a single tap on a page asks for the bars to show or hide.
class PhotoViewScroller {
public:
    virtual ~PhotoViewScroller() = default;
    virtual void toggleChromeDisplay() = 0;
};

// One page of a photo browser: a zooming scroll view with one image view that, unzoomed, fills the page with the
// picture fitted inside. Pinching zooms between 1 and 5 times; a double tap zooms in around the tapped point (or
// back out when zoomed); a single tap asks the scroller to toggle its bars after 0.5 s, unless a second tap
// follows. Used from the main thread.
class PhotoView : public ui::ScrollView {
public:
    static constexpr double kMaximumZoom = 5;
    static constexpr double kDoubleTapZoom = 2.5;
    static constexpr double kSingleTapDelay = 0.5;

    PhotoView();
    explicit PhotoView(const gfx::Rect& frame);
    ~PhotoView() override;

    void setScroller(std::weak_ptr<PhotoViewScroller> scroller) { scroller_ = std::move(scroller); }
    int index = 0;

    void setImage(gfx::Image::Ptr image);
    ui::ImageView& imageView() { return *imageView_; }
    const std::shared_ptr<ui::ImageView>& imageViewPtr() const { return imageView_; }
    // Back to the whole picture, at once.
    void turnOffZoom();
    // After the page's size changed (a rotation): the picture fills the new bounds again when not zoomed.
    void setMaxMinZoomScalesForCurrentBounds();

    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    class Zooming;
    std::shared_ptr<Zooming> zooming_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::weak_ptr<PhotoViewScroller> scroller_;
    ns::TimerToken singleTap_;

    void setUp();
    void doubleTapped(gfx::Point inImage);
};

}  // namespace kit
