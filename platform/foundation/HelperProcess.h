#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace ns {

// Frames carried over a socket between two processes (a program and its helper, a second start and the running
// program): a 4-byte big-endian length, then that many bytes.
namespace frames {

inline constexpr std::size_t kMaxBytes = 64u << 20;
// A time-out that never ends: for a helper waiting for its next request.
inline constexpr double kNoTimeout = -1;
// How often a frame on its way asks whether it is given up.
inline constexpr double kAskEvery = 0.01;
inline constexpr const char* kGivenUp = "the frame was given up";

// Asked as a frame goes, at least every kAskEvery: true gives the frame up, whatever its peer does.
using GiveUp = std::function<bool()>;

// Writes one frame to a socket within the time-out; false with the reason when the peer is gone, the frame is
// longer than kMaxBytes, the time runs out or the frame is given up.
bool write(int socket, std::string_view frame, double timeoutSeconds, std::string* error = nullptr,
           const GiveUp& giveUp = {});
// Reads one frame from a socket within the time-out; nothing with the reason when the peer closes before a whole
// frame came, announces more than `maxBytes`, the time runs out or the frame is given up. `error` is empty when the
// peer closed cleanly between two frames.
std::optional<std::string> read(int socket, double timeoutSeconds, std::string* error = nullptr,
                                std::size_t maxBytes = kMaxBytes, const GiveUp& giveUp = {});

}  // namespace frames

// A helper program this process starts and talks to in frames. The helper's standard input is one end of a
// socket, both ways; its standard output and error are this process's, its environment this process's
// environment. No other descriptor of this process reaches it.
class HelperProcess {
public:
    // Starts `program` (a path, run without a shell) with the arguments; nothing with the reason when it cannot.
    static std::unique_ptr<HelperProcess> start(const std::string& program, const std::vector<std::string>& arguments,
                                                std::string* error = nullptr);
    // Closes the channel, which tells the helper to end, and returns at once: a worker thread waits for the end,
    // kills a helper that has not ended within a second, and reaps it. A helper that failed is killed at once.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Sends one request and waits for one reply, within the time-out in all. On any failure (the helper ended,
    // answered garbage or took too long) the reason says what happened and the helper is of no further use.
    std::optional<std::string> exchange(std::string_view request, double timeoutSeconds, std::string* error = nullptr);
    // Waits for one frame the helper sends (unasked, that it is ready, or the reply to `send`), with the same
    // failures, or until `giveUp` says so.
    std::optional<std::string> receive(double timeoutSeconds, std::string* error = nullptr,
                                       const frames::GiveUp& giveUp = {});
    // Sends one request within the time-out, or until `giveUp` says so, and returns without waiting for the reply,
    // which `receive` takes.
    bool send(std::string_view request, double timeoutSeconds, std::string* error = nullptr,
              const frames::GiveUp& giveUp = {});
    // The CPU time the helper has spent so far, in seconds; nothing once that cannot be told.
    std::optional<double> cpuSeconds() const;
    // The seconds since its start in which the helper neither ran nor waited for a CPU: it waited for its channel,
    // or for nothing. All its life where the system keeps no account of that; nothing once it is reaped.
    std::optional<double> idleSeconds() const;
    // Ends the helper at once, whatever it is doing, and reaps it: it is of no further use.
    void end();
    pid_t pid() const { return pid_; }

private:
    HelperProcess(pid_t pid, int socket) : pid_(pid), socket_(socket), started_(std::chrono::steady_clock::now()) {}
    // True, saying so, once the helper has failed.
    bool failedBefore(std::string* error) const;
    // Marks the helper failed and says why, with how it ended when it has; always nothing.
    std::optional<std::string> failed(std::string why, std::string* error);
    // Waits at most `seconds` for the process to end and reaps it; false while it still runs.
    static bool waitForEnd(pid_t pid, double seconds, int* status);
    static void reap(pid_t pid);

    pid_t pid_;
    int socket_;
    std::chrono::steady_clock::time_point started_;
    bool failed_ = false;
    bool reaped_ = false;
};

}  // namespace ns
