#include "foundation/HelperProcess.h"

#include "foundation/Log.h"
#include "foundation/RunLoop.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ns {

namespace {

using Clock = std::chrono::steady_clock;

// What a frame is read and written in: a frame grows piece by piece as it arrives, and is asked about between two.
constexpr std::size_t kPiece = 64u << 10;

void fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// When a time-out ends; nothing for one that never does.
std::optional<Clock::time_point> deadlineAfter(double timeoutSeconds) {
    if (timeoutSeconds < 0) return std::nullopt;
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
}

// Descriptors (-1 for none) whose becoming readable wakes a wait to ask at once whether it is given up.
using WakeOn = std::span<const int>;
constexpr std::size_t kMostWakeOn = 2;

// Waits until the descriptor is ready for `events`; false with the reason when the deadline passes first or the
// wait is given up. A wait woken by `wakeOn` asks before it goes on, even when the descriptor became ready too.
bool waitFor(int fd, short events, const std::optional<Clock::time_point>& deadline, const frames::GiveUp& giveUp,
             WakeOn wakeOn, const char* late, std::string* error) {
    const int askEveryMs = static_cast<int>(std::lround(frames::kAskEvery * 1000));
    const std::size_t count = 1 + std::min(wakeOn.size(), kMostWakeOn);
    const auto givenUp = [&] {
        if (!giveUp || !giveUp()) return false;
        fail(error, frames::kGivenUp);
        return true;
    };
    for (;;) {
        if (givenUp()) return false;
        int ms = giveUp ? askEveryMs : -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) {
                fail(error, late);
                return false;
            }
            ms = ms < 0 ? static_cast<int>(left) : std::min(ms, static_cast<int>(left));
        }
        pollfd waiting[1 + kMostWakeOn];
        waiting[0] = {fd, events, 0};
        for (std::size_t i = 1; i < count; ++i) waiting[i] = {wakeOn[i - 1], POLLIN, 0};
        const int ready = ::poll(waiting, count, ms);
        if (ready < 0 && errno != EINTR) return true;  // the read or write that follows says what is wrong
        if (ready <= 0 || !waiting[0].revents) continue;
        const bool woken = std::any_of(waiting + 1, waiting + count, [](const pollfd& p) { return p.revents != 0; });
        return !(woken && givenUp());
    }
}

bool sendAll(int socket, const char* data, std::size_t size, const std::optional<Clock::time_point>& deadline,
             const frames::GiveUp& giveUp, WakeOn wakeOn, std::string* error) {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data += sent;
            size -= static_cast<std::size_t>(sent);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(socket, POLLOUT, deadline, giveUp, wakeOn, "the peer took too long to take a frame", error))
                return false;
        } else if (errno != EINTR) {
            fail(error, std::string("the peer cannot be written to: ") + std::strerror(errno));
            return false;
        }
    }
    return true;
}

// Reads exactly `size` bytes; -1 when the time runs out or reading fails, else how many came before the peer
// closed (all of them when it did not).
ssize_t receiveAll(int socket, char* data, std::size_t size, const std::optional<Clock::time_point>& deadline,
                   const frames::GiveUp& giveUp, WakeOn wakeOn, std::string* error) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::recv(socket, data + got, size - got, MSG_DONTWAIT);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(socket, POLLIN, deadline, giveUp, wakeOn, "the peer did not answer in time", error))
                return -1;
        } else if (errno != EINTR) {
            fail(error, std::string("the peer cannot be read from: ") + std::strerror(errno));
            return -1;
        }
    }
    return static_cast<ssize_t>(got);
}

// A byte of a helper's errors as it goes in the log: printable text as it is, anything else, and the backslash that
// starts a code, as a code.
std::string shownAsText(char c) {
    switch (c) {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '\\': return "\\\\";
        default:
            return c >= ' ' && c <= '~' ? std::string(1, c) : fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    }
}

// Starts the program in a process group of its own, with `channel` as its standard input and `errors` (-1: this
// process's) as its standard error, its signals as a new program's and no other descriptor of this process. It is
// made the reaper of what it starts, so that whatever it starts stays below it while it lives, whatever group or
// session that moves to. Between fork and exec the child makes only calls that are safe there. 0, or why it did not
// start.
int spawnAsReaper(const char* program, char* const* argv, int channel, int errors, pid_t& pid) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &byDefault, nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The copies made by dup2 stay open across exec; every other descriptor is closed there.
        if (::dup2(channel, STDIN_FILENO) >= 0 && (errors < 0 || ::dup2(errors, STDERR_FILENO) >= 0) &&
            ::close_range(STDERR_FILENO + 1, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
            ::execve(program, argv, environ);
        const int why = errno;
        [[maybe_unused]] const auto told = ::write(report[1], &why, sizeof why);
        ::_exit(127);
    }
    const int forkError = errno;
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        return forkError;
    }
    // The report closes unwritten once the program runs.
    int why = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &why, sizeof why)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got <= 0) return 0;
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return why;
}

