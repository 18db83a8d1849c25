#pragma once

#include <functional>

#include "foundation/Durations.h"

namespace ns {

// What a person feels of the main thread: each stretch from the moment its run loop hands control out (to a task,
// a window's input, or the loop's caller between two pumps) until control is back at the loop's wait. A wake that
// hands nothing out (a wait that only looked again) is no stretch. The waits the program makes on the main thread
// on purpose (DeliberateWait) are left out of the stretches holding them and kept apart, and the measurer's own
// work (Unmeasured) is left out. Main thread only.
class MainThreadTimes {
public:
    // `clock` gives seconds; the steady clock when empty.
    explicit MainThreadTimes(std::function<double()> clock = {});

    void leaveWait();    // the loop woke
    void handOut();      // it gave control to something
    void enterWait();    // it is back at its wait: a stretch that handed something out ends

    const Durations& stretches() const { return stretches_; }
    const Durations& deliberateWaits() const { return deliberateWaits_; }

    // The time a scope lasts on the main thread, left out of the stretch that holds it while the main run loop
    // measures (elsewhere nothing).
    class LeftOut {
    public:
        LeftOut(const LeftOut&) = delete;
        LeftOut& operator=(const LeftOut&) = delete;

    protected:
        explicit LeftOut(bool deliberateWait);
        ~LeftOut();

    private:
        MainThreadTimes* times_;
        double start_ = 0;
        bool deliberateWait_;
    };
    // A wait the program makes on the main thread on purpose: kept apart.
    class DeliberateWait : LeftOut {
    public:
        DeliberateWait() : LeftOut(true) {}
    };
    // The measurer's own work on the main thread (a tour's pictures of the screen), which is not the program's.
    class Unmeasured : LeftOut {
    public:
        Unmeasured() : LeftOut(false) {}
    };

private:
    double now() const;

    std::function<double()> clock_;
    double since_;
    double leftOut_ = 0;  // within the stretch
    bool handedOut_ = true;
    Durations stretches_;
    Durations deliberateWaits_;
};

}  // namespace ns
