#include "foundation/Configuration.h"

#include "foundation/Log.h"
#include "foundation/ProcessMemory.h"

#include <mutex>
#include <utility>

namespace ns {
namespace {

std::mutex configurationMutex;

// Never destroyed: detached workers may still read it while the process exits.
Configuration& current() {
    static auto* const made = new Configuration;
    return *made;
}

}  // namespace

void configure(Configuration configuration) {
    setUpAllocator();
    log::setUp(configuration.name, configuration.logLevel);
    std::lock_guard lock(configurationMutex);
    current() = std::move(configuration);
}

Configuration configuration() {
    std::lock_guard lock(configurationMutex);
    return current();
}

Budgets budgets() {
    std::lock_guard lock(configurationMutex);
    return current().budgets;
}

}  // namespace ns
