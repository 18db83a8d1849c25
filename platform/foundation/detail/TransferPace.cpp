/*
 * Records each rise in a running byte count, keeps the best rate seen across a span, and weighs
 * the bytes left at that rate against the deadline.
 */
#include "foundation/detail/TransferPace.h"

namespace ns::detail {
namespace {

double seconds(TransferClock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

void SustainedRate::update(std::int64_t bytes, TransferClock::time_point now) {
    // Counts are cumulative: a repeated count, or zero at the start, is no move and lets a pause
    // go on.
    if (bytes <= (moves_.empty() ? 0 : moves_.back().second)) return;
    if (!firstMove_) firstMove_ = now;
    if (moves_.empty() || seconds(now - moves_.back().first) >= kSpanSeconds) stretchBegan_ = now;
    moves_.emplace_back(now, bytes);
    // The span that ends at this move starts at the latest move a span before it.
    while (moves_.size() > 2 && seconds(now - moves_[1].first) >= kSpanSeconds) moves_.pop_front();
    const auto& [began, before] = moves_.front();
    const double lasted = seconds(now - began);
    if (lasted < kSpanSeconds) return;
    const double rate = static_cast<double>(bytes - before) / lasted;
    if (!best_ || rate > *best_) best_ = rate;
}

bool SustainedRate::cannotFinish(std::int64_t total, TransferClock::time_point now,
                                 TransferClock::time_point deadline) const {
    // A set best_ means moves_ and firstMove_ hold values, so it is tested before they are read.
    if (!best_ || total <= moves_.back().second || seconds(now - stretchBegan_) < kSpanSeconds) return false;
    const double left = seconds(deadline - now);
    if (seconds(now - *firstMove_) < kShareOfTimeLeft * left) return false;
    // With 2973696 bytes left at 4096 a second, 726 s exceeds 2 * 210 s: true. Past the deadline,
    // left is negative and this holds.
    return static_cast<double>(total - moves_.back().second) / *best_ > kSlack * left;
}

}  // namespace ns::detail
