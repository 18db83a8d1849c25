#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/MainThreadTimes.h"

namespace ns {

// Handle of a delayed perform; cancel() keeps it from running (from any thread). An empty token does nothing.
class TimerToken {
public:
    TimerToken() = default;
    void cancel() const;
    bool isCancelled() const;
    explicit operator bool() const { return cancelled_ != nullptr; }

private:
    friend class RunLoop;
    explicit TimerToken(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled_(std::move(cancelled)) {}
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

bool isMainThread();                                   // the thread that first touched RunLoop::main()
void performOnMain(std::function<void()> fn);          // queue, never waits
void performOnMainAndWait(std::function<void()> fn);   // inline when already on main; rethrows fn's exception
TimerToken performAfter(double seconds, std::function<void()> fn);  // on main; 0 s runs at the next pump
// A detached thread; its top level catches and logs everything. What `fn` captured is let go of on the main thread,
// by a task posted as the worker ends, so an object the worker held last (a screen closed meanwhile) ends there.
void startWorker(std::function<void()> fn);
int runningWorkers();                                  // workers started and not yet ended
// Tests, between two tests: drops the main loop's queued tasks unrun (a worker waiting for one is released with an
// error) until every worker has ended, for at most `realSeconds`; false when some still run.
bool endWorkersForTesting(double realSeconds);

// What the main loop waits on besides its own tasks (a window's events). wait() blocks until the source has
// something or `timeoutSeconds` pass (negative: no limit), true when it has; handle() then handles what came,
// without waiting. wake() ends a wait from any thread, and a wake that comes before the wait ends it too.
class RunLoopSource {
public:
    virtual ~RunLoopSource() = default;
    virtual bool wait(double timeoutSeconds) = 0;
    virtual void handle() = 0;
    virtual void wake() = 0;
};

// The main thread's loop. Tasks run in order of due time, then of posting. A task's exception is caught and
// logged, so one failing task never stops the loop. Pumping functions are called on the main thread.
class RunLoop {
public:
    static RunLoop& main();

    void setVirtualTime(bool on);  // tests: time only moves by advance(); real sleeping never happens
    bool isVirtualTime() const;
    double now() const;            // run-loop time in seconds (virtual, or monotonic since start)

    void runUntilIdle();           // run every task that is due now (including ones queued meanwhile), then return
    void advance(double seconds);  // move virtual time, running each due timer in order (real time: pump that long)
    // Pumps main tasks, waiting really for workers to post, until done() or the timeout (negative: none); virtual time
    // stays put.
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds);
    void run();                    // the application's loop, until stop()
    void stop();
    void discardTasks();  // drops every queued task unrun
    // run() waits on `source` (null: on its own tasks only); the source must outlive its use.
    void setSource(RunLoopSource* source);
    // How often the loop woke from waiting to do something: each return from a wait in run(), each due time
    // advance() stepped to in virtual time. A loop at rest wakes only for what is due.
    std::uint64_t wakeups() const;
    // Seconds until the earliest task that is not cancelled is due: 0 when one is due, infinity when none waits.
    double secondsToNextTask() const;
    // Called whenever run() or runUntil() on the main thread has done what was due and is about to wait (never
    // from a pump on another thread); it must be cheap. One handler, set on the main thread; an empty one removes it.
    void setIdleHandler(std::function<void()> handler);

    // How long the main thread stayed away from the loop's wait each time (see MainThreadTimes), while timing is
    // on, by `clock` (empty: the steady clock); off by default, so a task costs no clock reads. Turning it on
    // starts afresh, with a stretch that began then. Null while off.
    void setTimingMainThread(bool on, std::function<double()> clock = {});
    const MainThreadTimes* mainThreadTimes() const { return times_.get(); }
    // The times to add to, as the main thread; null on any other thread.
    MainThreadTimes* mainThreadTimesHere() { return isMainThread() ? times_.get() : nullptr; }

    TimerToken post(double delaySeconds, std::function<void()> fn);  // from any thread
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }

private:
    RunLoop();
    struct Task {
        std::function<void()> fn;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    // Time is kept in whole nanoseconds so that advancing by 0.19 s and then 0.01 s reaches a 0.2 s timer.
    using Nanos = std::int64_t;
    using Key = std::pair<Nanos, std::uint64_t>;  // due time, posting order
    static Nanos toNanos(double seconds);

    Nanos nowLocked() const;
    std::chrono::steady_clock::time_point realTimeOf(Nanos t) const;
    bool popDue(Task& out);  // the earliest task due now, if any
    bool hasDueLocked() const;
    static void runTask(Task& task);
    void runIdleHandler();

    const std::thread::id mainThread_;
    const std::chrono::steady_clock::time_point start_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Key, Task> tasks_;
    std::uint64_t nextSeq_ = 0;
    bool virtual_ = false;
    Nanos virtualNow_ = 0;
    bool stopped_ = false;
    RunLoopSource* source_ = nullptr;
    std::uint64_t wakeups_ = 0;
    std::unique_ptr<MainThreadTimes> times_;
    std::function<void()> idle_;  // the main thread's only
};

}  // namespace ns
