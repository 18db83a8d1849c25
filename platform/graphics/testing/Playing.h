#pragma once

// An animated picture's frames as one playing makes them, for tests and benchmarks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/Image.h"

namespace gfx::testing {

// Plays the picture once through: its own first frame, then each frame a playing makes until it comes back to the
// first (or makes none). `each` is given every frame with the seconds it shows and what the playing held once it
// was made (nothing for the first). A still picture is its one frame. The number of frames.
inline std::size_t playOnce(const Image::Ptr& picture,
                            const std::function<void(const Image::Ptr&, double, std::uint64_t)>& each) {
    if (!picture->isAnimated()) {
        each(picture, 0, 0);
        return 1;
    }
    each(picture, picture->animation()->firstDuration(), 0);
    const auto playing = picture->animation()->play();
    std::size_t count = 1;
    for (Image::Ptr frame = playing->next(); frame && playing->index() == count; frame = playing->next(), ++count)
        each(frame, playing->duration(), playing->bytesHeld());
    return count;
}

struct Played {
    std::vector<Image::Ptr> frames;
    std::vector<double> durations;
    std::uint64_t mostHeld = 0;
};

// Every frame of one pass, kept.
inline Played playedOnce(const Image::Ptr& picture) {
    Played played;
    playOnce(picture, [&](const Image::Ptr& frame, double duration, std::uint64_t held) {
        played.frames.push_back(frame);
        played.durations.push_back(duration);
        played.mostHeld = std::max(played.mostHeld, held);
    });
    return played;
}

}  // namespace gfx::testing
