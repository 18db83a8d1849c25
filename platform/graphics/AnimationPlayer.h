#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "graphics/PictureDecoder.h"
#include "graphics/PictureMemory.h"

namespace gfx {

// Plays an animated picture, looping: each frame shows for its own duration, and the next one is made by the
// picture decoder on a worker while it shows. A frame shows once its turn has come and it is made; one that comes
// late shows as it comes, for its whole duration. What the player holds is its playing's canvas and the frames it
// shows and makes; its end lets go of them, and of the frame being made. What it holds is counted in the pictures'
// memory account, and what its playing may come to hold, by the picture's header, is counted before it makes
// anything: a picture whose playing does not fit the budget shows its first frame still, having made nothing, and a
// playing that would pass it stops where it is, as it does when its frames end. Used from the main thread.
class AnimationPlayer {
public:
    explicit AnimationPlayer(Image::Ptr picture);
    AnimationPlayer(const AnimationPlayer&) = delete;
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;
    ~AnimationPlayer();

    // The playing every view of `picture` shares, made when none plays it.
    static std::shared_ptr<AnimationPlayer> of(const Image::Ptr& picture);

    // What is told whenever another frame shows, for as long as its holder keeps it.
    using Watch = std::shared_ptr<const std::function<void()>>;
    Watch watch(std::function<void()> changed);

    const Image::Ptr& picture() const { return picture_; }
    // The frame showing and its place among the frames (the first is 0).
    const Image::Ptr& current() const { return current_; }
    std::size_t currentIndex() const { return index_; }
    // The memory the playing holds now: its canvas, the part a frame to be undone covers, the frames it keeps, and
    // the frames it shows and makes (the first frame is the picture's own), once each.
    std::uint64_t bytesHeld() const;
    // What the memory account counts for it: what it holds, and no less than it may come to hold by the header.
    std::uint64_t bytesCounted() const;

private:
    void makeNext();
    void turnCame();
    void show(Image::Ptr frame, std::size_t index, double duration);
    // Counts what the playing holds now; false when that would pass the budget, and the playing stopped.
    bool accounted();
    // Shows the frame showing from now on, letting go of the rest.
    void stop();

    Image::Ptr picture_;
    std::vector<std::weak_ptr<const std::function<void()>>> watchers_;
    std::shared_ptr<AnimationFrames> frames_;
    Image::Ptr current_;
    std::size_t index_ = 0;
    Image::Ptr made_;  // the next frame, made before its turn
    std::size_t madeIndex_ = 0;
    double madeDuration_ = 0;
    bool due_ = false;  // the showing frame's time is over
    ns::TimerToken turn_;
    PictureDecoder::Ticket making_;
    PictureMemory::Share share_;
};

}  // namespace gfx
