#pragma once

#include <cstddef>

namespace ui {

// The phone tells a program when memory runs short; here its resident size does. Once the process holds more than
// the configured budget, the application receives a memory warning (its delegate, every view controller, then the
// notification) and the memory freed goes back to the system. The size is looked at when the main loop has done
// its work and is about to wait, at most every kCheckSeconds of real time.
void watchResidentSize();

inline constexpr double kCheckSeconds = 2;

// When a look at the resident size warns: past the budget, and after a warning only once the size has grown by
// another quarter of the budget beyond what the warning left, or has fallen below the budget and passes it again.
class ResidentThreshold {
public:
    bool passedBy(std::size_t resident, std::size_t budget);
    void warned(std::size_t residentAfterwards, std::size_t budget) { threshold_ = residentAfterwards + budget / 4; }

private:
    std::size_t threshold_ = 0;
};

}  // namespace ui
