#include "foundation/Turns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// However many threads ask at once, no more than the turns hold one at a time, and every one gets its turns.
TEST(Turns, NoMoreThanTheTurnsAreHeldAtOnceAndEveryoneGetsOne) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(count);
        ns::Turns turns(count);
        EXPECT_EQ(turns.count(), std::max<std::size_t>(count, 1));
        std::atomic<int> holding = 0, most = 0, taken = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 50; ++i) {
                    const auto turn = turns.take();
                    ASSERT_TRUE(turn);
                    const int now = ++holding;
                    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                    }
                    --holding;
                    ++taken;
                }
            });
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(taken, 8 * 50);
        EXPECT_LE(most, static_cast<int>(turns.count()));
    }
}

// A wait that is stopped ends without a turn, and lets those behind it have theirs.
TEST(Turns, AStoppedWaitEndsWithoutATurn) {
    ns::Turns turns(1);
    std::optional<ns::Turns::Turn> held = turns.take();
    ASSERT_TRUE(held);
    std::atomic<bool> stop = false;
    std::optional<bool> stoppedGotTurn, nextGotTurn;
    std::thread stopped([&] { stoppedGotTurn = turns.take([&] { return stop.load(); }).has_value(); });
    std::thread next([&] { nextGotTurn = turns.take().has_value(); });
    stop = true;
    stopped.join();
    EXPECT_EQ(stoppedGotTurn, false);
    held.reset();
    next.join();
    EXPECT_EQ(nextGotTurn, true);
}

}  // namespace
