/*
 * Draws a still picture, one that animates itself or a timed sequence, and asks for a repaint as
 * the picture changes. Changes of picture, highlight and window meet in playOrStop(), which takes
 * or drops the player for the still picture. The player's frames come back through frameChanged(),
 * while a sequence is timed from animationStart_ and its picture chosen in currentImage(). draw()
 * records where the picture went, so that the next frame repaints that place too.
 */
#include "ui/ImageView.h"

#include <cmath>

#include "graphics/AnimationPlayer.h"
#include "graphics/Context.h"
#include "ui/DisplayLink.h"

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(gfx::Image::Ptr image) : ImageView() {
    setImage(std::move(image));
    // Reads image_, since the parameter was moved from above; a null picture leaves the frame
    // alone.
    if (image_) setFrame(gfx::Rect({0, 0}, image_->size()));
}

ImageView::ImageView(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::~ImageView() = default;

void ImageView::setImage(gfx::Image::Ptr image) {
    image_ = std::move(image);
    playOrStop();
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(gfx::Image::Ptr image) {
    highlightedImage_ = std::move(image);
    playOrStop();
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    playOrStop();
    setNeedsDisplay();
}

void ImageView::didMoveToWindow() { playOrStop(); }

void ImageView::playOrStop() {
    const gfx::Image::Ptr& shown = still();
    if (!shown || !shown->isAnimated() || !window()) {
        watching_.reset();
        player_.reset();
        return;
    }
    // Setting the picture that already plays keeps the player and the watch held for it.
    if (player_ && player_->picture() == shown) return;
    player_ = gfx::AnimationPlayer::of(shown);
    watching_ = player_->watch([this] { frameChanged(); });
}

// A new frame changes nothing but the picture drawn, over the place the last one took.
void ImageView::frameChanged() {
    const gfx::Image::Ptr image = currentImage();
    const gfx::Rect place = image ? contentRect(contentMode(), image->size(), bounds()) : gfx::Rect();
    setNeedsDisplayInRect(place.united(drawnPlace_));
}

void ImageView::setAnimationImages(std::vector<gfx::Image::Ptr> images) {
    animationImages_ = std::move(images);
    if (animationImages_.empty()) stopAnimating();
}

double ImageView::onePass() const {
    if (animationDuration_ > 0) return animationDuration_;
    // Fifteen pictures with no duration set take 15 / 30 = 0.5 s.
    return static_cast<double>(animationImages_.size()) / 30.0;
}

void ImageView::startAnimating() {
    if (animationImages_.empty()) return;
    // A timer left from an earlier run would cut this one short.
    stopTimer_.cancel();
    animating_ = true;
    animationStart_ = ns::RunLoop::main().now();
    setNeedsDisplay();
    if (animationRepeatCount_ > 0) {
        // Held weakly, so a waiting timer does not keep the view alive.
        std::weak_ptr<Responder> weak = weak_from_this();
        stopTimer_ = ns::performAfter(onePass() * animationRepeatCount_, [weak] {
            if (auto self = std::static_pointer_cast<ImageView>(weak.lock())) self->stopAnimating();
        });
    }
}

void ImageView::stopAnimating() {
    stopTimer_.cancel();
    if (!animating_) return;
    animating_ = false;
    setNeedsDisplay();
}

gfx::Image::Ptr ImageView::currentImage() const {
    if (animating_ && !animationImages_.empty()) {
        const double pass = onePass();
        const double elapsed = ns::RunLoop::main().now() - animationStart_;
        // Four pictures over 2 s last 0.5 s each: at 2.6 s the index is 5, which wraps to picture
        // 1, and the next redraw is due in 0.4 s.
        const double perFrame = pass / static_cast<double>(animationImages_.size());
        const auto index = perFrame > 0 ? static_cast<std::size_t>(std::floor(elapsed / perFrame)) : 0;
        if (perFrame > 0) DisplayLink::redrawAfter(perFrame - std::fmod(elapsed, perFrame));
        return animationImages_[index % animationImages_.size()];
    }
    if (player_ && player_->picture() == still()) return player_->current();
    return still();
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const {
    // The highlighted picture is left out, so highlighting does not change the fitting size.
    if (image_) return image_->size();
    if (!animationImages_.empty()) return animationImages_.front()->size();
    return {0, 0};
}

void ImageView::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Image::Ptr image = currentImage();
    drawnPlace_ = image ? contentRect(contentMode(), image->size(), bounds()) : gfx::Rect();
    if (image) context.drawImage(*image, drawnPlace_);
}

}  // namespace ui
