/*
 * Puts a guarded value under load from several threads and checks that no change is seen half done
 * and none is lost. Both fields of a Pair are written alike, so a reader that finds them different
 * has caught a change midway.
 */
#include "foundation/Guarded.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Pair {
    std::string first;
    std::string second;
};

TEST(Guarded, ReadersSeeEitherTheOldOrTheNewValueNeverAMixture) {
    ns::Guarded<Pair> value(Pair{"a", "a"});
    const Pair choices[] = {{std::string(64, 'x'), std::string(64, 'x')}, {"y", "y"}};
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            // Failures are counted in an atomic and checked after the join.
            while (!stop) {
                const Pair seen = value.get();
                if (seen.first != seen.second) ++torn;
                if (value.get(&Pair::first).size() == 0) ++torn;
            }
        });
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds replace the pair whole with "y"; even rounds assign its fields one by one
        // under the lock.
        if (i % 2)
            value.set(choices[i % 2]);
        else
            value.update([&](Pair& now) {
                now.first = choices[0].first;
                now.second = choices[0].second;
            });
    }
    stop = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(torn, 0);
}

TEST(Guarded, UpdateReadsAndChangesInOneStep) {
    ns::Guarded<int> counter;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            // An increment split into get and set could lose counts; 4 × 5000 must give 20000.
            for (int n = 0; n < 5000; ++n) counter.update([](int& value) { ++value; });
        });
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(counter.get(), 20000);
    EXPECT_EQ(counter.update([](int& value) { return value * 2; }), 40000);

    ns::Guarded<Pair> pair;
    pair.set(&Pair::second, "b");
    EXPECT_EQ(pair.get(&Pair::first), "");
    EXPECT_EQ(pair.get(&Pair::second), "b");
}

}  // namespace
