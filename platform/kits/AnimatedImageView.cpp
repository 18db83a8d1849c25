#include "kits/AnimatedImageView.h"

#include "ui/Screen.h"

namespace kit {

AnimatedImageView::AnimatedImageView() = default;

AnimatedImageView::AnimatedImageView(const gfx::Rect& frame) : ui::ImageView(frame) {}

AnimatedImageView::AnimatedImageView(gfx::Image::Ptr placeholder) : ui::ImageView(std::move(placeholder)) {}

AnimatedImageView::~AnimatedImageView() { nextFrame_.cancel(); }

bool AnimatedImageView::isGIF(std::string_view data) { return data.size() >= 4 && data.substr(0, 4) == "GIF8"; }

// The decode's ticket goes with the view, and with the next bytes given: its answer never outlives either.
void AnimatedImageView::loadData(std::string data, Done done) {
    const bool gif = isGIF(data);
    decoding_ = gfx::PictureDecoder::shared().decodeLater(
        std::make_shared<const std::string>(std::move(data)), {ui::Screen::main().currentModeSize()},
        [this, gif, done = std::move(done)](gfx::PictureDecoder::Result result) {
            if (result.image) show(result.image);
            if (done) done(result.image ? "" : (gif ? "unreadable GIF: " : "not a picture: ") + result.error);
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
