#pragma once

#include <memory>
#include <utility>

#include "foundation/RunLoop.h"

// Runs `work` on a worker, then `finish(screen, result)` on the main thread, the worker waiting for it, when the
// screen still lives. The worker never holds the screen, so a screen closed meanwhile ends on the main thread.
template <class Screen, class Work, class Finish>
void runOnWorkerThenMain(const std::shared_ptr<Screen>& screen, Work work, Finish finish) {
    std::weak_ptr<Screen> self = screen;
    ns::startWorker([self, work = std::move(work), finish = std::move(finish)] {
        auto result = work();
        ns::performOnMainAndWait([&self, &finish, &result] {
            if (auto alive = self.lock()) finish(*alive, std::move(result));
        });
    });
}
