#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ns {

// Short text messages from other processes of the same user, over a Unix socket. Used to hand one running program
// what a second start of it was given. A name is a socket file in a folder that only this user may enter, so no
// other user can reach it or take it first; without such a folder it is a name in Linux's abstract namespace
// (no file, and it goes when its listener does), which any local user may reach or take, so each end checks that
// the other runs as the same user. The listener answers each message it took, so a sender knows it arrived.
class LocalChannel {
public:
    // Beyond what one command-line argument may hold (128 KB), so any address a start is given can be handed on.
    static constexpr std::size_t kMaxMessage = 1024 * 1024;
    // The longest name, or path of a name's socket file, an address holds.
    static constexpr std::size_t kMaxName = 107;

    struct Options {
        // Where the names' socket files are (see privateRuntimeFolder()); empty, or when a name's path there would
        // be too long: the abstract namespace.
        std::string folder;
        // How long, in all, a sender waits to be connected, to hand its message over and to hear it was taken; and
        // how long a listener waits for a message to come whole and for its answer to go.
        double timeoutSeconds = 3;
    };
    // This user's private runtime folder, and a few seconds.
    static Options usualOptions();

    enum class Sent { taken, nobodyListens, notTaken };

    // Listens at `name` and hands each message to `received` on the main run loop; nothing (with a reason) when
    // another process listens there or the name is empty or too long. A name's socket file that a process which
    // ended left behind is replaced. Empty messages are not handed on. Connections of another user are refused
    // (logged once); messages longer than kMaxMessage, not sent whole in time or whose sender is gone before it
    // hears they were taken are dropped.
    static std::unique_ptr<LocalChannel> listen(const std::string& name, std::function<void(std::string)> received,
                                                std::string* error = nullptr, const Options& options = usualOptions());
    // Sends one message to the process of this user listening at `name`: taken once that process said it took
    // it; nobodyListens when no process listens there; else notTaken, with the reason.
    static Sent send(const std::string& name, const std::string& message, std::string* error = nullptr,
                     const Options& options = usualOptions());

    ~LocalChannel();  // stops listening; the name is free again
    LocalChannel(const LocalChannel&) = delete;
    LocalChannel& operator=(const LocalChannel&) = delete;

private:
    struct State;
    explicit LocalChannel(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace ns
