#include "foundation/LocalChannel.h"

#include "foundation/FileLock.h"
#include "foundation/HelperProcess.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace ns {

namespace {

using Clock = std::chrono::steady_clock;

// The listener's answer to a message it took.
constexpr std::string_view kTaken = "taken";

void fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// A name's socket address: the path of its file, or for an abstract name a zero byte, then the name's bytes, with
// no end mark.
struct Address {
    sockaddr_un socket{};
    socklen_t length = 0;
    std::string path;  // the socket file's; empty for an abstract name
};
static_assert(LocalChannel::kMaxName == sizeof(sockaddr_un::sun_path) - 1, "the longest name fills the address");

std::optional<Address> addressOf(const std::string& name, const std::string& folder, std::string* error) {
    if (name.empty() || name.size() > LocalChannel::kMaxName) {
        fail(error, "the channel's name is empty or too long: " + name);
        return std::nullopt;
    }
    Address address;
    address.socket.sun_family = AF_UNIX;
    const std::string path = appendPathComponent(folder, name);
    if (!folder.empty() && path.size() <= LocalChannel::kMaxName) {
        std::memcpy(address.socket.sun_path, path.data(), path.size());
        address.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        address.path = path;
        return address;
    }
    std::memcpy(address.socket.sun_path + 1, name.data(), name.size());
    address.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

bool peerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// What is left of a time-out that ends at `deadline`, never less than none (a negative one would never end).
double secondsLeft(Clock::time_point deadline) {
    return std::max(std::chrono::duration<double>(deadline - Clock::now()).count(), 0.0);
}

// A connection to the listener at `address` within the time-out, or -1 with what became of the message.
int connectTo(const Address& address, const std::string& name, double timeoutSeconds, LocalChannel::Sent* outcome,
              std::string* error) {
    *outcome = LocalChannel::Sent::notTaken;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fail(error, std::strerror(errno));
        return -1;
    }
    // A listener that takes no connections keeps a new one waiting once its queue is full; this bounds that wait.
    const auto micros = std::max<long long>(std::llround(timeoutSeconds * 1e6), 1);
    const timeval limit{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.socket), address.length) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == ECONNREFUSED || why == ENOENT) {
            *outcome = LocalChannel::Sent::nobodyListens;
            fail(error, "nobody listens at " + name);
        } else if (why == EAGAIN) {
            fail(error, fmt::format("the listener at {} took no connection within {} s", name, timeoutSeconds));
        } else {
            fail(error, std::strerror(why));
        }
        return -1;
    }
    if (!peerIsThisUser(fd)) {
        fail(error, "another user listens at " + name);
        ::close(fd);
        return -1;
    }
    return fd;
}

// One connection's message, read whole and answered as taken within the time-out; nothing with the reason when it
// breaks a rule or its sender is gone before the answer (it has given up and said the message was not taken).
std::optional<std::string> take(int connection, double timeoutSeconds, std::string* why) {
    auto message = frames::read(connection, timeoutSeconds, why, LocalChannel::kMaxMessage);
    if (!message) {
        if (why->empty()) *why = "the sender closed the connection without a message";
        return std::nullopt;
    }
    if (!frames::write(connection, kTaken, timeoutSeconds, why)) return std::nullopt;
    return message;
}

// The listener's thread: takes one connection at a time until `stop` becomes readable.
void serve(int listener, int stop, double timeoutSeconds, const std::shared_ptr<std::atomic<bool>>& open,
           const std::function<void(std::string)>& received) {
    // Any local user may reach an abstract name, as often as it likes: one line says so.
    bool refusedOtherUser = false;
    for (;;) {
        pollfd waiting[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waiting[1].revents) return;
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        if (!peerIsThisUser(connection)) {
            ::close(connection);
            if (!refusedOtherUser) log::warn("local channel: connections of another user are refused");
            refusedOtherUser = true;
            continue;
        }
        std::string why;
        auto message = take(connection, timeoutSeconds, &why);
        ::close(connection);
        if (!message) {
            log::warn("local channel: a message was dropped: {}", why);
            continue;
        }
        if (message->empty()) continue;  // a look whether somebody listens
        performOnMain([open, received, text = std::move(*message)] {
            if (*open) received(text);
        });
    }
}

}  // namespace

