#pragma once

// A playing whose frames are made only while a gate is open, each costing what a test says on a clock of its own,
// one for each thread as a thread's time is: for tests of what makes frames and when.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "graphics/Image.h"

namespace gfx::testing {

class GatedFrames : public AnimationFrames {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = true;
        std::atomic<double> clock = 0;  // what the frames of all threads cost together

        void set(bool opened) {
            std::lock_guard lock(mutex);
            open = opened;
            changed.notify_all();
        }
    };

    GatedFrames(std::shared_ptr<Gate> gate, double cost) : gate_(std::move(gate)), cost_(cost) {}

    // Waits for the gate, or gives up when stopped.
    Image::Ptr next() override {
        ++begun;
        std::unique_lock lock(gate_->mutex);
        gate_->changed.wait(lock, [this] { return gate_->open || stopped_; });
        if (stopped_) return nullptr;
        gate_->clock = gate_->clock + cost_;
        threadClock() += cost_;
        ++made_;
        return Image::blank(1, 1);
    }
    std::size_t index() const override { return 1; }
    double duration() const override { return 0.1; }
    // What the frames made on the calling thread cost: the frame clock of tests.
    static double& threadClock() {
        thread_local double clock = 0;
        return clock;
    }

    std::uint64_t bytesHeld() const override { return made_ * heldEach; }
    std::uint64_t bytesEstimated() const override { return estimated; }
    void stop() override {
        std::lock_guard lock(gate_->mutex);
        stopped_ = true;
        gate_->changed.notify_all();
    }

    std::atomic<int> begun = 0;
    std::uint64_t estimated = 0;  // set before it plays
    std::uint64_t heldEach = 0;   // held for each frame made, set before it plays

private:
    std::shared_ptr<Gate> gate_;
    double cost_;
    bool stopped_ = false;  // under the gate's mutex
    std::atomic<std::uint64_t> made_ = 0;
};

}  // namespace gfx::testing
