#include "foundation/detail/TransferPace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ns::detail::SustainedRate;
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

// `size` bytes at once every `gap` seconds, from the start.
std::function<std::int64_t(double)> steps(double gap, std::int64_t size) {
    return [gap, size](double t) { return (static_cast<std::int64_t>(t / gap + 1e-9) + 1) * size; };
}

// When the rate is first judged too slow for the rest to come by the deadline, up to the deadline.
std::optional<double> judgedHopelessAt(const PaceCase& c) {
    SustainedRate rate;
    for (int tenth = 0; tenth < c.deadline * 10; ++tenth) {
        const double t = tenth / 10.0;
        rate.update(std::min(c.bytesAt(t), c.total), at(t));
        if (rate.cannotFinish(c.total, at(t), at(c.deadline))) return t;
    }
    return std::nullopt;
}

// Peers of every rhythm: a transfer that cannot come by its deadline is given up once a fifth of the time left has
// passed and a span shows its rate, whatever the gaps between its steps and however a TLS record groups its bytes;
// one that can come is never given up, nor is one whose slow start or pause says nothing of the rest.
TEST(SustainedRate, GivesUpWhatCannotComeByItsDeadlineWhateverItsRhythm) {
    std::vector<PaceCase> cases;
    for (const double gap : {1.9, 2.1, 3.0, 5.0, 10.0}) {
        const std::string every = " every " + std::to_string(gap).substr(0, gap < 10 ? 3 : 4) + " s";
        cases.push_back({"a byte" + every + " of 1000", steps(gap, 1), 1000, 60, 10 + gap});
        cases.push_back({"16 KiB" + every + " of 2 MB", steps(gap, 16 << 10), 2'000'000, 60, 10 + gap});
        // As many steps as take four fifths of the deadline.
        const auto enough = static_cast<std::int64_t>(48 / gap);
        cases.push_back({"16 KiB" + every + ", in time", steps(gap, 16 << 10), enough * (16 << 10), 60, std::nullopt});
        cases.push_back({"8 KiB" + every + " of an upload of 3 MiB", steps(gap, 8 << 10), 3 << 20, 252, 42 + gap});
    }
    const auto tls = [](std::int64_t perSecond) { return steps(16384.0 / static_cast<double>(perSecond), 16 << 10); };
    cases.insert(cases.end(), {
        {"4 KiB/s in TLS records of 16 KiB, of 3 MiB", tls(4096), 3 << 20, 252, 46},
        {"16 KiB/s in TLS records of 16 KiB, of 3 MiB", tls(16384), 3 << 20, 252, std::nullopt},
        {"3 MiB at 4 KiB/s", [](double t) { return std::int64_t(t * 4096); }, 3 << 20, 252, 43},
        {"3 MiB at 16 KiB/s", [](double t) { return std::int64_t(t * 16384); }, 3 << 20, 252, std::nullopt},
        {"2 KB/s for 5 s, then the rest of 1 MB", [](double t) { return t < 5 ? std::int64_t(t * 2000) : 1'000'000; },
         1'000'000, 60, std::nullopt},
        {"2 KB/s for 9 s, then the rest of 1 MB", [](double t) { return t < 9 ? std::int64_t(t * 2000) : 1'000'000; },
         1'000'000, 60, std::nullopt},
        {"64 KiB at once, then a byte a second, of 1 MiB", [](double t) { return (64 << 10) + std::int64_t(t); },
         1 << 20, 60, 11},
        {"1 KiB, a 10 s pause, 99 KiB more", [](double t) { return t < 10 ? 1024 : 100 << 10; }, 100 << 10, 60,
         std::nullopt},
        {"1 KiB, a 20 s pause, 2 KiB/s", [](double t) { return t < 20 ? 1024 : 1024 + int((t - 20) * 2048); },
         60 << 10, 60, std::nullopt},
        {"a 1 s pause in every 2 s of a steady flow",
         [](double t) { return std::int64_t(t) / 2 * 2048 + std::min(t - std::int64_t(t) / 2 * 2, 1.0) * 2048; },
         60 << 10, 60, std::nullopt},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hopeless = judgedHopelessAt(c);
        if (c.hopelessBy) {
            ASSERT_TRUE(hopeless);
            EXPECT_LE(*hopeless, *c.hopelessBy);
        } else {
            EXPECT_FALSE(hopeless) << "judged hopeless at " << *hopeless << " s";
        }
    }
}

// A pause after a rate has shown lowers it not, and what is left is judged by it: given up once even that rate
// cannot bring it; an unknown total never is.
TEST(SustainedRate, APauseLowersNoRateAndAnUnknownTotalIsNeverHopeless) {
    const PaceCase paused{"8 KiB/s for 8 s, then nothing, of 1 MiB",
                          [](double t) { return std::int64_t(std::min(t, 8.0) * 8192); }, 1 << 20, 60, 11};
    const auto hopeless = judgedHopelessAt(paused);
    ASSERT_TRUE(hopeless);
    EXPECT_GE(*hopeless, 10);
    EXPECT_LE(*hopeless, *paused.hopelessBy);
    SustainedRate rate;
    for (int t = 0; t < 30; ++t) {
        rate.update(t, at(t));
        EXPECT_FALSE(rate.cannotFinish(0, at(t), at(31)));
    }
    EXPECT_DOUBLE_EQ(rate.best().value_or(0), 1);
}

}  // namespace
