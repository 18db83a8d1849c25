#include "foundation/RunLoop.h"

#include "foundation/Log.h"
#include "foundation/TestingReset.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace ns {

void TimerToken::cancel() const {
    if (cancelled_) cancelled_->store(true);
}

bool TimerToken::isCancelled() const { return cancelled_ && cancelled_->load(); }

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()), start_(std::chrono::steady_clock::now()) {}

RunLoop& RunLoop::main() {
    // Never destroyed: detached workers may still hand work over while the process exits.
    static RunLoop* const loop = [] {
        auto* made = new RunLoop();
        registerTestingReset([made] {
            made->discardTasks();
            std::lock_guard lock(made->mutex_);
            made->virtual_ = false;
            made->virtualNow_ = 0;
            made->stopped_ = false;
            made->times_.reset();
            made->idle_ = nullptr;
        });
        return made;
    }();
    return *loop;
}

RunLoop::Nanos RunLoop::toNanos(double seconds) { return seconds > 0 ? std::llround(seconds * 1e9) : 0; }

std::chrono::steady_clock::time_point RunLoop::realTimeOf(Nanos t) const {
    return start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(t));
}

void RunLoop::setVirtualTime(bool on) {
    std::lock_guard lock(mutex_);
    if (on && !virtual_) virtualNow_ = nowLocked();
    virtual_ = on;
}

bool RunLoop::isVirtualTime() const {
    std::lock_guard lock(mutex_);
    return virtual_;
}

RunLoop::Nanos RunLoop::nowLocked() const {
    if (virtual_) return virtualNow_;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
}

double RunLoop::now() const {
    std::lock_guard lock(mutex_);
    return static_cast<double>(nowLocked()) / 1e9;
}

TimerToken RunLoop::post(double delaySeconds, std::function<void()> fn) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(mutex_);
        const Nanos due = nowLocked() + toNanos(delaySeconds);
        tasks_.emplace(Key{due, nextSeq_++}, Task{std::move(fn), cancelled});
        // The main thread looks at its tasks before it waits, so only other threads need to end a wait.
        if (source_ && !isMainThread()) source_->wake();
    }
    wake_.notify_all();
    return TimerToken(std::move(cancelled));
}

bool RunLoop::hasDueLocked() const { return !tasks_.empty() && tasks_.begin()->first.first <= nowLocked(); }

bool RunLoop::popDue(Task& out) {
    std::lock_guard lock(mutex_);
    if (!hasDueLocked()) return false;
    auto first = tasks_.begin();
    out = std::move(first->second);
    tasks_.erase(first);
    return true;
}

namespace {

// Whatever the loop runs on the main thread (a task, its event source's events, the idle handler): a raise is
// logged and the loop goes on, so no failure of one piece of work ends the program.
void runGuarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::error("{} failed: {}", what, e.what());
    } catch (...) {
        log::error("{} failed with an unknown exception", what);
    }
}

}  // namespace

void RunLoop::runTask(Task& task) {
    if (task.cancelled && task.cancelled->load()) return;
    runGuarded("main-thread task", task.fn);
}

void RunLoop::runIdleHandler() {
    if (isMainThread() && idle_) runGuarded("the idle handler", idle_);
}

namespace {

// The loop's wait, for the main thread's times when they are kept.
class Waiting {
public:
    explicit Waiting(MainThreadTimes* times) : times_(times) {
        if (times_) times_->enterWait();
    }
    ~Waiting() {
        if (times_) times_->leaveWait();
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

private:
    MainThreadTimes* times_;
};

}  // namespace

void RunLoop::runUntilIdle() {
    MainThreadTimes* times = mainThreadTimesHere();
    Task task;
    while (popDue(task)) {
        if (times && !(task.cancelled && task.cancelled->load())) times->handOut();
        runTask(task);
        task = Task{};  // release what the task captured before running the next one
    }
}

void RunLoop::setTimingMainThread(bool on, std::function<double()> clock) {
    times_ = on ? std::make_unique<MainThreadTimes>(std::move(clock)) : nullptr;
}

void RunLoop::advance(double seconds) {
    if (!isVirtualTime()) {
        runUntil([] { return false; }, seconds);
        return;
    }
    Nanos target;
    {
        std::lock_guard lock(mutex_);
        target = virtualNow_ + toNanos(seconds);
    }
    MainThreadTimes* times = mainThreadTimesHere();
    for (;;) {
        runUntilIdle();
        std::lock_guard lock(mutex_);
        const bool reached = tasks_.empty() || tasks_.begin()->first.first > target;
        const Nanos next = reached ? target : std::max(virtualNow_, tasks_.begin()->first.first);
        if (times && next > virtualNow_) {  // virtual time passes while the loop waits
            times->enterWait();
            times->leaveWait();
        }
        virtualNow_ = next;
        if (reached) break;
        ++wakeups_;
    }
    runUntilIdle();
    if (times) times->handOut();  // back to the caller
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = realTimeoutSeconds < 0 ? Clock::time_point::max()
                                                 : Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                                      std::chrono::duration<double>(realTimeoutSeconds));
    MainThreadTimes* times = mainThreadTimesHere();
    for (;;) {
        runUntilIdle();
        const bool finished = done();
        if (finished || Clock::now() >= deadline) {
            if (times) times->handOut();  // back to the caller
            return finished;
        }
        runIdleHandler();
        std::unique_lock lock(mutex_);
        // done() may turn true without a post (a worker's flag), so it is looked at again every few milliseconds.
        auto wakeAt = std::min(deadline, Clock::now() + std::chrono::milliseconds(5));
        if (!virtual_ && !tasks_.empty()) wakeAt = std::min(wakeAt, realTimeOf(tasks_.begin()->first.first));
        const Waiting waiting(times);
        wake_.wait_until(lock, wakeAt, [&] { return hasDueLocked(); });
    }
}

