#include "foundation/LocalChannel.h"

#include "foundation/HelperProcess.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Sent = ns::LocalChannel::Sent;

// A name of this process's own, so that test programs running side by side never meet.
std::string nameOfThisProcess(const std::string& what) {
    return "hfchannel-test-" + std::to_string(::getpid()) + "-" + what;
}

// A socket of the test's own: connected to, or bound at, the abstract `name`; -1 when that fails.
int rawSocket(const std::string& name, bool bind) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto* where = reinterpret_cast<const sockaddr*>(&address);
    if (fd >= 0 && (bind ? ::bind(fd, where, length) : ::connect(fd, where, length)) == 0) return fd;
    ::close(fd);
    return -1;
}

// The raw frame of `message` as a sender writes it.
std::string frameOf(const std::string& message) {
    const auto size = static_cast<std::uint32_t>(message.size());
    return std::string{char(size >> 24), char(size >> 16), char(size >> 8), char(size)} + message;
}

// A channel listening at a name, and the messages it handed to the main loop.
struct Listening {
    std::vector<std::string> received;
    std::unique_ptr<ns::LocalChannel> channel;

    Listening(const std::string& name, const ns::LocalChannel::Options& options)
        : channel(ns::LocalChannel::listen(
              name, [this](std::string text) { received.push_back(std::move(text)); }, nullptr, options)) {}

    bool waitForMessages(std::size_t count) {
        return ns::RunLoop::main().runUntil([&] { return received.size() >= count; }, 10);
    }
};

TEST(LocalChannel, HandsEachMessageToTheMainLoopOfTheOneListener) {
    const std::string name = nameOfThisProcess("one");
    Listening listening(name, {});
    ASSERT_NE(listening.channel, nullptr);

    std::string error;
    EXPECT_EQ(ns::LocalChannel::listen(name, [](std::string) {}, &error), nullptr) << "a second listener";
    EXPECT_NE(error.find("another process"), std::string::npos) << error;

    const std::string big(40000, 'x');
    // As long as the longest argument a command line can pass.
    const std::string longest = "revodez://" + std::string(128 * 1024, 'y');
    EXPECT_EQ(ns::LocalChannel::send(name, "revodez://一+二+三+四+app"), Sent::taken);
    EXPECT_EQ(ns::LocalChannel::send(name, big), Sent::taken);
    EXPECT_EQ(ns::LocalChannel::send(name, longest), Sent::taken);
    EXPECT_EQ(ns::LocalChannel::send(name, std::string(ns::LocalChannel::kMaxMessage + 1, 'x')), Sent::notTaken);
    ASSERT_TRUE(listening.waitForMessages(3));
    EXPECT_EQ(listening.received[0], "revodez://一+二+三+四+app");
    EXPECT_TRUE(listening.received[1] == big) << listening.received[1].size();
    EXPECT_TRUE(listening.received[2] == longest) << listening.received[2].size();

    listening.channel.reset();
    EXPECT_EQ(ns::LocalChannel::send(name, "nobody listens", &error), Sent::nobodyListens) << error;
    EXPECT_NE(ns::LocalChannel::listen(name, [](std::string) {}), nullptr) << "the name is free again";
}

// No file stands for a name, so a process that ended leaves nothing in the way, and how long a name may be does not
// hang on any folder's path.
TEST(LocalChannel, ANameIsFreeOnceItsSocketIsGoneAndOnlyNamesThatFitAreTaken) {
    const std::string ended = nameOfThisProcess("ended");
    const int left = rawSocket(ended, true);
    ASSERT_GE(left, 0);
    ::close(left);
    Listening listening(ended, {});
    ASSERT_NE(listening.channel, nullptr);
    EXPECT_EQ(ns::LocalChannel::send(ended, "hello"), Sent::taken);
    ASSERT_TRUE(listening.waitForMessages(1));

    const std::string prefix = nameOfThisProcess("");
    const std::string longest = prefix + std::string(ns::LocalChannel::kMaxName - prefix.size(), 'a');
    EXPECT_NE(ns::LocalChannel::listen(longest, [](std::string) {}), nullptr);
    for (const std::string& refused : {std::string(), longest + "a"}) {
        std::string error;
        EXPECT_EQ(ns::LocalChannel::listen(refused, [](std::string) {}, &error), nullptr) << refused.size();
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ns::LocalChannel::send(refused, "x"), Sent::notTaken);
    }
}

