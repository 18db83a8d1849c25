#pragma once

// How an exchange's bytes move, judged as they go: whether what is left of one direction plainly cannot come by the
// deadline. Only the request layer includes this.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace ns::detail {

using TransferClock = std::chrono::steady_clock;

// One direction of an exchange (the request as its peer takes it, or the reply as it comes), told its bytes so far,
// and judged by the best rate it has sustained over its life: the bytes that came between two of its moves at least
// kSpanSeconds apart, over the time between them. The bytes of a span's first move are not counted, as they may have
// gathered in buffers before it (over a pause, or into a TLS record). So the rate does not hang on the rhythm its
// bytes move in, a pause lowers no rate sustained before it, and a drip sustains no more than it brings. What moves
// after a pause of a span or more is a stretch of its own, not judged before it has had a span to show its rate.
class SustainedRate {
public:
    static constexpr double kSpanSeconds = 6;
    // The rest must need more than this many times what is left until the deadline to be hopeless.
    static constexpr double kSlack = 2;
    // Nor is it hopeless before it has moved for this share of what is left until the deadline: a slow start is no
    // verdict while the deadline is far.
    static constexpr double kShareOfTimeLeft = 0.2;

    void update(std::int64_t bytes, TransferClock::time_point now);
    // Bytes a second; nothing until two moves a span apart show one.
    std::optional<double> best() const { return best_; }
    // Whether the rest of `total` bytes needs more than kSlack times what is left until the deadline even at the best
    // rate; never before that shows, within a span of the stretch it moves in, or before the direction has moved for
    // kShareOfTimeLeft of what is left. A total of 0 or less: not known.
    bool cannotFinish(std::int64_t total, TransferClock::time_point now, TransferClock::time_point deadline) const;

private:
    // The latest move at least kSpanSeconds before the newest, then every move after it, with the bytes so far.
    std::deque<std::pair<TransferClock::time_point, std::int64_t>> moves_;
    std::optional<TransferClock::time_point> firstMove_;
    TransferClock::time_point stretchBegan_{};
    std::optional<double> best_;
};

}  // namespace ns::detail