struct LocalChannel::State {
    // Held while the name's socket file is this channel's, and let go of after the file went (declared first).
    std::unique_ptr<FileLock> lock;
    std::string path;  // the socket file made, to remove
    int listener = -1;
    int stopPipe[2] = {-1, -1};
    std::thread thread;
    // Cleared when the channel ends, so a message still on its way to the main loop is dropped.
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(true);

    ~State() {
        if (listener >= 0) ::close(listener);
        if (!path.empty()) ::unlink(path.c_str());
        for (const int end : stopPipe)
            if (end >= 0) ::close(end);
    }

    // Binds and listens at `address`; false with the reason.
    bool bindTo(const Address& address, const std::string& name, std::string* error) {
        if (!address.path.empty()) {
            // Whoever holds the lock owns the name, so a socket file found without it is a leftover.
            lock = FileLock::tryLock(address.path + ".lock", error);
            if (!lock) return false;
            ::unlink(address.path.c_str());
        }
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0) {
            fail(error, std::strerror(errno));
            return false;
        }
        // The file bind makes takes the socket's own mode: made private, it is never open to others for a moment.
        if (!address.path.empty() && ::fchmod(listener, S_IRUSR | S_IWUSR) != 0) {
            fail(error, std::strerror(errno));
            return false;
        }
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address.socket), address.length) != 0) {
            fail(error, errno == EADDRINUSE ? "another process listens at " + name : std::strerror(errno));
            return false;
        }
        path = address.path;
        if (::listen(listener, 8) != 0 || ::pipe2(stopPipe, O_CLOEXEC) != 0) {
            fail(error, std::strerror(errno));
            return false;
        }
        return true;
    }
};

LocalChannel::Options LocalChannel::usualOptions() { return Options{privateRuntimeFolder()}; }

std::unique_ptr<LocalChannel> LocalChannel::listen(const std::string& name, std::function<void(std::string)> received,
                                                   std::string* error, const Options& options) {
    const auto address = addressOf(name, options.folder, error);
    if (!address) return nullptr;
    auto state = std::make_unique<State>();
    if (!state->bindTo(*address, name, error)) return nullptr;
    state->thread = std::thread([listener = state->listener, stop = state->stopPipe[0], open = state->open,
                                 timeout = options.timeoutSeconds, received = std::move(received)] {
        serve(listener, stop, timeout, open, received);
    });
    return std::unique_ptr<LocalChannel>(new LocalChannel(std::move(state)));
}

LocalChannel::Sent LocalChannel::send(const std::string& name, const std::string& message, std::string* error,
                                      const Options& options) {
    if (message.size() > kMaxMessage) {
        fail(error, "the message is too long");
        return Sent::notTaken;
    }
    const auto address = addressOf(name, options.folder, error);
    if (!address) return Sent::notTaken;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(options.timeoutSeconds));
    Sent outcome;
    const int fd = connectTo(*address, name, options.timeoutSeconds, &outcome, error);
    if (fd < 0) return outcome;
    std::string why;
    std::optional<std::string> answer;
    if (frames::write(fd, message, secondsLeft(deadline), &why))
        answer = frames::read(fd, secondsLeft(deadline), &why, kTaken.size());
    ::close(fd);
    if (answer == kTaken) return Sent::taken;
    if (why.empty()) why = answer ? "it answered something else" : "it closed the connection";
    fail(error, "the listener at " + name + " did not say it took the message: " + why);
    return Sent::notTaken;
}

LocalChannel::LocalChannel(std::unique_ptr<State> state) : state_(std::move(state)) {}

LocalChannel::~LocalChannel() {
    *state_->open = false;
    const char stop = 1;
    [[maybe_unused]] const auto wrote = ::write(state_->stopPipe[1], &stop, 1);
    if (state_->thread.joinable()) state_->thread.join();
}

}  // namespace ns
