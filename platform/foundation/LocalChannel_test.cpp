#include "foundation/LocalChannel.h"

#include "foundation/Files.h"
#include "foundation/HelperProcess.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Sent = ns::LocalChannel::Sent;

// A name of this process's own, so that test programs running side by side never meet.
std::string nameOfThisProcess(const std::string& what) {
    return "hfchannel-test-" + std::to_string(::getpid()) + "-" + what;
}

// Names in the abstract namespace, or socket files in a private folder.
ns::LocalChannel::Options abstractNames(double timeoutSeconds = 3) {
    return {.folder = "", .timeoutSeconds = timeoutSeconds};
}
ns::LocalChannel::Options privateFolder() { return {.folder = ns::temporaryFolder(), .timeoutSeconds = 3}; }

// A name's socket address, made before it is used (a child process of another user makes nothing).
struct RawAddress {
    sockaddr_un socket{};
    socklen_t length = 0;
};

RawAddress rawAddress(const std::string& name, const ns::LocalChannel::Options& options) {
    RawAddress address;
    address.socket.sun_family = AF_UNIX;
    const std::string path = options.folder.empty() ? std::string(1, '\0') + name : options.folder + "/" + name;
    std::memcpy(address.socket.sun_path, path.data(), path.size());
    address.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    return address;
}

// A socket of the test's own: connected to, or bound at, the address; -1 when that fails.
int rawSocket(const RawAddress& address, bool bind) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto* where = reinterpret_cast<const sockaddr*>(&address.socket);
    if (fd >= 0 && (bind ? ::bind(fd, where, address.length) : ::connect(fd, where, address.length)) == 0) return fd;
    ::close(fd);
    return -1;
}

int rawSocket(const std::string& name, const ns::LocalChannel::Options& options, bool bind) {
    return rawSocket(rawAddress(name, options), bind);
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
    for (const auto& options : {abstractNames(), privateFolder()}) {
        SCOPED_TRACE(options.folder);
        const std::string name = nameOfThisProcess("one");
        Listening listening(name, options);
        ASSERT_NE(listening.channel, nullptr);

        std::string error;
        EXPECT_EQ(ns::LocalChannel::listen(name, [](std::string) {}, &error, options), nullptr) << "a second listener";
        EXPECT_NE(error.find("another process"), std::string::npos) << error;

        const std::string big(40000, 'x');
        // As long as the longest argument a command line can pass.
        const std::string longest = "revodez://" + std::string(128 * 1024, 'y');
        EXPECT_EQ(ns::LocalChannel::send(name, "revodez://一+二+三+四+app", nullptr, options), Sent::taken);
        EXPECT_EQ(ns::LocalChannel::send(name, big, nullptr, options), Sent::taken);
        EXPECT_EQ(ns::LocalChannel::send(name, longest, nullptr, options), Sent::taken);
        EXPECT_EQ(ns::LocalChannel::send(name, std::string(ns::LocalChannel::kMaxMessage + 1, 'x'), nullptr, options),
                  Sent::notTaken);
        ASSERT_TRUE(listening.waitForMessages(3));
        EXPECT_EQ(listening.received[0], "revodez://一+二+三+四+app");
        EXPECT_TRUE(listening.received[1] == big) << listening.received[1].size();
        EXPECT_TRUE(listening.received[2] == longest) << listening.received[2].size();

        // In a folder the name is a socket file only its user may open, made so from the start.
        const std::string file = ns::appendPathComponent(options.folder, name);
        if (!options.folder.empty()) {
            struct stat status {};
            ASSERT_EQ(::stat(file.c_str(), &status), 0);
            EXPECT_TRUE(S_ISSOCK(status.st_mode));
            EXPECT_EQ(status.st_mode & 0777, 0600u);
        }

        listening.channel.reset();
        if (!options.folder.empty()) {
            EXPECT_FALSE(ns::fileExists(file)) << "the socket file goes with its listener";
        }
        EXPECT_EQ(ns::LocalChannel::send(name, "nobody listens", &error, options), Sent::nobodyListens) << error;
        EXPECT_NE(ns::LocalChannel::listen(name, [](std::string) {}, nullptr, options), nullptr) << "free again";
    }
}

