/*
 * Hands picture bytes to the shared decoder and puts the image that comes back on the base view,
 * whose animation player then tells whether and where it plays.
 */
#include "kits/AnimatedImageView.h"

#include "graphics/AnimationPlayer.h"
#include "ui/Screen.h"

namespace kit {

AnimatedImageView::AnimatedImageView() = default;

AnimatedImageView::AnimatedImageView(const gfx::Rect& frame) : ui::ImageView(frame) {}

AnimatedImageView::AnimatedImageView(gfx::Image::Ptr placeholder) : ui::ImageView(std::move(placeholder)) {}

AnimatedImageView::~AnimatedImageView() = default;

bool AnimatedImageView::isGIF(std::string_view data) { return data.size() >= 4 && data.substr(0, 4) == "GIF8"; }

std::size_t AnimatedImageView::currentFrameIndex() const {
    // Zero also stands for no player, so only isPlaying() tells a still picture from a first
    // frame.
    return isPlaying() ? animationPlayer()->currentIndex() : 0;
}

// The decode's ticket goes with the view, and with the next bytes given: its answer never outlives either.
void AnimatedImageView::loadData(std::shared_ptr<const std::string> data, Done done) {
    // Null bytes become empty ones, which isGIF can read.
    if (!data) data = std::make_shared<const std::string>();
    // Worked out now, since `data` is moved away below.
    const bool gif = isGIF(*data);
    decoding_ = gfx::PictureDecoder::shared().decodeLater(
        std::move(data), {ui::Screen::main().currentModeSize()},
        [this, gif, done = std::move(done)](gfx::PictureDecoder::Result result) {
            // Set before `done` runs, so the callback finds the new picture in place.
            if (result.image) setImage(result.image);
            if (done) done(result.image ? "" : (gif ? "unreadable GIF: " : "not a picture: ") + result.error);
        });
}

}  // namespace kit
