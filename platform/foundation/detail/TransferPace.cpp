#include "foundation/detail/TransferPace.h"

namespace ns::detail {
namespace {

double seconds(TransferClock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

void ProgressStretch::update(std::int64_t bytes, TransferClock::time_point now) {
    if (bytes <= bytes_) return;
    // What the first move of a stretch brings may have gathered in buffers during the pause, so its rate is counted
    // from there.
    if (!lastMove_ || seconds(now - *lastMove_) > kPauseSeconds) {
        stretchBegan_ = now;
        bytesBefore_ = bytes;
    }
    bytes_ = bytes;
    lastMove_ = now;
}

bool ProgressStretch::cannotFinish(std::int64_t total, TransferClock::time_point now,
                                   TransferClock::time_point deadline) const {
    if (!lastMove_ || total <= bytes_ || seconds(now - *lastMove_) > kPauseSeconds) return false;
    const double lasted = seconds(now - stretchBegan_);
    if (lasted < kWindowSeconds) return false;
    const double rate = static_cast<double>(bytes_ - bytesBefore_) / lasted;
    return static_cast<double>(total - bytes_) / rate > kSlack * seconds(deadline - now);
}

bool IdleWatch::update(std::int64_t moved, TransferClock::time_point now) {
    since_ += moved;
    const bool wasIdle = idle_;
    // Enough bytes move it at once; a window that closes with fewer leaves it idle.
    if (since_ >= kBytes || seconds(now - windowBegan_) >= kSeconds) {
        idle_ = since_ < kBytes;
        since_ = 0;
        windowBegan_ = now;
    }
    return idle_ != wasIdle;
}

}  // namespace ns::detail
