#pragma once

// How an exchange's bytes move, judged as they go: whether what is left of one direction plainly cannot come by the
// deadline, and whether the exchange takes next to nothing for now. Only the request layer includes this.
#include <chrono>
#include <cstdint>
#include <optional>

namespace ns::detail {

using TransferClock = std::chrono::steady_clock;

// One direction of an exchange (the request as its peer takes it, or the reply as it comes), told its bytes so far.
// Its rate is that of the stretch it has moved in since its last pause: a first burst and a pause tell nothing of
// the rate of what comes after the pause, and a pause itself is for the exchange's time-out to judge.
class ProgressStretch {
public:
    // A gap between moves longer than this is a pause, not part of a stretch.
    static constexpr double kPauseSeconds = 2;
    // A stretch's rate is believed once it has lasted this long.
    static constexpr double kWindowSeconds = 3;
    // The rest must need more than this many times the time left for it to be hopeless.
    static constexpr double kSlack = 2;

    void update(std::int64_t bytes, TransferClock::time_point now);
    // Whether the rest of `total` bytes needs more than kSlack times what is left until the deadline, at the rate of
    // the stretch it moves in now; never while it pauses or before its stretch shows a rate. A total of 0 or less:
    // not known.
    bool cannotFinish(std::int64_t total, TransferClock::time_point now, TransferClock::time_point deadline) const;

private:
    std::int64_t bytes_ = 0;
    std::optional<TransferClock::time_point> lastMove_;
    TransferClock::time_point stretchBegan_{};
    std::int64_t bytesBefore_ = 0;  // as its stretch began
};

// Whether an exchange takes next to nothing: fewer than kBytes moved, either way, in a window of kSeconds. A peer
// that says nothing or drips a byte now and then takes nothing; a link that moves, however slowly it lets a picture
// come in time, takes something.
class IdleWatch {
public:
    static constexpr double kSeconds = 0.25;
    static constexpr std::int64_t kBytes = 128;

    explicit IdleWatch(TransferClock::time_point start) : windowBegan_(start) {}
    // Told the bytes moved since it was last told; true when that changed whether it is idle.
    bool update(std::int64_t moved, TransferClock::time_point now);
    bool idle() const { return idle_; }

private:
    TransferClock::time_point windowBegan_;
    std::int64_t since_ = 0;  // moved in the window
    bool idle_ = false;
};

}  // namespace ns::detail
