#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

namespace {

// Every test starts in virtual time; each test leaves the loop empty.
struct RunLoopTest : ::testing::Test {
    ns::RunLoop& loop = ns::RunLoop::main();
    std::vector<std::string> order;
    std::function<void()> note(std::string what) {
        return [this, what] { order.push_back(what); };
    }
};

TEST_F(RunLoopTest, TestsRunInVirtualTimeOnTheMainThread) {
    EXPECT_TRUE(loop.isVirtualTime());
    EXPECT_TRUE(ns::isMainThread());
}

TEST_F(RunLoopTest, DelayedPerformsRunInDueOrderAndOnlyWhenTimeSaysSo) {
    const double start = loop.now();
    ns::performAfter(1.0, note("1.0 s"));
    ns::performAfter(0.2, note("0.2 s first"));
    ns::performOnMain(note("now"));
    ns::performAfter(0.2, note("0.2 s second"));
    ns::performAfter(0, note("zero delay"));

    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"now", "zero delay"}));
    loop.advance(0.19);
    EXPECT_EQ(order.size(), 2u);
    loop.advance(0.01);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "zero delay", "0.2 s first", "0.2 s second"}));
    loop.advance(5);
    EXPECT_EQ(order.back(), "1.0 s");
    EXPECT_NEAR(loop.now(), start + 5.2, 1e-9);
}

TEST_F(RunLoopTest, TimerSeesItsOwnDueTimeAndNestedPostsRunInTheSameAdvance) {
    const double start = loop.now();
    double seenAt = -1;
    ns::performAfter(0.5, [&] {
        seenAt = loop.now() - start;
        ns::performOnMain(note("posted by timer"));
        ns::performAfter(0.3, note("chained 0.3 s"));
        ns::performAfter(2.0, note("too late"));
    });
    loop.advance(1.0);
    EXPECT_NEAR(seenAt, 0.5, 1e-9);
    EXPECT_EQ(order, (std::vector<std::string>{"posted by timer", "chained 0.3 s"}));
    loop.advance(1.5);
    EXPECT_EQ(order.back(), "too late");
}

