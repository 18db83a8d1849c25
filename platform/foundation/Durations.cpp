/*
 * Counts durations in fixed-width steps and finds a percentile by adding up the counts from the
 * shortest step until enough are covered.
 */
#include "foundation/Durations.h"

#include <algorithm>
#include <cmath>

namespace ns {

void Durations::record(double seconds) {
    seconds = std::max(seconds, 0.0);
    const auto step = std::min(static_cast<std::size_t>(seconds / kStep), steps_.size() - 1);
    ++steps_[step];
    ++count_;
    longest_ = std::max(longest_, seconds);
}

double Durations::percentile(double fraction) const {
    if (count_ == 0) return 0;
    const auto wanted = static_cast<std::uint64_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(count_)));
    std::uint64_t seen = 0;
    for (std::size_t step = 0; step + 1 < steps_.size(); ++step) {
        seen += steps_[step];
        // Gives the step's upper edge, capped at the longest: a single 20 µs record yields 20 µs,
        // not 50.
        if (seen >= std::max<std::uint64_t>(wanted, 1)) return std::min(static_cast<double>(step + 1) * kStep, longest_);
    }
    return longest_;
}

}  // namespace ns