// The processes right below `pid`, on every one of its threads, as /proc tells them.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code unreadable;
    for (const auto& task : std::filesystem::directory_iterator(fmt::format("/proc/{}/task", pid), unreadable)) {
        std::ifstream list(task.path() / "children");
        for (pid_t child = 0; list >> child;) children.push_back(child);
    }
    return children;
}

// Ends everything below a helper that is stopped or has not been reaped: as the reaper of what it starts, it holds
// all of that below it. Each one found is stopped, so that none starts another unseen, until a look finds nothing
// new; then all are ended.
void endDescendants(pid_t helper) {
    std::set<pid_t> found;
    for (bool grew = true; grew;) {
        grew = false;
        for (std::vector<pid_t> toLook = childrenOf(helper); !toLook.empty();) {
            const pid_t next = toLook.back();
            toLook.pop_back();
            const auto below = childrenOf(next);
            toLook.insert(toLook.end(), below.begin(), below.end());
            if (!found.insert(next).second) continue;
            ::kill(next, SIGSTOP);
            grew = true;
        }
    }
    for (const pid_t descendant : found) ::kill(descendant, SIGKILL);
}

// Whether the child process has ended; it is left to be reaped, so its number still names it and its group.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

std::string describeEnd(int status) {
    if (WIFEXITED(status)) return fmt::format("it exited with status {}", WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return fmt::format("it was ended by signal {} ({})", WTERMSIG(status), ::strsignal(WTERMSIG(status)));
    return "it ended";
}

bool writeFrame(int socket, std::string_view frame, double timeoutSeconds, std::string* error,
                const frames::GiveUp& giveUp, WakeOn wakeOn) {
    if (frame.size() > frames::kMaxBytes) {
        fail(error, fmt::format("a frame of {} bytes is longer than the most of {}", frame.size(), frames::kMaxBytes));
        return false;
    }
    const auto size = static_cast<std::uint32_t>(frame.size());
    const char header[4] = {static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                            static_cast<char>(size)};
    const auto deadline = deadlineAfter(timeoutSeconds);
    // A frame is sent in pieces, so that one that goes on and on is asked about as it goes.
    if (!sendAll(socket, header, sizeof(header), deadline, giveUp, wakeOn, error)) return false;
    for (std::size_t sent = 0; sent < frame.size(); sent += kPiece) {
        if (sent > 0 && giveUp && giveUp()) {
            fail(error, frames::kGivenUp);
            return false;
        }
        const std::size_t piece = std::min(kPiece, frame.size() - sent);
        if (!sendAll(socket, frame.data() + sent, piece, deadline, giveUp, wakeOn, error)) return false;
    }
    return true;
}

std::optional<std::string> readFrame(int socket, double timeoutSeconds, std::string* error, std::size_t maxBytes,
                                     const frames::GiveUp& giveUp, WakeOn wakeOn) {
    const auto deadline = deadlineAfter(timeoutSeconds);
    unsigned char header[4];
    const ssize_t headerBytes =
        receiveAll(socket, reinterpret_cast<char*>(header), sizeof(header), deadline, giveUp, wakeOn, error);
    if (headerBytes < 0) return std::nullopt;
    if (headerBytes == 0) {
        fail(error, "");
        return std::nullopt;
    }
    if (headerBytes < 4) {
        fail(error, "the peer closed the channel inside a frame");
        return std::nullopt;
    }
    const std::size_t size = std::size_t{header[0]} << 24 | std::size_t{header[1]} << 16 |
                             std::size_t{header[2]} << 8 | std::size_t{header[3]};
    if (size > maxBytes) {
        fail(error, fmt::format("the peer announced a frame of {} bytes, more than the most of {}", size, maxBytes));
        return std::nullopt;
    }
    // The frame grows with what arrives, so a length announced is not memory taken before its bytes come.
    std::string frame;
    while (frame.size() < size) {
        if (!frame.empty() && giveUp && giveUp()) {
            fail(error, frames::kGivenUp);
            return std::nullopt;
        }
        const std::size_t had = frame.size();
        const std::size_t piece = std::min(size - had, kPiece);
        frame.resize(had + piece);
        const ssize_t got = receiveAll(socket, frame.data() + had, piece, deadline, giveUp, wakeOn, error);
        if (got < 0) return std::nullopt;
        if (static_cast<std::size_t>(got) < piece) {
            fail(error, "the peer closed the channel inside a frame");
            return std::nullopt;
        }
    }
    return frame;
}

}  // namespace