TEST_F(RunLoopTest, CancelledTimerNeverRunsAndEmptyTokenIsHarmless) {
    auto token = ns::performAfter(0.2, note("cancelled"));
    ns::performAfter(0.1, [token] { token.cancel(); });  // a first tap's timer cancelled by the second
    ns::performAfter(0.3, note("kept"));
    loop.advance(1);
    EXPECT_EQ(order, (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(token.isCancelled());
    ns::TimerToken{}.cancel();
}

// What is left to wait for: the earliest timer not cancelled, none once all ran.
TEST_F(RunLoopTest, SecondsToNextTaskSkipsCancelledTimers) {
    EXPECT_EQ(loop.secondsToNextTask(), std::numeric_limits<double>::infinity());
    auto early = ns::performAfter(0.2, [] {});
    ns::performAfter(0.7, [] {});
    EXPECT_DOUBLE_EQ(loop.secondsToNextTask(), 0.2);
    early.cancel();
    EXPECT_DOUBLE_EQ(loop.secondsToNextTask(), 0.7);
    loop.advance(0.5);
    EXPECT_NEAR(loop.secondsToNextTask(), 0.2, 1e-9);
    loop.advance(1);
    EXPECT_EQ(loop.secondsToNextTask(), std::numeric_limits<double>::infinity());
}

// The main thread's stretches run from each wake of the loop to its next wait, whatever ran in them: tasks, and
// the loop's caller between two pumps. A deliberate wait is kept apart and left out of its stretch, the measurer's
// own work is left out; a wake that hands nothing out is no stretch. Timing is off until asked for.
TEST_F(RunLoopTest, MainThreadStretchesRunFromEachWakeToTheNextWait) {
    EXPECT_EQ(loop.mainThreadTimes(), nullptr);
    double clock = 0;
    loop.setTimingMainThread(true, [&] { return clock; });
    clock += 0.030;  // the caller's work since timing began
    ns::performAfter(0.1, [&] { clock += 0.00202; });
    ns::performAfter(0.2, [&] { clock += 0.001; });
    ns::performAfter(0.3, [&] { clock += 1; }).cancel();
    loop.advance(0.25);
    clock += 0.040;  // the caller again, after the pump
    {
        const ns::MainThreadTimes::DeliberateWait waiting;
        clock += 0.5;
    }
    {
        const ns::MainThreadTimes::Unmeasured measurersOwn;
        clock += 0.3;
    }
    clock += 0.004;
    loop.advance(0.1);

    const ns::MainThreadTimes* times = loop.mainThreadTimes();
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(times->stretches().count(), 4u);  // 30, 2.02, 1 and 44 ms
    EXPECT_NEAR(times->stretches().longest(), 0.044, 1e-9);
    EXPECT_NEAR(times->stretches().percentile(0.5), 0.00202, ns::Durations::kStep);
    EXPECT_EQ(times->deliberateWaits().count(), 1u);
    EXPECT_NEAR(times->deliberateWaits().longest(), 0.5, 1e-9);
    loop.setTimingMainThread(true);
    EXPECT_EQ(loop.mainThreadTimes()->stretches().count(), 0u);
    loop.setTimingMainThread(false);
    EXPECT_EQ(loop.mainThreadTimes(), nullptr);
}

// A stand-in for a window whose input is always there: each handling is the caller's `input`.
struct BusySource : ns::RunLoopSource {
    std::function<void()> input;
    bool wait(double) override { return true; }
    void handle() override { input(); }
    void wake() override {}
};

// Handling a window's input begins a stretch, which holds what the input posted, until the loop waits again; a
// loop that waits for workers ends the caller's stretch.
TEST_F(RunLoopTest, InputAndTheCallersWorkAreInTheMainThreadStretches) {
    double clock = 0;
    loop.setTimingMainThread(true, [&] { return clock; });
    BusySource source;
    int inputs = 0;
    source.input = [&] {
        clock += 0.080;
        if (++inputs == 1) ns::performOnMain([&] { clock += 0.010; });
        if (inputs == 2) loop.stop();
    };
    loop.setSource(&source);
    loop.run();
    loop.setSource(nullptr);
    clock += 0.00321;
    int looks = 0;
    loop.runUntil([&] { return ++looks > 1; }, 10);
    loop.advance(0.1);

    const ns::Durations& stretches = loop.mainThreadTimes()->stretches();
    // 0 ms before the first input, 90 ms, 80 + 3.21 ms until runUntil waited, and 0 ms after it.
    EXPECT_EQ(stretches.count(), 4u);
    EXPECT_NEAR(stretches.longest(), 0.090, 1e-9);
    EXPECT_NEAR(stretches.percentile(0.75), 0.08321, ns::Durations::kStep);
}

TEST(Durations, PercentilesComeFromTheStepsAndTheLongestIsExact) {
    ns::Durations times;
    EXPECT_EQ(times.percentile(0.99), 0);
    // 98 quick tasks, one of 12 ms and one of 0.8 s, past the last step.
    for (int i = 0; i < 98; ++i) times.record(0.00012);
    times.record(0.01202);
    times.record(0.8);
    const struct {
        double fraction, seconds;
    } cases[] = {{0.5, 0.00015}, {0.98, 0.00015}, {0.99, 0.01205}, {1, 0.8}, {0, 0.00015}};
    for (const auto& c : cases) EXPECT_NEAR(times.percentile(c.fraction), c.seconds, 1e-9) << c.fraction;
    EXPECT_EQ(times.count(), 100u);
    EXPECT_DOUBLE_EQ(times.longest(), 0.8);
}

TEST_F(RunLoopTest, ThrowingTaskDoesNotStopTheLoop) {
    ns::performOnMain([] { throw std::runtime_error("boom"); });
    ns::performOnMain(note("after"));
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"after"}));
}

TEST_F(RunLoopTest, WorkerExceptionIsCaughtAtItsTopLevel) {
    // The guard goes away when the worker's function is destroyed, which only happens if the worker survived.
    struct Guard {
        std::atomic<bool>* finished;
        ~Guard() { ns::performOnMain([f = finished] { f->store(true); }); }
    };
    static std::atomic<bool> finished;
    finished = false;  // a repeated run starts afresh
    auto guard = std::make_shared<Guard>(Guard{&finished});
    ns::startWorker([guard] { throw std::runtime_error("worker failure"); });
    guard.reset();
    EXPECT_TRUE(loop.runUntil([] { return finished.load(); }, -1));
}

