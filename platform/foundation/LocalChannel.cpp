#include "foundation/LocalChannel.h"

#include "foundation/Log.h"
#include "foundation/RunLoop.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ns {

namespace {

void fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// The abstract address of `name`: a zero byte, then the name's bytes, with no end mark.
struct Address {
    sockaddr_un socket{};
    socklen_t length = 0;
};
static_assert(LocalChannel::kMaxName == sizeof(sockaddr_un::sun_path) - 1, "the longest name fills the address");

std::optional<Address> addressOf(const std::string& name, std::string* error) {
    if (name.empty() || name.size() > LocalChannel::kMaxName) {
        fail(error, "the channel's name is empty or too long: " + name);
        return std::nullopt;
    }
    Address address;
    address.socket.sun_family = AF_UNIX;
    std::memcpy(address.socket.sun_path + 1, name.data(), name.size());
    address.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

bool peerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

int connectTo(const std::string& name, std::string* error) {
    const auto address = addressOf(name, error);
    if (!address) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fail(error, std::strerror(errno));
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address->socket), address->length) != 0) {
        fail(error, std::strerror(errno));
        ::close(fd);
        return -1;
    }
    if (!peerIsThisUser(fd)) {
        fail(error, "another user listens at " + name);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The whole message of one connection, or nothing when it breaks a rule.
std::optional<std::string> readMessage(int fd) {
    if (!peerIsThisUser(fd)) return std::nullopt;
    std::string message;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waiting{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return message;
        message.append(buffer, static_cast<std::size_t>(got));
        if (message.size() > LocalChannel::kMaxMessage) return std::nullopt;
    }
}

}  // namespace

struct LocalChannel::State {
    int listener = -1;
    int stopPipe[2] = {-1, -1};
    std::thread thread;
    // Cleared when the channel ends, so a message still on its way to the main loop is dropped.
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(true);
};

std::unique_ptr<LocalChannel> LocalChannel::listen(const std::string& name, std::function<void(std::string)> received,
                                                   std::string* error) {
    const auto address = addressOf(name, error);
    if (!address) return nullptr;
    auto state = std::make_shared<State>();
    state->listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state->listener < 0 ||
        ::bind(state->listener, reinterpret_cast<const sockaddr*>(&address->socket), address->length) != 0 ||
        ::listen(state->listener, 8) != 0 || ::pipe2(state->stopPipe, O_CLOEXEC) != 0) {
        fail(error, errno == EADDRINUSE ? "another process listens at " + name : std::strerror(errno));
        if (state->listener >= 0) ::close(state->listener);
        return nullptr;
    }
    state->thread = std::thread([listener = state->listener, stop = state->stopPipe[0], open = state->open,
                                 received = std::move(received)] {
        for (;;) {
            pollfd waiting[2] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
            if (::poll(waiting, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (waiting[1].revents) return;
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            auto message = readMessage(connection);
            ::close(connection);
            if (!message) {
                log::warn("local channel: a message was dropped");
                continue;
            }
            if (message->empty()) continue;  // a look whether somebody listens
            performOnMain([open, received, text = std::move(*message)] {
                if (*open) received(text);
            });
        }
    });
    return std::unique_ptr<LocalChannel>(new LocalChannel(std::move(state)));
}

bool LocalChannel::send(const std::string& name, const std::string& message, std::string* error) {
    if (message.size() > kMaxMessage) {
        fail(error, "the message is too long");
        return false;
    }
    const int fd = connectTo(name, error);
    if (fd < 0) return false;
    std::size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t wrote = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            fail(error, std::strerror(errno));
            ::close(fd);
            return false;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
    return true;
}

LocalChannel::LocalChannel(std::shared_ptr<State> state) : state_(std::move(state)) {}

LocalChannel::~LocalChannel() {
    *state_->open = false;
    const char stop = 1;
    [[maybe_unused]] const auto wrote = ::write(state_->stopPipe[1], &stop, 1);
    if (state_->thread.joinable()) state_->thread.join();
    ::close(state_->listener);
    ::close(state_->stopPipe[0]);
    ::close(state_->stopPipe[1]);
}

}  // namespace ns
