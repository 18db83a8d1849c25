/*
 * Books the thread time and shown time of each playing and turns them into the time its next frame
 * may begin. A frame runs from began, which blocks the next one, to made, which adds its cost and
 * sets the rest from the costs of all living playings.
 */
#include "graphics/FramePacing.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace gfx {

void FramePacing::began(const std::shared_ptr<AnimationFrames>& playing) {
    Pace& pace = paces_[playing.get()];
    // A new entry's weak pointer is empty, and a new playing can get a dead one's address: both
    // read as expired and start afresh.
    if (pace.playing.expired()) pace = Pace{playing};
    pace.making = true;
}

void FramePacing::made(const std::weak_ptr<AnimationFrames>& playing, double began, double spent, double shows) {
    std::erase_if(paces_, [](const auto& entry) { return entry.second.playing.expired(); });
    const auto alive = playing.lock();
    if (!alive) return;
    Pace& pace = paces_[alive.get()];
    if (pace.playing.expired()) pace = Pace{playing};
    pace.making = false;
    pace.spent += spent;
    pace.shown += shows;
    ++pace.frames;
    // A playing within its part keeps the others within theirs, and does not rest.
    const double part = partOf(pace);
    // With a part of 0.1, a frame begun at 10 that took 0.03 s rests its playing until 10.3.
    pace.restsUntil = pace.cost() > part ? began + spent / part : began;
}

double FramePacing::restsUntil(const AnimationFrames* playing) const {
    const Pace* pace = paceOf(playing);
    if (!pace) return -std::numeric_limits<double>::infinity();
    return pace->making ? std::numeric_limits<double>::infinity() : pace->restsUntil;
}

double FramePacing::frameCost(const AnimationFrames* playing) const {
    const Pace* pace = paceOf(playing);
    return pace ? pace->spent / pace->frames : 0;
}

double FramePacing::Pace::cost() const {
    if (spent <= 0) return 0;
    return shown > 0 ? spent / shown : std::numeric_limits<double>::infinity();
}

const FramePacing::Pace* FramePacing::paceOf(const AnimationFrames* playing) const {
    const auto found = paces_.find(playing);
    return found == paces_.end() || found->second.playing.expired() ? nullptr : &found->second;
}

double FramePacing::partOf(const Pace& pace) const {
    std::vector<double> costs;
    for (const auto& [playing, each] : paces_)
        if (!each.playing.expired()) costs.push_back(each.cost());
    std::sort(costs.begin(), costs.end());
    // The cheapest get what they cost while that is less than an equal part of what is left.
    double left = share_;
    // With 0.6 to share and costs of 0.1, 0.4 and 0.5, the first keeps 0.1 and the others get 0.25
    // each. In ascending order, the first cost above the equal part settles it for all later ones.
    for (std::size_t i = 0; i < costs.size(); ++i) {
        const double equal = left / double(costs.size() - i);
        if (costs[i] > equal || costs[i] == pace.cost()) return std::min(pace.cost(), equal);
        left -= costs[i];
    }
    return left;
}

}  // namespace gfx
