#pragma once

#include <array>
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
// socket, both ways; its standard output is this process's, its standard error this process's or kept (Errors), its
// environment this process's environment. No other descriptor of this process reaches it. It runs in a process group
// of its own, which is ended with it, and reaps what it starts, which is ended with it too, whatever group or session
// that moved to: nothing it starts outlives its work. (What a helper that ends on its own leaves outside its group
// is nobody's once it has gone.)
class HelperProcess {
public:
    enum class Errors {
        shared,  // this process's standard error
        // A pipe this process drains as it waits for the helper, so the helper never waits on it: the first
        // kKeptErrorBytes are logged on one line once the helper has ended, the rest dropped, so one that writes
        // without end fills no log and none of its lines reads as this process's own.
        kept,
    };
    static constexpr std::size_t kKeptErrorBytes = 2048;

    // Starts `program` (a path, run without a shell) with the arguments; nothing with the reason when it cannot.
    static std::unique_ptr<HelperProcess> start(const std::string& program, const std::vector<std::string>& arguments,
                                                std::string* error = nullptr, Errors errors = Errors::shared);
    // Closes the channel, which tells the helper to end, and returns at once: a worker thread waits for the end, ends
    // the helper's group once it has ended or a second has passed, and reaps it. A helper that failed is ended at once.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Sends one request and waits for one reply, within the time-out in all. On any failure (the helper ended, even
    // while something it started holds the channel, answered garbage or took too long) the reason says what happened
    // and the helper is of no further use.
    std::optional<std::string> exchange(std::string_view request, double timeoutSeconds, std::string* error = nullptr);
    // Waits for one frame the helper sends (unasked, that it is ready, or the reply to `send`), of at most `maxBytes`,
    // with the same failures, or until `giveUp` says so.
    std::optional<std::string> receive(double timeoutSeconds, std::string* error = nullptr,
                                       const frames::GiveUp& giveUp = {}, std::size_t maxBytes = frames::kMaxBytes);
    // Sends one request within the time-out, or until `giveUp` says so, and returns without waiting for the reply,
    // which `receive` takes.
    bool send(std::string_view request, double timeoutSeconds, std::string* error = nullptr,
              const frames::GiveUp& giveUp = {});
    // The CPU time the helper has spent so far, in seconds; nothing once that cannot be told.
    std::optional<double> cpuSeconds() const;
    // The seconds since its start in which the helper neither ran nor waited for a CPU: it waited for its channel,
    // or for nothing. All its life where the system keeps no account of that; nothing once it is reaped.
    std::optional<double> idleSeconds() const;
    // Ends the helper and its group at once, whatever they are doing, and reaps it: it is of no further use.
    void end();
    pid_t pid() const { return pid_; }

private:
    class KeptErrors;

    HelperProcess(pid_t pid, int socket, std::shared_ptr<KeptErrors> errors);
    // True, saying so, once the helper has failed.
    bool failedBefore(std::string* error) const;
    // Marks the helper failed and says why, with how it ended when it has; always nothing.
    std::optional<std::string> failed(std::string why, std::string* error);
    // `giveUp` after what every wait for the helper does: take in what it wrote to its standard error, and give up
    // once it has ended, saying so in `ended`.
    frames::GiveUp watching(const frames::GiveUp& giveUp, bool& ended);
    // Waits at most `seconds` for the process to end, and leaves it to be reaped; false while it still runs.
    static bool waitForEnd(pid_t pid, double seconds);
    // Ends the helper's group, reaps the helper, and logs what it kept of its errors; how it ended.
    static int endGroup(pid_t pid, const std::shared_ptr<KeptErrors>& errors);

    pid_t pid_;
    int socket_;
    std::shared_ptr<KeptErrors> errors_;
    // What wakes a wait for the helper besides its channel: its end, and its errors (-1 for none).
    std::array<int, 2> wakeOn_;
    std::chrono::steady_clock::time_point started_;
    bool failed_ = false;
    bool reaped_ = false;
};

}  // namespace ns
