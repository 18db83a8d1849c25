#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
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

// The processes of the process group `group` that have not ended, as /proc tells them.
inline std::vector<pid_t> liveProcessesInGroup(pid_t group) {
    std::vector<pid_t> live;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The program's name, in parentheses, may hold anything: the fields after it are read from its end.
        const auto nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(line.substr(nameEnd + 1));
        char state = 0;
        pid_t parent = 0, itsGroup = 0;
        if (fields >> state >> parent >> itsGroup && itsGroup == group && state != 'Z' && state != 'X')
            live.push_back(static_cast<pid_t>(std::stoi(line)));
    }
    return live;
}

}  // namespace ns::test