void RunLoop::run() {
    MainThreadTimes* times = mainThreadTimesHere();
    for (;;) {
        runUntilIdle();
        runIdleHandler();
        std::unique_lock lock(mutex_);
        if (stopped_) {
            stopped_ = false;  // a stop() that came before run() still ends it
            if (times) times->handOut();  // back to the caller
            return;
        }
        if (hasDueLocked()) continue;
        if (source_) {
            RunLoopSource* source = source_;
            const double timeout = virtual_ || tasks_.empty()
                                       ? -1
                                       : static_cast<double>(tasks_.begin()->first.first - nowLocked()) / 1e9;
            lock.unlock();
            bool came;
            {
                const Waiting waiting(times);
                came = source->wait(timeout);
            }
            if (came) {
                if (times) times->handOut();
                runGuarded("the event source", [source] { source->handle(); });
            }
            lock.lock();
        } else {
            auto wakeUp = [&] { return stopped_ || hasDueLocked(); };
            const Waiting waiting(times);
            if (!virtual_ && !tasks_.empty()) {
                wake_.wait_until(lock, realTimeOf(tasks_.begin()->first.first), wakeUp);
            } else {
                wake_.wait(lock, wakeUp);
            }
        }
        ++wakeups_;
    }
}

void RunLoop::setIdleHandler(std::function<void()> handler) { idle_ = std::move(handler); }

void RunLoop::setSource(RunLoopSource* source) {
    std::lock_guard lock(mutex_);
    source_ = source;
}

double RunLoop::secondsToNextTask() const {
    std::lock_guard lock(mutex_);
    for (const auto& [key, task] : tasks_)
        if (!task.cancelled || !*task.cancelled) return std::max(0.0, double(key.first - nowLocked()) / 1e9);
    return std::numeric_limits<double>::infinity();
}

std::uint64_t RunLoop::wakeups() const {
    std::lock_guard lock(mutex_);
    return wakeups_;
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        if (source_ && !isMainThread()) source_->wake();
    }
    wake_.notify_all();
}

void RunLoop::discardTasks() {
    std::map<Key, Task> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
    }
}  // what the tasks captured is released outside the lock: it may post again

bool isMainThread() { return RunLoop::main().isMainThread(); }

void performOnMain(std::function<void()> fn) { RunLoop::main().post(0, std::move(fn)); }

void performOnMainAndWait(std::function<void()> fn) {
    if (isMainThread()) {
        fn();
        return;
    }
    struct Handover {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::exception_ptr error;

        // The failure moves in under the lock and the waiting thread takes it out, so the exception is only ever
        // the waiting thread's once handed over: no other thread lets go of it while that thread reads it.
        void finish(std::exception_ptr failure) {
            {
                std::lock_guard lock(mutex);
                if (done) return;
                done = true;
                error = std::move(failure);
            }
            finished.notify_all();
        }
    };
    auto handover = std::make_shared<Handover>();
    // Released with the task: a task dropped unrun lets the waiting thread go with an error. The error is made before
    // it is handed over, so the copy that made it (which shares its message) is gone by then and the exception is the
    // waiting thread's alone, as a task's own is.
    std::shared_ptr<void> dropped(nullptr, [handover](void*) {
        auto error = std::make_exception_ptr(std::runtime_error("the main run loop dropped the task"));
        handover->finish(std::move(error));
    });
    RunLoop::main().post(0, [handover, dropped, fn = std::move(fn)] {
        std::exception_ptr error;
        try {
            fn();
        } catch (...) {
            error = std::current_exception();
        }
        handover->finish(std::move(error));
    });
    dropped.reset();
    std::unique_lock lock(handover->mutex);
    handover->finished.wait(lock, [&] { return handover->done; });
    if (std::exception_ptr error = std::move(handover->error)) std::rethrow_exception(error);
}

TimerToken performAfter(double seconds, std::function<void()> fn) {
    return RunLoop::main().post(seconds, std::move(fn));
}

namespace {
std::atomic<int> workers{0};
}

int runningWorkers() { return workers.load(); }

void startWorker(std::function<void()> fn) {
    ++workers;
    std::thread([fn = std::move(fn)]() mutable {
        try {
            fn();
        } catch (const std::exception& e) {
            log::error("worker thread failed: {}", e.what());
        } catch (...) {
            log::error("worker thread failed with an unknown exception");
        }
        // What the work captured (a screen the worker held last) is let go of on the main thread, where views end.
        RunLoop::main().post(0, [captured = std::move(fn)] {});
        --workers;
    }).detach();
}

bool endWorkersForTesting(double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                                 std::chrono::duration<double>(realSeconds));
    for (;;) {
        RunLoop::main().discardTasks();
        if (workers.load() == 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace ns
