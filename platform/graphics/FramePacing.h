#pragma once

#include <map>
#include <memory>

namespace gfx {

class AnimationFrames;

// When each playing's next frame may begin, so that each rests by its own cost and all together take at most a share
// of a core. A playing's cost is the thread time its frames took per second they show, over its life. The share is
// split among the playings alive: each gets its cost, or an equal part of what the cheaper ones leave where that is
// less. After a frame, a playing that costs more than its part rests until that frame's thread time is its part of the
// time since the frame began: a costly playing comes late alone, and cheaper ones keep their pace. Main thread.
class FramePacing {
public:
    explicit FramePacing(double share) : share_(share) {}

    // A frame of `playing` begins: its next one does not begin before this one is made.
    void began(const std::shared_ptr<AnimationFrames>& playing);
    // A frame of `playing` that began at `began` (run-loop time) took `spent` seconds of a thread's time, and shows
    // for `shows` seconds.
    void made(const std::weak_ptr<AnimationFrames>& playing, double began, double spent, double shows);
    // The run-loop time before which the playing's next frame does not begin: never while one is being made.
    double restsUntil(const AnimationFrames* playing) const;
    // The thread time each of its frames took, on average: none before its first.
    double frameCost(const AnimationFrames* playing) const;

private:
    struct Pace {
        std::weak_ptr<AnimationFrames> playing;
        double spent = 0, shown = 0;  // seconds, over its life
        int frames = 0;
        bool making = false;
        double restsUntil = 0;
        double cost() const;
    };
    const Pace* paceOf(const AnimationFrames* playing) const;
    // The part of the share that `pace`'s playing gets.
    double partOf(const Pace& pace) const;

    const double share_;
    std::map<const AnimationFrames*, Pace> paces_;  // of the playings that made a frame, while they are alive
};

}  // namespace gfx
