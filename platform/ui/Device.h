#pragma once

#include <string>

namespace ui {

// The device the program runs on.
class Device {
public:
    // The operating system's version ("6.1.0" and the like): the running kernel's release up to its first '-'.
    static std::string systemVersion();
};

}  // namespace ui
