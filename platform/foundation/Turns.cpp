#include "foundation/Turns.h"

#include <algorithm>
#include <chrono>

namespace ns {

namespace {

// How often a waiting thread asks whether it is stopped.
constexpr auto kAskEvery = std::chrono::milliseconds(10);

}  // namespace

Turns::Turn::~Turn() {
    if (turns_) turns_->giveBack();
}

Turns::Turns(std::size_t count) : count_(std::max<std::size_t>(count, 1)), free_(count_) {}

std::optional<Turns::Turn> Turns::take(const std::function<bool()>& stopped) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    waiting_.push_back(ticket);
    // Leaves the line, so that the one behind may be first.
    const auto leave = [&] {
        waiting_.erase(std::find(waiting_.begin(), waiting_.end(), ticket));
        changed_.notify_all();
    };
    while (free_ == 0 || waiting_.front() != ticket) {
        // Asked outside the lock, as what it asks may take a while.
        lock.unlock();
        bool stop = false;
        try {
            stop = stopped && stopped();
        } catch (...) {
            lock.lock();
            leave();
            throw;
        }
        lock.lock();
        if (stop) {
            leave();
            return std::nullopt;
        }
        changed_.wait_for(lock, kAskEvery);
    }
    waiting_.pop_front();
    --free_;
    // The next in line may have a turn too.
    changed_.notify_all();
    return Turn(this);
}

void Turns::giveBack() {
    {
        std::lock_guard lock(mutex_);
        ++free_;
    }
    changed_.notify_all();
}

}  // namespace ns
