#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace ns::test {

// The processes this process started that run the program `name` now, as /proc tells them.
inline std::vector<pid_t> childProcessesNamed(const std::string& name) {
    std::vector<pid_t> running;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        pid_t pid = 0, parent = 0;
        std::string shown;
        char state = 0;
        if (stat >> pid >> shown >> state >> parent && parent == ::getpid() && shown == "(" + name + ")")
            running.push_back(pid);
    }
    return running;
}

}  // namespace ns::test
