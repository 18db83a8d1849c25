#include "ui/ImageView.h"

#include <cmath>

#include "graphics/Context.h"
#include "ui/DisplayLink.h"

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(gfx::Image::Ptr image) : ImageView() {
    setImage(std::move(image));
    if (image_) setFrame(gfx::Rect({0, 0}, image_->size()));
}

ImageView::ImageView(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void ImageView::setImage(gfx::Image::Ptr image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<gfx::Image::Ptr> images) {
    animationImages_ = std::move(images);
    if (animationImages_.empty()) stopAnimating();
}

double ImageView::onePass() const {
    if (animationDuration_ > 0) return animationDuration_;
    return static_cast<double>(animationImages_.size()) / 30.0;
}

void ImageView::startAnimating() {
    if (animationImages_.empty()) return;
    stopTimer_.cancel();
    animating_ = true;
    animationStart_ = ns::RunLoop::main().now();
    setNeedsDisplay();
    if (animationRepeatCount_ > 0) {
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
        const double perFrame = pass / static_cast<double>(animationImages_.size());
        const auto index = perFrame > 0 ? static_cast<std::size_t>(std::floor(elapsed / perFrame)) : 0;
        if (perFrame > 0) DisplayLink::redrawAfter(perFrame - std::fmod(elapsed, perFrame));
        return animationImages_[index % animationImages_.size()];
    }
    const gfx::Image::Ptr& still = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (still && still->isAnimated()) {
        // An animated picture plays its own frames.
        const double total = still->duration();
        double t = total > 0 ? std::fmod(ns::RunLoop::main().now(), total) : 0;
        for (std::size_t i = 0; i < still->frames().size(); ++i) {
            t -= still->frameDurations()[i];
            if (t < 0) {
                DisplayLink::redrawAfter(-t);
                return still->frames()[i];
            }
        }
    }
    return still;
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const {
    if (image_) return image_->size();
    if (!animationImages_.empty()) return animationImages_.front()->size();
    return {0, 0};
}

void ImageView::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Image::Ptr image = currentImage();
    if (!image) return;
    context.drawImage(*image, contentRect(contentMode(), image->size(), bounds()));
}

}  // namespace ui
