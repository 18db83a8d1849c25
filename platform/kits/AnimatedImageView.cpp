#include "kits/AnimatedImageView.h"

#include <exception>

namespace kit {

AnimatedImageView::AnimatedImageView() = default;

AnimatedImageView::AnimatedImageView(const gfx::Rect& frame) : ui::ImageView(frame) {}

AnimatedImageView::AnimatedImageView(gfx::Image::Ptr placeholder) : ui::ImageView(std::move(placeholder)) {}

AnimatedImageView::~AnimatedImageView() { nextFrame_.cancel(); }

bool AnimatedImageView::isGIF(std::string_view data) { return data.size() >= 4 && data.substr(0, 4) == "GIF8"; }

gfx::Image::Ptr AnimatedImageView::decoded(std::string_view data, std::string* error) {
    gfx::Image::Ptr picture;
    std::string reason;
    try {
        picture = gfx::Image::decode(data, &reason);
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown failure";
    }
    if (!picture && error) *error = (isGIF(data) ? "unreadable GIF: " : "not a picture: ") + reason;
    return picture;
}

bool AnimatedImageView::setData(std::string_view data, std::string* error) {
    ++bytesGiven_;
    const auto picture = decoded(data, error);
    if (picture) show(picture);
    return picture != nullptr;
}

void AnimatedImageView::loadData(std::string data) {
    const unsigned given = ++bytesGiven_;
    std::weak_ptr<AnimatedImageView> self = sharedAs<AnimatedImageView>();
    ns::startWorker([self, given, data = std::move(data)] {
        auto picture = decoded(data, nullptr);
        if (!picture) return;
        ns::performOnMain([self, given, picture] {
            auto view = self.lock();
            if (view && view->bytesGiven_ == given) view->show(picture);
        });
    });
}

void AnimatedImageView::show(const gfx::Image::Ptr& picture) {
    stopPlaying();
    if (picture->isAnimated()) {
        frames_ = picture->frames();
        delays_ = picture->frameDurations();
        showFrame(0);
    } else {
        setImage(picture);
    }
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
