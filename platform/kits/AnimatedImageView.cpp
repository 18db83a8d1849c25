#include "kits/AnimatedImageView.h"

#include <exception>

namespace kit {

AnimatedImageView::AnimatedImageView() = default;

AnimatedImageView::AnimatedImageView(const gfx::Rect& frame) : ui::ImageView(frame) {}

AnimatedImageView::AnimatedImageView(gfx::Image::Ptr placeholder) : ui::ImageView(std::move(placeholder)) {}

AnimatedImageView::~AnimatedImageView() { nextFrame_.cancel(); }

bool AnimatedImageView::isGIF(std::string_view data) { return data.size() >= 4 && data.substr(0, 4) == "GIF8"; }

bool AnimatedImageView::setData(std::string_view data, std::string* error) {
    gfx::Image::Ptr picture;
    std::string reason;
    try {
        picture = gfx::Image::decode(data, &reason);
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown failure";
    }
    if (!picture) {
        if (error) *error = (isGIF(data) ? "unreadable GIF: " : "not a picture: ") + reason;
        return false;
    }
    stopPlaying();
    if (isGIF(data) && picture->isAnimated()) {
        frames_ = picture->frames();
        delays_ = picture->frameDurations();
        showFrame(0);
    } else {
        setImage(picture);
    }
    return true;
}

void AnimatedImageView::stopPlaying() {
    nextFrame_.cancel();
    frames_.clear();
    delays_.clear();
    current_ = 0;
}

void AnimatedImageView::showFrame(std::size_t index) {
    current_ = index;
    setImage(frames_[index]);
    std::weak_ptr<AnimatedImageView> self = sharedAs<AnimatedImageView>();
    nextFrame_ = ns::performAfter(delays_[index], [self] {
        auto view = self.lock();
        if (view && view->isPlaying()) view->showFrame((view->current_ + 1) % view->frames_.size());
    });
}

}  // namespace kit
