#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ns {

// Short text messages from other processes of the same user, over a Unix socket named in Linux's abstract
// namespace: no file, so no folder's path can make the address too long, and the name goes when its listener does.
// Any process may reach such a name, so each end checks that the other runs as the same user. Used to hand one
// running program what a second start of it was given.
class LocalChannel {
public:
    // Beyond what one command-line argument may hold (128 KB), so any address a start is given can be handed on.
    static constexpr std::size_t kMaxMessage = 1024 * 1024;
    // The longest name an address holds.
    static constexpr std::size_t kMaxName = 107;

    // Listens at `name` and hands each message to `received` on the main run loop; nothing (with a reason) when
    // another process listens there or the name is empty or too long. Empty messages are not handed on. Messages
    // from another user, longer than kMaxMessage or not sent whole within two seconds are dropped.
    static std::unique_ptr<LocalChannel> listen(const std::string& name, std::function<void(std::string)> received,
                                                std::string* error = nullptr);
    // Sends one message to the process of this user listening at `name`; false when none listens there.
    static bool send(const std::string& name, const std::string& message, std::string* error = nullptr);

    ~LocalChannel();  // stops listening; the name is free again
    LocalChannel(const LocalChannel&) = delete;
    LocalChannel& operator=(const LocalChannel&) = delete;

private:
    struct State;
    explicit LocalChannel(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace ns
