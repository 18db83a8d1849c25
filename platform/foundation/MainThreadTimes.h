#pragma once

#include <functional>

#include "foundation/Durations.h"

namespace ns {

// What a person feels of the main thread: each stretch from the moment its run loop hands control out (to a task,
// a window's input, or the loop's caller between two pumps) until control is back at the loop's wait. A wake that
// hands nothing out (a wait that only looked again) is no stretch. The waits the program makes on the main thread
// on purpose (DeliberateWait) are left out of the stretches holding them and kept apart. Main thread only.
class MainThreadTimes {
public:
    // `clock` gives seconds; the steady clock when empty.
    explicit MainThreadTimes(std::function<double()> clock = {});

    void leaveWait();    // the loop woke
    void handOut();      // it gave control to something
    void enterWait();    // it is back at its wait: a stretch that handed something out ends

    const Durations& stretches() const { return stretches_; }
    const Durations& deliberateWaits() const { return deliberateWaits_; }

    // Marks a wait the main thread makes on purpose, for as long as the scope lasts, while the main run loop
    // measures (elsewhere it does nothing).
    class DeliberateWait {
    public:
        DeliberateWait();
        ~DeliberateWait();
        DeliberateWait(const DeliberateWait&) = delete;
        DeliberateWait& operator=(const DeliberateWait&) = delete;

    private:
        MainThreadTimes* times_;
        double start_ = 0;
    };

private:
    double now() const;

    std::function<double()> clock_;
    double since_;
    double waited_ = 0;  // deliberately, within the stretch
    bool handedOut_ = true;
    Durations stretches_;
    Durations deliberateWaits_;
};

}  // namespace ns
