#pragma once

#include <mutex>
#include <utility>

namespace ns {

// A value that several threads read and replace, kept together with the mutex that guards it. Readers get a copy
// and writers replace the value whole, so nobody sees half of a change; update() reads and changes it in one step.
template <typename T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

    // One member of a guarded structure.
    template <typename M, typename U = T>
    M get(M U::*member) const {
        std::lock_guard lock(mutex_);
        return value_.*member;
    }
    template <typename M, typename V, typename U = T>
    void set(M U::*member, V&& value) {
        std::lock_guard lock(mutex_);
        value_.*member = std::forward<V>(value);
    }

    // Runs change(T&) under the lock and returns its result by value, so no reference leaves the lock.
    template <typename F>
    auto update(F&& change) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(change)(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace ns
