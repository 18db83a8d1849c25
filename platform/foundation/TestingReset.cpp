#include "foundation/TestingReset.h"

#include <vector>

namespace ns {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::function<void()>> resets;
};

Registry& registry() {
    // Never destroyed: shared instances that outlive main() may still register.
    static Registry* const made = new Registry;
    return *made;
}

}  // namespace

void registerTestingReset(std::function<void()> reset) {
    std::lock_guard lock(registry().mutex);
    registry().resets.push_back(std::move(reset));
}

void runTestingResets() {
    std::vector<std::function<void()>> resets;
    {
        std::lock_guard lock(registry().mutex);
        resets = registry().resets;
    }
    // A reset may make a shared instance that registers only now: that one is first reset the next time.
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace ns
