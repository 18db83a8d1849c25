#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace ns {

// Process-wide state (singletons, caches, settings read once) that a test program forgets between two tests, so
// every test of a program starts as in a fresh process. Each owner of such state registers once how to forget it;
// the test main runs every registered reset between tests, the latest registered first (what was made later may
// use what was made earlier). The application never runs them.
void registerTestingReset(std::function<void()> reset);
void runTestingResets();

// The process's one T, made on first use. A testing reset drops it, so the next use makes a fresh one. Safe to
// reach from any thread; a reset happens only while no other thread uses the platform.
template <class T>
class SharedInstance {
public:
    using Maker = std::unique_ptr<T> (*)();
    explicit SharedInstance(Maker make) : make_(make) {}

    T& get() {
        std::lock_guard lock(mutex_);
        if (!instance_) {
            instance_ = make_();
            if (!registered_) {
                registered_ = true;
                registerTestingReset([this] { drop(); });
            }
        }
        return *instance_;
    }

private:
    void drop() {
        std::unique_ptr<T> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(instance_);
        }
    }  // destroyed outside the lock: its destructor may reach other shared instances

    Maker make_;
    std::mutex mutex_;
    std::unique_ptr<T> instance_;
    bool registered_ = false;
};

// A function tests set for the platform to call, on any thread; a testing reset empties it. Empty: none.
template <class Signature>
class TestingHook {
public:
    using Function = std::function<Signature>;

    void set(Function hook) {
        std::lock_guard lock(mutex_);
        if (!std::exchange(registered_, true)) registerTestingReset([this] { set({}); });
        hook_ = hook ? std::make_shared<const Function>(std::move(hook)) : nullptr;
    }
    // The hook set now; whoever calls it keeps it while it runs, even if it is set again meanwhile.
    std::shared_ptr<const Function> get() const {
        std::lock_guard lock(mutex_);
        return hook_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Function> hook_;
    bool registered_ = false;
};

}  // namespace ns
