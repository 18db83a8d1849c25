/*
 * Looks at the process's size whenever the main loop goes idle, warns the application, then
 * measures again to set the next threshold.
 */
#include "ui/MemoryWatch.h"

#include "foundation/Configuration.h"
#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"

#include <algorithm>
#include <chrono>

namespace ui {

bool ResidentThreshold::passedBy(std::size_t resident, std::size_t budget) {
    if (resident <= budget) {
        // Back within the budget, the raised threshold is dropped, so the next pass warns at once.
        threshold_ = 0;
        return false;
    }
    return resident > std::max(threshold_, budget);
}

void watchResidentSize() {
    using Clock = std::chrono::steady_clock;
    ns::RunLoop::main().setIdleHandler([lastLook = Clock::time_point{}, threshold = ResidentThreshold{}]() mutable {
        const auto now = Clock::now();
        if (now - lastLook < std::chrono::duration<double>(kCheckSeconds)) return;
        lastLook = now;
        const std::size_t budget = ns::budgets().residentBytes;
        const std::size_t resident = ns::residentBytes();
        // Zero for either size means there is nothing to compare.
        if (budget == 0 || resident == 0 || !threshold.passedBy(resident, budget)) return;
        Application::shared().receiveMemoryWarning();
        ns::returnFreedMemory();
        // Measured after the release, so growth counts from what remained.
        threshold.warned(ns::residentBytes(), budget);
    });
}

}  // namespace ui
