#pragma once

#include "foundation/RunLoop.h"
#include "ui/ImageView.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The animated-picture view: given picture bytes, a GIF plays its frames, each for its own delay, looping in
// run-loop time (virtual in tests); any other picture is shown still. Bytes that make no picture leave the view
// as it was and report why. Used from the main thread; loadData decodes on a worker.
class AnimatedImageView : public ui::ImageView {
public:
    AnimatedImageView();
    explicit AnimatedImageView(const gfx::Rect& frame);
    explicit AnimatedImageView(gfx::Image::Ptr placeholder);
    ~AnimatedImageView() override;

    // At least four bytes starting with "GIF8".
    static bool isGIF(std::string_view data);

    bool setData(std::string_view data, std::string* error = nullptr);
    // setData with the bytes decoded on a worker: the picture shows once decoded, unless later bytes came first.
    void loadData(std::string data);

    bool isPlaying() const { return frames_.size() > 1; }
    std::size_t frameCount() const { return frames_.size(); }
    std::size_t currentFrameIndex() const { return current_; }
    void stopPlaying();

private:
    static gfx::Image::Ptr decoded(std::string_view data, std::string* error);
    void show(const gfx::Image::Ptr& picture);
    void showFrame(std::size_t index);

    std::vector<gfx::Image::Ptr> frames_;
    std::vector<double> delays_;
    std::size_t current_ = 0;
    ns::TimerToken nextFrame_;
    unsigned bytesGiven_ = 0;  // counts setData and loadData, so a decode that ends after later bytes is dropped
};

}  // namespace kit