// A listener that is not this program, or one that stopped, gets a sender's time-out, and the sender says why.
TEST(LocalChannel, ASenderNotAnsweredInTimeSaysItsMessageWasNotTaken) {
    const struct {
        const char* peer;
        bool queueFull;  // else the peer takes one connection and does with it what `does` says
        std::function<void(int)> does;
        std::size_t bytes;
        const char* says;
    } cases[] = {
        {"takes no connection, its queue full", true, nullptr, 10, "took no connection"},
        {"takes no connection", false, nullptr, 10, "did not answer"},
        {"reads nothing", false, [](int) {}, ns::LocalChannel::kMaxMessage, "too long to take"},
        {"answers nothing", false, [](int fd) { ns::frames::read(fd, 30); }, 10, "did not answer"},
        {"answers something else", false,
         [](int fd) {
             ns::frames::read(fd, 30);
             ns::frames::write(fd, "other", 30);
         },
         10, "something else"},
        {"hangs up", false,
         [](int fd) {
             ns::frames::read(fd, 30);
             ::shutdown(fd, SHUT_RDWR);
         },
         10, "closed the connection"},
    };
    const auto options = ns::LocalChannel::Options{.timeoutSeconds = 0.2};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.peer);
        const std::string name = nameOfThisProcess("stubborn");
        const int listener = rawSocket(name, true);
        ASSERT_GE(listener, 0);
        ASSERT_EQ(::listen(listener, c.queueFull ? 0 : 8), 0);
        int waiting = -1;     // a connection that fills the queue
        int connection = -1;  // the one the peer took
        std::thread peer;
        if (c.queueFull) {
            waiting = rawSocket(name, false);
        } else if (c.does) {
            peer = std::thread([&] {
                connection = ::accept(listener, nullptr, nullptr);
                c.does(connection);
            });
        }
        std::string error;
        EXPECT_EQ(ns::LocalChannel::send(name, std::string(c.bytes, 'x'), &error, options), Sent::notTaken);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        if (peer.joinable()) peer.join();
        for (const int fd : {listener, waiting, connection})
            if (fd >= 0) ::close(fd);
    }
}

// A sender that breaks the rules costs the listener at most its time-out, and the next message gets through.
TEST(LocalChannel, AListenerDropsWhatDoesNotComeWholeInTimeAndTakesTheNextMessage) {
    const auto options = ns::LocalChannel::Options{.timeoutSeconds = 0.2};
    const std::string name = nameOfThisProcess("rules");
    Listening listening(name, options);
    ASSERT_NE(listening.channel, nullptr);
    const std::string tooLong = frameOf(std::string(ns::LocalChannel::kMaxMessage + 1, 'x'));
    for (const std::string& sent : {std::string(), frameOf("revodez://half").substr(0, 9), tooLong}) {
        SCOPED_TRACE(sent.size());
        const int fd = rawSocket(name, false);
        ASSERT_GE(fd, 0);
        ::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
        EXPECT_FALSE(ns::frames::read(fd, 30)) << "no answer";
        ::close(fd);
    }
    EXPECT_EQ(ns::LocalChannel::send(name, "revodez://after", nullptr, ns::LocalChannel::Options{}), Sent::taken);
    ASSERT_TRUE(listening.waitForMessages(1));
    EXPECT_EQ(listening.received, std::vector<std::string>{"revodez://after"});
}

// A sender that gave up has said its message was not taken: the listener that comes to it later drops it.
TEST(LocalChannel, AMessageWhoseSenderIsGoneBeforeItIsAnsweredIsDropped) {
    const auto options = ns::LocalChannel::Options{.timeoutSeconds = 30};
    const std::string name = nameOfThisProcess("gone");
    Listening listening(name, options);
    ASSERT_NE(listening.channel, nullptr);
    // The listener waits on this connection's message until it closes, with the next one queued behind it.
    const int first = rawSocket(name, false);
    const int gone = rawSocket(name, false);
    ASSERT_GE(first, 0);
    ASSERT_GE(gone, 0);
    const std::string frame = frameOf("revodez://gone");
    ASSERT_EQ(::send(gone, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    ::close(gone);
    ::close(first);
    EXPECT_EQ(ns::LocalChannel::send(name, "revodez://after", nullptr, options), Sent::taken);
    ASSERT_TRUE(listening.waitForMessages(1));
    EXPECT_EQ(listening.received, std::vector<std::string>{"revodez://after"});
}

}  // namespace
