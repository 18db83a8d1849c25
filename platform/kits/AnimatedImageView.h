#pragma once

#include "graphics/PictureDecoder.h"
#include "ui/ImageView.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kit {

// The animated-picture view: given picture bytes, a GIF plays its frames, each for its own delay, looping in
// run-loop time (virtual in tests) while the view is in a window; any other picture is shown still. The bytes are
// decoded by the picture decoder, no larger than the screen; bytes that make no picture leave the view as it was and
// report why. Used from the main thread.
class AnimatedImageView : public ui::ImageView {
public:
    AnimatedImageView();
    explicit AnimatedImageView(const gfx::Rect& frame);
    explicit AnimatedImageView(gfx::Image::Ptr placeholder);
    ~AnimatedImageView() override;

    // At least four bytes starting with "GIF8".
    static bool isGIF(std::string_view data);

    // The picture shows once decoded, unless later bytes came first; then `done` is told, on the main thread, with
    // nothing or why the bytes make no picture. The bytes are shared with the decoder, never copied.
    using Done = std::function<void(const std::string& error)>;
    void loadData(std::shared_ptr<const std::string> data, Done done = {});

    bool isPlaying() const { return animationPlayer() != nullptr; }
    std::size_t currentFrameIndex() const;

private:
    gfx::PictureDecoder::Ticket decoding_;  // of the bytes given last
};

}  // namespace kit
