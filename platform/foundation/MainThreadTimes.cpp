#include "foundation/MainThreadTimes.h"

#include "foundation/RunLoop.h"

#include <chrono>

namespace ns {

MainThreadTimes::MainThreadTimes(std::function<double()> clock) : clock_(std::move(clock)), since_(now()) {}

double MainThreadTimes::now() const {
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MainThreadTimes::leaveWait() {
    since_ = now();
    waited_ = 0;
    handedOut_ = false;
}

void MainThreadTimes::handOut() { handedOut_ = true; }

void MainThreadTimes::enterWait() {
    if (handedOut_) stretches_.record(now() - since_ - waited_);
    handedOut_ = false;
}

MainThreadTimes::DeliberateWait::DeliberateWait()
    : times_(isMainThread() ? RunLoop::main().mainThreadTimes() : nullptr) {
    if (times_) start_ = times_->now();
}

MainThreadTimes::DeliberateWait::~DeliberateWait() {
    if (!times_) return;
    const double waited = times_->now() - start_;
    times_->waited_ += waited;
    times_->deliberateWaits_.record(waited);
}

}  // namespace ns
