#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace ns {

// A fixed number of turns that threads take in the order they ask for one, each waiting until a turn is free. A
// turn is held by the Turn that take() gives, and is free again once that is let go.
class Turns {
public:
    class Turn {
    public:
        Turn(Turn&& other) noexcept : turns_(other.turns_) { other.turns_ = nullptr; }
        Turn& operator=(Turn&&) = delete;
        ~Turn();

    private:
        friend class Turns;
        explicit Turn(Turns* turns) : turns_(turns) {}
        Turns* turns_;
    };

    explicit Turns(std::size_t count);
    Turns(const Turns&) = delete;
    Turns& operator=(const Turns&) = delete;

    std::size_t count() const { return count_; }
    // Waits for a turn, asking `stopped` as it waits; nothing once it says so.
    std::optional<Turn> take(const std::function<bool()>& stopped = {});

private:
    void giveBack();

    const std::size_t count_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t free_;
    std::uint64_t nextTicket_ = 0;
    std::deque<std::uint64_t> waiting_;  // tickets, in the order they were asked for
};

}  // namespace ns