// Whatever a process that ended left at a name does not keep the next listener from it, and how long a name may be
// does not hang on any folder's path.
TEST(LocalChannel, ANameIsFreeOnceItsListenerEndedAndOnlyNamesThatFitAreTaken) {
    for (const auto& options : {abstractNames(), privateFolder()}) {
        SCOPED_TRACE(options.folder);
        const std::string ended = nameOfThisProcess("ended");
        const int left = rawSocket(ended, options, true);
        ASSERT_GE(left, 0);
        ::close(left);  // a socket file stays behind
        Listening listening(ended, options);
        ASSERT_NE(listening.channel, nullptr);
        EXPECT_EQ(ns::LocalChannel::send(ended, "hello", nullptr, options), Sent::taken);
        ASSERT_TRUE(listening.waitForMessages(1));
    }

    const std::string prefix = nameOfThisProcess("");
    const std::string longest = prefix + std::string(ns::LocalChannel::kMaxName - prefix.size(), 'a');
    // A folder whose path leaves no room for the name: the name is an abstract one.
    const std::string deep = ns::appendPathComponent(ns::temporaryFolder(), std::string(60, 'f'));
    ASSERT_TRUE(ns::createFolder(deep));
    Listening listening(longest, {.folder = deep, .timeoutSeconds = 3});
    ASSERT_NE(listening.channel, nullptr);
    EXPECT_EQ(ns::LocalChannel::send(longest, "hello", nullptr, {.folder = deep, .timeoutSeconds = 3}), Sent::taken);
    ASSERT_TRUE(listening.waitForMessages(1));
    EXPECT_TRUE(ns::folderContents(deep).empty());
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
        // The cases that wait the time-out out have a short one; those that hear the peer act have a long one, so
        // that a busy machine's late peer is still heard rather than taken for a silent one.
        double timeoutSeconds = 0.2;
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
         10, "something else", 30},
        {"hangs up", false,
         [](int fd) {
             ns::frames::read(fd, 30);
             ::shutdown(fd, SHUT_RDWR);
         },
         10, "closed the connection", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.peer);
        const auto options = abstractNames(c.timeoutSeconds);
        const std::string name = nameOfThisProcess("stubborn");
        const int listener = rawSocket(name, options, true);
        ASSERT_GE(listener, 0);
        ASSERT_EQ(::listen(listener, c.queueFull ? 0 : 8), 0);
        int waiting = -1;     // a connection that fills the queue
        int connection = -1;  // the one the peer took
        std::thread peer;
        if (c.queueFull) {
            waiting = rawSocket(name, options, false);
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
    const auto options = abstractNames(0.2);
    const std::string name = nameOfThisProcess("rules");
    Listening listening(name, options);
    ASSERT_NE(listening.channel, nullptr);
    const std::string tooLong = frameOf(std::string(ns::LocalChannel::kMaxMessage + 1, 'x'));
    for (const std::string& sent : {std::string(), frameOf("revodez://half").substr(0, 9), tooLong}) {
        SCOPED_TRACE(sent.size());
        const int fd = rawSocket(name, options, false);
        ASSERT_GE(fd, 0);
        ::send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
        EXPECT_FALSE(ns::frames::read(fd, 30)) << "no answer";
        ::close(fd);
    }
    EXPECT_EQ(ns::LocalChannel::send(name, "revodez://after", nullptr, abstractNames()), Sent::taken);
    ASSERT_TRUE(listening.waitForMessages(1));
    EXPECT_EQ(listening.received, std::vector<std::string>{"revodez://after"});
}

// A sender that gave up has said its message was not taken: the listener that comes to it later drops it.
TEST(LocalChannel, AMessageWhoseSenderIsGoneBeforeItIsAnsweredIsDropped) {
    const auto options = abstractNames(30);
    const std::string name = nameOfThisProcess("gone");
    Listening listening(name, options);
    ASSERT_NE(listening.channel, nullptr);
    // The listener waits on this connection's message until it closes, with the next one queued behind it.
    const int first = rawSocket(name, options, false);
    const int gone = rawSocket(name, options, false);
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

// Runs `act` in a child process of another user (nobody); its exit status, or -1 when it could not become that user.
int asAnotherUser(const std::function<int()>& act) {
    constexpr uid_t kNobody = 65534;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool became = ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                            ::setresuid(kNobody, kNobody, kNobody) == 0;
        ::_exit(became ? act() : 255);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

TEST(LocalChannel, AnotherUserCanNeitherReachNorTakeANameInAPrivateFolderAndIsRefusedQuietly) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a process of another user";
    const std::string name = nameOfThisProcess("users");
    for (const auto& options : {abstractNames(), privateFolder()}) {
        SCOPED_TRACE(options.folder);
        Listening listening(name, options);
        ASSERT_NE(listening.channel, nullptr);
        const RawAddress address = rawAddress(name, options);
        const RawAddress otherName = rawAddress(name + "-other", options);
        const std::string frame = frameOf("revodez://other");
        testing::internal::CaptureStderr();
        // Each connection waits until the listener closed it, so all of them were handled once the child ended.
        const int answered = asAnotherUser([&] {
            int taken = 0;
            for (int attempt = 0; attempt < 50; ++attempt) {
                const int fd = rawSocket(address, false);
                if (fd < 0) continue;
                ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
                char answer[16];
                if (::recv(fd, answer, sizeof(answer), 0) > 0) ++taken;
                ::close(fd);
            }
            const bool tookName = rawSocket(otherName, true) >= 0;
            return taken + (tookName ? 100 : 0);
        });
        EXPECT_EQ(ns::LocalChannel::send(name, "revodez://mine", nullptr, options), Sent::taken);
        ASSERT_TRUE(listening.waitForMessages(1));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(listening.received, std::vector<std::string>{"revodez://mine"});
        std::size_t lines = 0;
        for (auto at = log.find("another user"); at != std::string::npos; at = log.find("another user", at + 1))
            ++lines;
        if (options.folder.empty()) {
            EXPECT_EQ(answered, 100) << "any user reaches and takes abstract names, and is answered nothing";
            EXPECT_EQ(lines, 1u) << log;
        } else {
            EXPECT_EQ(answered, 0) << "another user takes no name in the folder";
            EXPECT_EQ(lines, 0u) << log;
        }
    }
}

}  // namespace
