/*
 * Plays a list of pictures as a chain of timed turns. animateWithImages() stores the list and
 * starts the first turn; showPicture() puts a new image view on top, animates it from one
 * panRect() to the other, and sets the timer that starts the next turn. The single token
 * nextPicture_ carries the chain, so cancelling it stops the show and leaves the current picture
 * standing.
 */
#include "kits/SlideshowView.h"

#include "ui/Animation.h"
#include "ui/ImageView.h"

#include <algorithm>

namespace kit {

SlideshowView::~SlideshowView() { nextPicture_.cancel(); }

void SlideshowView::animateWithImages(std::vector<gfx::Image::Ptr> images, double transitionDuration, bool loop,
                                      bool isLandscape) {
    stopAnimation();
    // Null pictures go before any index is given out, since showPicture() dereferences each entry;
    // the indexes the delegate hears count only the pictures that are left.
    images.erase(std::remove(images.begin(), images.end(), nullptr), images.end());
    images_ = std::move(images);
    duration_ = transitionDuration > 0 ? transitionDuration : 3.0;
    loop_ = loop;
    landscape_ = isLandscape;
    setClipsToBounds(true);
    if (!images_.empty()) showPicture(0);
}

void SlideshowView::stopAnimation() { nextPicture_.cancel(); }

gfx::Rect SlideshowView::panRect(const gfx::Image& image, std::size_t index, bool atEnd) const {
    const gfx::Size view = bounds().size, picture = image.size();
    if (picture.width <= 0 || picture.height <= 0) return bounds();
    // Fill the view (aspect fill), then enlarge; the start is a little less enlarged than the end.
    const double fill = std::max(view.width / picture.width, view.height / picture.height);
    // The start is enlarged by 1.125 and the end by 1.25. A 640 x 480 picture in a 320 x 460 view
    // has fill 0.958, so it grows from 690 x 517.5 to about 767 x 575; as landscape picture 0, its
    // x runs from 0 to about -447.
    const double scale = fill * (atEnd ? kZoom : 1 + (kZoom - 1) / 2);
    const gfx::Size size{picture.width * scale, picture.height * scale};
    const double spareX = size.width - view.width, spareY = size.height - view.height;
    // Every other picture moves the other way.
    const bool forward = (index % 2 == 0) != atEnd;
    const double x = landscape_ ? (forward ? 0 : -spareX) : -spareX / 2;
    const double y = landscape_ ? -spareY / 2 : (forward ? 0 : -spareY);
    return {x, y, size.width, size.height};
}

void SlideshowView::showPicture(std::size_t index) {
    index_ = index;
    const gfx::Image::Ptr& image = images_[index];
    auto previous = current_;
    current_ = std::make_shared<ui::ImageView>(panRect(*image, index, false));
    current_->setImage(image);
    current_->setAlpha(previous ? 0 : 1);
    addSubview(current_);

    auto shown = current_;
    ui::View::animate(duration_, 0, ui::AnimationOptionCurveLinear,
                      [&] { shown->setFrame(panRect(*image, index, true)); });
    if (previous) {
        // The completion holds the old view by value, as current_ already points to the new one.
        ui::View::animate(kFadeSeconds, [&] { shown->setAlpha(1); }, [previous](bool) { previous->removeFromSuperview(); });
    }
    if (auto delegate = delegate_.lock()) delegate->slideshowView_didShowImage_atIndex(*this, image, index);

    // The timer holds the view weakly, so a waiting turn does not keep a discarded slideshow
    // alive.
    std::weak_ptr<SlideshowView> self = sharedAs<SlideshowView>();
    nextPicture_ = ns::performAfter(duration_, [self] {
        auto view = self.lock();
        if (!view) return;
        const std::size_t next = view->index_ + 1;
        if (next < view->images_.size()) {
            view->showPicture(next);
        } else if (view->loop_) {
            view->showPicture(0);
        } else {
            // isAnimating() looks at whether the token is cancelled, so this makes it false before
            // the delegate is told.
            view->nextPicture_.cancel();
            if (auto delegate = view->delegate_.lock()) delegate->slideshowView_didFinishAllImages(*view);
        }
    });
}

}  // namespace kit
