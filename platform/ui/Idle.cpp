/*
 * Calls the program idle when no worker runs, no animation runs and the main loop's next task lies
 * further off than `soonSeconds`.
 */
#include "ui/Idle.h"

#include "foundation/RunLoop.h"
#include "ui/Animation.h"

namespace ui {

bool isIdle(double soonSeconds) {
    return ns::runningWorkers() == 0 && Animator::shared().running().empty() &&
           ns::RunLoop::main().secondsToNextTask() > soonSeconds;
}

bool waitUntilIdle(double realTimeoutSeconds) {
    return ns::RunLoop::main().runUntil([] { return isIdle(); }, realTimeoutSeconds);
}

}  // namespace ui