namespace frames {

bool write(int socket, std::string_view frame, double timeoutSeconds, std::string* error, const GiveUp& giveUp) {
    return writeFrame(socket, frame, timeoutSeconds, error, giveUp, {});
}

std::optional<std::string> read(int socket, double timeoutSeconds, std::string* error, std::size_t maxBytes,
                                const GiveUp& giveUp) {
    return readFrame(socket, timeoutSeconds, error, maxBytes, giveUp, {});
}

}  // namespace frames

// What a helper writes to its standard error, through a pipe this process drains without waiting: the first
// kKeptErrorBytes are kept and the rest dropped, and what was kept is logged once, when the helper has ended.
class HelperProcess::KeptErrors {
public:
    KeptErrors(std::string program, int pipe) : program_(std::move(program)), pipe_(pipe) {}
    ~KeptErrors() {
        if (pipe_ >= 0) ::close(pipe_);
    }

    // -1 once every writer closed it.
    int pipe() const { return pipe_; }
    // Takes in what the pipe holds now, a few times what it holds at the most, so that a writer as fast as this reader
    // does not hold it.
    void drain() {
        constexpr int kMostReads = 4;
        char piece[64 << 10];
        for (int reads = 0; pipe_ >= 0 && reads < kMostReads; ++reads) {
            const ssize_t got = ::read(pipe_, piece, sizeof(piece));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return;
            if (got == 0) {
                ::close(pipe_);
                pipe_ = -1;
                return;
            }
            const std::size_t room = kKeptErrorBytes - std::min(kKeptErrorBytes, kept_.size());
            kept_.append(piece, std::min(room, static_cast<std::size_t>(got)));
            dropped_ += static_cast<std::size_t>(got) - std::min(room, static_cast<std::size_t>(got));
        }
    }
    // Once the helper's group has ended: takes in what is left and logs what was kept on one line of the log, its line
    // ends and other controls shown as codes, so that nothing the helper writes reads as a line of this program's.
    void finish() {
        drain();
        while (!kept_.empty() && (kept_.back() == '\n' || kept_.back() == '\r')) kept_.pop_back();
        if (kept_.empty()) return;
        std::string shown;
        for (const char c : kept_) shown += shownAsText(c);
        log::warn("{} wrote to its standard error: {}{}", program_, shown,
                  dropped_ > 0 ? fmt::format(" [and {} bytes more]", dropped_) : "");
        kept_.clear();
        dropped_ = 0;
    }

private:
    std::string program_;
    int pipe_;
    std::string kept_;
    std::size_t dropped_ = 0;
};

std::unique_ptr<HelperProcess> HelperProcess::start(const std::string& program,
                                                    const std::vector<std::string>& arguments, std::string* error,
                                                    Errors errors) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        fail(error, std::string("no channel to a helper: ") + std::strerror(errno));
        return nullptr;
    }
    int errorPipe[2] = {-1, -1};
    if (errors == Errors::kept && ::pipe2(errorPipe, O_CLOEXEC) != 0) {
        fail(error, std::string("no pipe for a helper's errors: ") + std::strerror(errno));
        ::close(ends[0]);
        ::close(ends[1]);
        return nullptr;
    }
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int started = spawnAsReaper(program.c_str(), argv.data(), ends[1], errorPipe[1], pid);
    ::close(ends[1]);
    if (errorPipe[1] >= 0) ::close(errorPipe[1]);
    if (started != 0) {
        ::close(ends[0]);
        if (errorPipe[0] >= 0) ::close(errorPipe[0]);
        fail(error, fmt::format("{} cannot be started: {}", program, std::strerror(started)));
        return nullptr;
    }
    std::shared_ptr<KeptErrors> kept;
    if (errorPipe[0] >= 0) {
        // Only this end waits for nothing: the helper's writes to its end stay as any program expects them.
        ::fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
        kept = std::make_shared<KeptErrors>(program.substr(program.rfind('/') + 1), errorPipe[0]);
    }
    return std::unique_ptr<HelperProcess>(new HelperProcess(pid, ends[0], std::move(kept)));
}

HelperProcess::HelperProcess(pid_t pid, int socket, std::shared_ptr<KeptErrors> errors)
    : pid_(pid),
      socket_(socket),
      errors_(std::move(errors)),
      // The C library's own wrapper lacks C linkage in this release of its header.
      wakeOn_{static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)), errors_ ? errors_->pipe() : -1},
      started_(std::chrono::steady_clock::now()) {}

HelperProcess::~HelperProcess() {
    const pid_t pid = pid_;
    // What the helper started ends with its work, before the helper may end and leave it to nobody.
    if (!reaped_) {
        ::kill(pid, SIGSTOP);
        endDescendants(pid);
        ::kill(pid, SIGCONT);
    }
    ::close(socket_);
    if (wakeOn_[0] >= 0) ::close(wakeOn_[0]);
    if (reaped_) return;
    if (failed_) {
        // A helper that failed may be stuck: it is not given time.
        endGroup(pid, errors_);
        return;
    }
    // The helper ends on its own (letting its driver go takes a moment): a worker waits for it, so the caller
    // does not.
    startWorker([pid, errors = errors_] {
        waitForEnd(pid, 1);
        endGroup(pid, errors);
    });
}

