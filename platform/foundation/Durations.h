#pragma once

#include <cstdint>
#include <vector>

namespace ns {

// How long things took, kept as a count per 50 µs step up to half a second (and one count beyond), so that
// recording one is an increment; the longest is kept exactly.
class Durations {
public:
    static constexpr double kStep = 50e-6;
    static constexpr double kLimit = 0.5;

    void record(double seconds);
    std::uint64_t count() const { return count_; }
    double longest() const { return longest_; }
    // The time within which `fraction` (0…1) of them ended, to the next step at most (beyond the limit, the
    // longest); 0 when none was recorded.
    double percentile(double fraction) const;

private:
    std::vector<std::uint32_t> steps_ = std::vector<std::uint32_t>(static_cast<std::size_t>(kLimit / kStep) + 1);
    std::uint64_t count_ = 0;
    double longest_ = 0;
};

}  // namespace ns