// Besides its tasks the loop runs its event source's events (a click whose action fails) and the idle handler:
// a raise in either is logged, and the loop goes on to the next event.
TEST_F(RunLoopTest, ARaiseInTheEventSourceOrTheIdleHandlerDoesNotEndTheLoop) {
    struct EventAlwaysWaiting : ns::RunLoopSource {
        std::function<void()> onEvent;
        bool wait(double) override { return true; }
        void handle() override { onEvent(); }
        void wake() override {}
    };
    const struct {
        const char* name;
        bool inIdleHandler;
        std::function<void()> raise;
    } cases[] = {
        {"event, std::exception", false, [] { throw std::runtime_error("refused"); }},
        {"event, anything else", false, [] { throw 42; }},
        {"idle handler, std::exception", true, [] { throw std::runtime_error("refused"); }},
        {"idle handler, anything else", true, [] { throw 42; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.setVirtualTime(false);
        int events = 0;
        EventAlwaysWaiting source;
        // The first event raises unless the idle handler does; the next one ends the run.
        source.onEvent = [&] {
            if (++events == 1 && !c.inIdleHandler) c.raise();
            loop.stop();
        };
        if (c.inIdleHandler) loop.setIdleHandler(c.raise);
        loop.setSource(&source);
        loop.run();
        loop.setSource(nullptr);
        loop.setIdleHandler(nullptr);
        loop.setVirtualTime(true);
        EXPECT_EQ(events, c.inIdleHandler ? 1 : 2);
    }
}

// A screen that the worker held last (the person closed it meanwhile) must not end on the worker.
TEST_F(RunLoopTest, WhatAWorkerCapturedEndsOnTheMainThreadEvenWhenTheWorkerHeldItLast) {
    struct Held {
        std::atomic<int>* endedOn;
        ~Held() { endedOn->store(ns::isMainThread() ? 1 : 2); }
    };
    static std::atomic<int> endedOn;
    endedOn = 0;  // a repeated run starts afresh, or it would end before the worker let go of letGo
    auto held = std::make_shared<Held>(&endedOn);
    std::atomic<bool> letGo{false};
    ns::startWorker([held, &letGo] {
        while (!letGo) std::this_thread::yield();
    });
    held.reset();
    letGo = true;
    ASSERT_TRUE(loop.runUntil([] { return endedOn.load() != 0; }, 30));
    EXPECT_EQ(endedOn.load(), 1);
}

TEST_F(RunLoopTest, WaitingHandOverFromWorkerWhileMainPumps) {
    std::vector<int> seen;
    std::atomic<bool> workerDone{false};
    std::atomic<bool> ranOnMain{true};
    ns::startWorker([&] {
        for (int i = 0; i < 50; ++i)
            ns::performOnMainAndWait([&, i] {
                ranOnMain = ranOnMain && ns::isMainThread();
                seen.push_back(i);  // only the main thread touches seen
            });
        workerDone = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return workerDone.load(); }, 30));
    EXPECT_TRUE(ranOnMain);
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], i);
}