std::optional<std::string> HelperProcess::exchange(std::string_view request, double timeoutSeconds,
                                                   std::string* error) {
    const auto deadline = deadlineAfter(timeoutSeconds);
    if (!send(request, timeoutSeconds, error)) return std::nullopt;
    const double left = deadline ? std::max(std::chrono::duration<double>(*deadline - Clock::now()).count(), 0.0)
                                 : frames::kNoTimeout;
    return receive(left, error);
}

std::optional<std::string> HelperProcess::receive(double timeoutSeconds, std::string* error,
                                                  const frames::GiveUp& giveUp, std::size_t maxBytes) {
    if (failedBefore(error)) return std::nullopt;
    std::string why;
    bool ended = false;
    if (auto frame = readFrame(socket_, timeoutSeconds, &why, maxBytes, watching(giveUp, ended), wakeOn_))
        return frame;
    return failed(ended ? "the helper ended" : why, error);
}

bool HelperProcess::send(std::string_view request, double timeoutSeconds, std::string* error,
                         const frames::GiveUp& giveUp) {
    if (failedBefore(error)) return false;
    std::string why;
    bool ended = false;
    if (writeFrame(socket_, request, timeoutSeconds, &why, watching(giveUp, ended), wakeOn_)) return true;
    failed(ended ? "the helper ended" : why, error);
    return false;
}

std::optional<double> HelperProcess::cpuSeconds() const {
    clockid_t clock{};
    timespec spent{};
    if (reaped_ || ::clock_getcpuclockid(pid_, &clock) != 0 || ::clock_gettime(clock, &spent) != 0)
        return std::nullopt;
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

std::optional<double> HelperProcess::idleSeconds() const {
    if (reaped_) return std::nullopt;
    const double lived = std::chrono::duration<double>(Clock::now() - started_).count();
    // The scheduler's account of the helper: nanoseconds it ran, and nanoseconds it waited to run. Without one, all
    // its life counts as idle.
    std::ifstream account(fmt::format("/proc/{}/schedstat", pid_));
    double ran = 0, waited = 0;
    if (!(account >> ran >> waited)) return lived;
    return std::max(lived - (ran + waited) / 1e9, 0.0);
}

void HelperProcess::end() {
    failed_ = true;
    if (reaped_) return;
    endGroup(pid_, errors_);
    reaped_ = true;
}

bool HelperProcess::failedBefore(std::string* error) const {
    if (failed_) fail(error, "the helper failed before");
    return failed_;
}

std::optional<std::string> HelperProcess::failed(std::string why, std::string* error) {
    failed_ = true;
    if (why.empty()) why = "the helper closed the channel without an answer";
    // A helper that hung up is ending, and one that ended has: say how.
    pollfd hungUp{socket_, POLLRDHUP, 0};
    const bool ending = hasEnded(pid_) || (::poll(&hungUp, 1, 0) > 0 && (hungUp.revents & (POLLRDHUP | POLLHUP)));
    if (ending && waitForEnd(pid_, 1)) {
        why += "; " + describeEnd(endGroup(pid_, errors_));
        reaped_ = true;
    }
    fail(error, why);
    return std::nullopt;
}

frames::GiveUp HelperProcess::watching(const frames::GiveUp& giveUp, bool& ended) {
    const auto askEvery = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames::kAskEvery));
    return [this, &giveUp, &ended, askEvery, asked = Clock::time_point()]() mutable {
        if (errors_) {
            errors_->drain();
            wakeOn_[1] = errors_->pipe();
        }
        ended = hasEnded(pid_);
        if (ended) return true;
        // The caller's question, which may cost more, at its own pace rather than at each wake by the helper's errors.
        const auto now = Clock::now();
        if (!giveUp || now - asked < askEvery) return false;
        asked = now;
        return giveUp();
    };
}

bool HelperProcess::waitForEnd(pid_t pid, double seconds) {
    if (const int ending = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); ending >= 0) {
        waitFor(ending, POLLIN, deadlineAfter(seconds), {}, {}, "", nullptr);
        ::close(ending);
    }
    return hasEnded(pid);
}

int HelperProcess::endGroup(pid_t pid, const std::shared_ptr<KeptErrors>& errors) {
    // Until the helper is reaped its number names its group and no other; the helper itself is ended too, should it
    // have left its group. Stopped first, it starts nothing while what is below it is ended.
    ::kill(pid, SIGSTOP);
    endDescendants(pid);
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (errors) errors->finish();
    return status;
}

}  // namespace ns
