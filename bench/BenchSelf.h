#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {

// This program's path, for a benchmark that measures a run of its own in a process of its own.
inline const char* self() {
    static const std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
    return path.c_str();
}

// What a run of this program with one or two arguments wrote on its output, whether it ended well, and the
// processor time it used.
struct SelfRun {
    std::string output;
    bool succeeded = false;
    double cpuSeconds = 0;
};

inline SelfRun runSelf(const char* first, const char* second = nullptr) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(self(), self(), first, second, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    SelfRun run;
    char buffer[512];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, std::size_t(got));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return run;
}

}  // namespace bench
