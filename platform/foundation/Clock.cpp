/*
 * Gives the time either as a fixed date or as the system clock plus an offset, from one state that
 * a mutex guards for all threads. A set date hides the offset, and useRealTime drops both.
 */
#include "foundation/Clock.h"

#include "foundation/TestingReset.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace ns {
namespace {

struct ClockState {
    std::mutex mutex;
    bool fixed = false;
    double fixedNow = 0;
    double offset = 0;  // added to real time
};

ClockState& state() {
    static ClockState* const s = [] {
        registerTestingReset(Clock::useRealTime);
        return new ClockState;
    }();
    return *s;
}

double realNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

double Clock::now() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.fixed ? s.fixedNow : realNow() + s.offset;
}

// Floor and not a bare cast, which would round towards zero: -0.5 gives -1.
std::int64_t Clock::nowWholeSeconds() { return static_cast<std::int64_t>(std::floor(now())); }

void Clock::set(double secondsSince1970) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.fixed = true;
    s.fixedNow = secondsSince1970;
}

// After set(100), advance(5) makes now() 105; on real time, repeated calls add up in the offset.
void Clock::advance(double seconds) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    (s.fixed ? s.fixedNow : s.offset) += seconds;
}

void Clock::useRealTime() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.fixed = false;
    s.offset = 0;
}

}  // namespace ns
