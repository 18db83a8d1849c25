/*
 * Times how long the main thread is away from its run loop's wait: leaveWait starts a stretch,
 * handOut marks it as one to keep, and enterWait records it less the time that LeftOut scopes
 * added meanwhile.
 */
#include "foundation/MainThreadTimes.h"

#include "foundation/RunLoop.h"

#include <chrono>

namespace ns {

// clock_ is declared before since_, so now() already has its clock here.
MainThreadTimes::MainThreadTimes(std::function<double()> clock) : clock_(std::move(clock)), since_(now()) {}

double MainThreadTimes::now() const {
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MainThreadTimes::leaveWait() {
    since_ = now();
    leftOut_ = 0;
    handedOut_ = false;
}

void MainThreadTimes::handOut() { handedOut_ = true; }

void MainThreadTimes::enterWait() {
    // Woken at 10 and back at 13 with 1 left out, the stretch is 2.
    if (handedOut_) stretches_.record(now() - since_ - leftOut_);
    handedOut_ = false;
}

MainThreadTimes::LeftOut::LeftOut(bool deliberateWait)
    : times_(RunLoop::main().mainThreadTimesHere()), deliberateWait_(deliberateWait) {
    if (times_) start_ = times_->now();
}

MainThreadTimes::LeftOut::~LeftOut() {
    if (!times_) return;
    const double lasted = times_->now() - start_;
    times_->leftOut_ += lasted;
    if (deliberateWait_) times_->deliberateWaits_.record(lasted);
}

}  // namespace ns