TEST_F(RunLoopTest, WaitingHandOverRunsInlineOnMainAndPassesExceptionsBack) {
    bool ran = false;
    ns::performOnMainAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);

    std::atomic<bool> caught{false};
    std::atomic<bool> workerDone{false};
    ns::startWorker([&] {
        try {
            ns::performOnMainAndWait([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        workerDone = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return workerDone.load(); }, 30));
    EXPECT_TRUE(caught);
}

// The exception that a hand-over passes back (the task's own, or the one for a task dropped unrun) is read by the
// waiting worker while the main thread goes on: ThreadSanitizer holds the two sides apart.
TEST_F(RunLoopTest, AWaitingWorkerReadsTheExceptionHandedBackWhileTheMainThreadGoesOn) {
    std::vector<std::string> messages;
    std::atomic<bool> workerDone{false};
    ns::startWorker([&] {
        for (int i = 0; i < 20; ++i) {
            try {
                ns::performOnMainAndWait([i] { throw std::runtime_error("refused " + std::to_string(i)); });
            } catch (const std::exception& e) {
                messages.push_back(e.what());
            }
        }
        workerDone = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return workerDone.load(); }, 30));
    ASSERT_EQ(messages.size(), 20u);
    EXPECT_EQ(messages.back(), "refused 19");
    // The worker's end hands what it captured to the main loop: that task goes first, so the next one queued is
    // the hand-over.
    ASSERT_TRUE(loop.runUntil([] { return ns::runningWorkers() == 0; }, 30));
    loop.runUntilIdle();

    std::string dropped;
    workerDone = false;
    ns::startWorker([&] {
        try {
            ns::performOnMainAndWait([] {});
        } catch (const std::exception& e) {
            dropped = e.what();
        }
        workerDone = true;
    });
    while (loop.secondsToNextTask() != 0) std::this_thread::yield();
    loop.discardTasks();
    ASSERT_TRUE(loop.runUntil([&] { return workerDone.load(); }, 30));
    EXPECT_EQ(dropped, "the main run loop dropped the task");
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsTimeoutWithoutMovingVirtualTime) {
    const double start = loop.now();
    ns::performAfter(0.5, note("later"));
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.05));
    EXPECT_TRUE(order.empty());
    EXPECT_DOUBLE_EQ(loop.now(), start);
    loop.advance(0.5);
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(RunLoopTest, RealTimeRunServesTimersUntilAWorkerStopsIt) {
    loop.setVirtualTime(false);
    bool timerRan = false;
    ns::performAfter(0.02, [&] {
        timerRan = true;
        ns::startWorker([] { ns::RunLoop::main().stop(); });
    });
    loop.run();
    loop.setVirtualTime(true);
    EXPECT_TRUE(timerRan);
}

// A stand-in for a window's event wait: it sleeps until woken or timed out and notes each wait's limit.
struct SleepingSource : ns::RunLoopSource {
    std::mutex mutex;
    std::condition_variable woken;
    std::condition_variable waiting;
    bool pending = false;
    std::vector<double> timeouts;

    bool wait(double timeoutSeconds) override {
        std::unique_lock lock(mutex);
        timeouts.push_back(timeoutSeconds);
        waiting.notify_all();
        const auto limit = timeoutSeconds < 0 ? std::chrono::hours(1)
                                              : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                    std::chrono::duration<double>(timeoutSeconds));
        return woken.wait_for(lock, limit, [&] { return pending; });
    }
    void handle() override {
        std::lock_guard lock(mutex);
        pending = false;
    }
    void wake() override {
        std::lock_guard lock(mutex);
        pending = true;
        woken.notify_all();
    }
    // Another thread: returns once the loop has begun a wait with no limit.
    void awaitEndlessWait() {
        std::unique_lock lock(mutex);
        waiting.wait(lock, [&] { return !timeouts.empty() && timeouts.back() < 0; });
    }
};

TEST_F(RunLoopTest, RealTimeRunSleepsInItsSourceUntilATimerIsDueOrAWorkerHandsOver) {
    loop.setVirtualTime(false);
    SleepingSource source;
    loop.setSource(&source);
    const auto before = loop.wakeups();
    ns::performAfter(0.05, [&] {
        order.push_back("timer");
        // Waits with no limit from here: only the worker's hand-over, made once that wait began, can end it.
        ns::startWorker([this, &source] {
            source.awaitEndlessWait();
            ns::performOnMain([this] {
                order.push_back("handed over");
                loop.stop();
            });
        });
    });
    loop.run();
    loop.setSource(nullptr);
    loop.setVirtualTime(true);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "handed over"}));
    ASSERT_GE(source.timeouts.size(), 2u);
    EXPECT_GT(source.timeouts.front(), 0);
    EXPECT_LE(source.timeouts.front(), 0.05);
    EXPECT_LT(source.timeouts.back(), 0);
    EXPECT_EQ(loop.wakeups() - before, source.timeouts.size());
}

}  // namespace
