#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ns {

// Short text messages from other processes of the same user, over a Unix socket at a path the caller chooses
// (put it in a private folder). Used to hand one running program what a second start of it was given.
class LocalChannel {
public:
    // Beyond what one command-line argument may hold (128 KB), so any address a start is given can be handed on.
    static constexpr std::size_t kMaxMessage = 1024 * 1024;

    // Listens at `path` and hands each message to `received` on the main run loop. A socket left by a process
    // that ended is replaced; nothing (with a reason) when another process listens there or the path is unusable.
    // Empty messages are not handed on. Messages from another user, longer than kMaxMessage or not sent whole within
    // two seconds are dropped.
    static std::unique_ptr<LocalChannel> listen(const std::string& path, std::function<void(std::string)> received,
                                                std::string* error = nullptr);
    // Sends one message to the process listening at `path`; false when nobody listens there.
    static bool send(const std::string& path, const std::string& message, std::string* error = nullptr);

    ~LocalChannel();  // stops listening and removes the socket
    LocalChannel(const LocalChannel&) = delete;
    LocalChannel& operator=(const LocalChannel&) = delete;

private:
    struct State;
    explicit LocalChannel(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace ns
