#pragma once

#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "ui/View.h"

#include <memory>
#include <vector>

namespace ui {
class ImageView;
}

namespace kit {

class SlideshowView;

class SlideshowDelegate {
public:
    virtual ~SlideshowDelegate() = default;
    virtual void slideshowView_didShowImage_atIndex(SlideshowView&, const gfx::Image::Ptr&, std::size_t) {}
    virtual void slideshowView_didFinishAllImages(SlideshowView&) {}
};

// Shows pictures in turn, each filling the view and slowly panned and zoomed for the transition duration, the
// next one fading in over it; after the last it starts again when looping, else it stops on the last and tells
// its delegate. Landscape pictures pan sideways, others up and down. Runs in run-loop time. Used from the main
// thread.
class SlideshowView : public ui::View {
public:
    static constexpr double kZoom = 1.25;        // how much larger than the view a picture is drawn
    static constexpr double kFadeSeconds = 1.0;  // the cross-fade into the next picture

    using ui::View::View;
    ~SlideshowView() override;

    void setDelegate(std::weak_ptr<SlideshowDelegate> delegate) { delegate_ = std::move(delegate); }
    void animateWithImages(std::vector<gfx::Image::Ptr> images, double transitionDuration, bool loop,
                           bool isLandscape);
    void stopAnimation();

    bool isAnimating() const { return static_cast<bool>(nextPicture_) && !nextPicture_.isCancelled(); }
    std::size_t currentIndex() const { return index_; }
    // The view showing the current picture (null before the first).
    const std::shared_ptr<ui::ImageView>& currentImageView() const { return current_; }

private:
    void showPicture(std::size_t index);
    // Where the picture stands at the start and at the end of its turn: larger than the view, so it always
    // covers it, and moving from one side towards the other.
    gfx::Rect panRect(const gfx::Image& image, std::size_t index, bool atEnd) const;

    std::vector<gfx::Image::Ptr> images_;
    double duration_ = 3.0;
    bool loop_ = true, landscape_ = false;
    std::size_t index_ = 0;
    std::shared_ptr<ui::ImageView> current_;
    std::weak_ptr<SlideshowDelegate> delegate_;
    ns::TimerToken nextPicture_;
};

}  // namespace kit
