#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace bench {

// The stand-in with its demo world, started once for the run; it ends when the run ends and its input closes.
// HFPILOT_SETTINGS and HFPILOT_HOME then name its settings and a fresh home folder, for this process and the
// programs it starts.
inline void startStandIn() {
    std::string dir = (std::filesystem::temp_directory_path() / "hfpilot-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) throw std::runtime_error("no folder for the stand-in");
    const std::string settings = dir + "/settings.json";
    const std::string log = dir + "/peer.log";
    const std::string command = "/usr/bin/python3 " HF_SOURCE_ROOT "/peer/stand_in.py --data '" + dir +
                                "/peer' --seed demo --settings-out '" + settings + "' --exit-on-stdin-close > '" +
                                log + "' 2>&1";
    static FILE* const input = ::popen(command.c_str(), "w");
    for (int tries = 0; input && tries < 600; ++tries) {
        std::ifstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.find("stand-in ready") != std::string::npos) {
                ::setenv("HFPILOT_SETTINGS", settings.c_str(), 1);
                ::setenv("HFPILOT_HOME", (dir + "/home").c_str(), 1);
                return;
            }
        ::usleep(100000);
    }
    throw std::runtime_error("the stand-in did not start");
}

}  // namespace bench
