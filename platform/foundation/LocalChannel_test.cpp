#include "foundation/LocalChannel.h"

#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A name of this process's own, so that test programs running side by side never meet.
std::string nameOfThisProcess(const std::string& what) {
    return "hfchannel-test-" + std::to_string(::getpid()) + "-" + what;
}

TEST(LocalChannel, HandsEachMessageToTheMainLoopOfTheOneListener) {
    const std::string name = nameOfThisProcess("one");
    std::vector<std::string> received;
    auto channel = ns::LocalChannel::listen(name, [&](std::string text) { received.push_back(std::move(text)); });
    ASSERT_NE(channel, nullptr);

    std::string error;
    EXPECT_EQ(ns::LocalChannel::listen(name, [](std::string) {}, &error), nullptr) << "a second listener";
    EXPECT_NE(error.find("another process"), std::string::npos) << error;

    const std::string big(40000, 'x');
    // As long as the longest argument a command line can pass.
    const std::string longest = "revodez://" + std::string(128 * 1024, 'y');
    EXPECT_TRUE(ns::LocalChannel::send(name, "revodez://一+二+三+四+app"));
    EXPECT_TRUE(ns::LocalChannel::send(name, big));
    EXPECT_TRUE(ns::LocalChannel::send(name, longest));
    EXPECT_FALSE(ns::LocalChannel::send(name, std::string(ns::LocalChannel::kMaxMessage + 1, 'x')));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return received.size() == 3; }, 10));
    EXPECT_EQ(received[0], "revodez://一+二+三+四+app");
    EXPECT_TRUE(received[1] == big) << received[1].size();
    EXPECT_TRUE(received[2] == longest) << received[2].size();

    channel.reset();
    EXPECT_FALSE(ns::LocalChannel::send(name, "nobody listens"));
    EXPECT_NE(ns::LocalChannel::listen(name, [](std::string) {}), nullptr) << "the name is free again";
}

// No file stands for a name, so a process that ended leaves nothing in the way, and how long a name may be does not
// hang on any folder's path.
TEST(LocalChannel, ANameIsFreeOnceItsSocketIsGoneAndOnlyNamesThatFitAreTaken) {
    const std::string ended = nameOfThisProcess("ended");
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, ended.data(), ended.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address),
                         static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + ended.size())),
                  0);
        ::close(fd);
    }
    std::vector<std::string> received;
    auto channel = ns::LocalChannel::listen(ended, [&](std::string text) { received.push_back(std::move(text)); });
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(ns::LocalChannel::send(ended, "hello"));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !received.empty(); }, 10));

    const std::string prefix = nameOfThisProcess("");
    const std::string longest = prefix + std::string(ns::LocalChannel::kMaxName - prefix.size(), 'a');
    EXPECT_NE(ns::LocalChannel::listen(longest, [](std::string) {}), nullptr);
    for (const std::string& refused : {std::string(), longest + "a"}) {
        std::string error;
        EXPECT_EQ(ns::LocalChannel::listen(refused, [](std::string) {}, &error), nullptr) << refused.size();
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(ns::LocalChannel::send(refused, "x"));
    }
}

}  // namespace
