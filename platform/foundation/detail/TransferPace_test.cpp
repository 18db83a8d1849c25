#include "foundation/detail/TransferPace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ns::detail::IdleWatch;
using ns::detail::ProgressStretch;
using ns::detail::TransferClock;

TransferClock::time_point at(double seconds) {
    return TransferClock::time_point{} +
           std::chrono::duration_cast<TransferClock::duration>(std::chrono::duration<double>(seconds));
}

// The bytes so far at each tenth of a second, as the request layer looks, and when it is first judged hopeless.
struct PaceCase {
    std::string name;
    std::function<std::int64_t(double seconds)> bytesAt;
    std::int64_t total;
    double deadline;
    std::optional<double> hopelessBy;  // nothing: never, up to the deadline
};

TEST(ProgressStretch, JudgesTheRateOfTheStretchItMovesInAndNeverAPause) {
    const PaceCase cases[] = {
        // A first burst, a pause past the rate's window, then the rest at once.
        {"1 KiB, a 10 s pause, 99 KiB more", [](double t) { return t < 10 ? 1024 : 100 << 10; }, 100 << 10, 60,
         std::nullopt},
        // The rest after the pause comes slowly but in time.
        {"1 KiB, a 20 s pause, 2 KiB/s", [](double t) { return t < 20 ? 1024 : 1024 + int((t - 20) * 2048); },
         60 << 10, 60, std::nullopt},
        {"a byte a second of 1000", [](double t) { return std::int64_t(t); }, 1000, 40, 4.1},
        {"a burst, then a byte a second", [](double t) { return (64 << 10) + std::int64_t(t); }, 1 << 20, 60, 4.1},
        {"a 1 s pause in every 2 s of a steady flow",
         [](double t) { return std::int64_t(t) / 2 * 2048 + std::min(t - std::int64_t(t) / 2 * 2, 1.0) * 2048; },
         60 << 10, 60, std::nullopt},
        // 3 MiB at 4 KiB/s needs 768 s of the 252 it may take; at 16 KiB/s, 192.
        {"3 MiB at 4 KiB/s", [](double t) { return (8 << 10) + std::int64_t(t * 4096); }, 3 << 20, 252, 4.1},
        {"3 MiB at 16 KiB/s", [](double t) { return (8 << 10) + std::int64_t(t * 16384); }, 3 << 20, 252,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressStretch stretch;
        std::optional<double> hopeless;
        for (int tenth = 0; tenth < c.deadline * 10 && !hopeless; ++tenth) {
            const double t = tenth / 10.0;
            const std::int64_t bytes = std::min(c.bytesAt(t), c.total);
            stretch.update(bytes, at(t));
            if (stretch.cannotFinish(c.total, at(t), at(c.deadline))) hopeless = t;
        }
        if (c.hopelessBy) {
            ASSERT_TRUE(hopeless);
            EXPECT_LE(*hopeless, *c.hopelessBy);
        } else {
            EXPECT_FALSE(hopeless) << "judged hopeless at " << *hopeless << " s";
        }
    }
}

TEST(ProgressStretch, AnUnknownTotalIsNeverHopeless) {
    ProgressStretch stretch;
    for (int t = 0; t < 30; ++t) {
        stretch.update(t, at(t));
        EXPECT_FALSE(stretch.cannotFinish(0, at(t), at(31)));
    }
}

// What the watch says at each tenth of a second, told the bytes moved since it was last told.
std::vector<std::pair<double, bool>> changes(const std::function<std::int64_t(int tenth)>& movedAt, int tenths) {
    IdleWatch watch(at(0));
    std::vector<std::pair<double, bool>> told;
    for (int tenth = 1; tenth <= tenths; ++tenth)
        if (watch.update(movedAt(tenth), at(tenth / 10.0))) told.emplace_back(tenth / 10.0, watch.idle());
    return told;
}

TEST(IdleWatch, APeerThatSaysNothingOrDripsIsIdleWithinAMomentUntilItMovesAgain) {
    using Told = std::vector<std::pair<double, bool>>;
    EXPECT_EQ(changes([](int) { return 4096; }, 50), Told{}) << "a steady flow";
    EXPECT_EQ(changes([](int) { return 0; }, 50), (Told{{0.3, true}})) << "silence";
    EXPECT_EQ(changes([](int tenth) { return tenth % 10 == 0 ? 1 : 0; }, 50), (Told{{0.3, true}})) << "a drip";
    EXPECT_EQ(changes([](int tenth) { return tenth >= 20 && tenth < 30 ? 1024 : 0; }, 50),
              (Told{{0.3, true}, {2.0, false}, {3.2, true}}))
        << "silence, a second of bytes, silence";
}

}  // namespace
