#include "foundation/LocalChannel.h"

#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct Folder {
    std::string path;
    Folder() {
        char pattern[] = "/tmp/hfchannel-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(LocalChannel, HandsEachMessageToTheMainLoopOfTheOneListener) {
    Folder folder;
    const std::string path = folder.path + "/s";
    std::vector<std::string> received;
    auto channel = ns::LocalChannel::listen(path, [&](std::string text) { received.push_back(std::move(text)); });
    ASSERT_NE(channel, nullptr);

    std::string error;
    EXPECT_EQ(ns::LocalChannel::listen(path, [](std::string) {}, &error), nullptr) << "a second listener";
    EXPECT_NE(error.find("another process"), std::string::npos) << error;

    const std::string big(40000, 'x');
    // As long as the longest argument a command line can pass.
    const std::string longest = "revodez://" + std::string(128 * 1024, 'y');
    EXPECT_TRUE(ns::LocalChannel::send(path, "revodez://一+二+三+四+app"));
    EXPECT_TRUE(ns::LocalChannel::send(path, big));
    EXPECT_TRUE(ns::LocalChannel::send(path, longest));
    EXPECT_FALSE(ns::LocalChannel::send(path, std::string(ns::LocalChannel::kMaxMessage + 1, 'x')));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return received.size() == 3; }, 10));
    EXPECT_EQ(received[0], "revodez://一+二+三+四+app");
    EXPECT_TRUE(received[1] == big) << received[1].size();
    EXPECT_TRUE(received[2] == longest) << received[2].size();

    channel.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(ns::LocalChannel::send(path, "nobody listens"));
}

TEST(LocalChannel, ASocketLeftByAnEndedProcessIsTakenOverAndOtherPathsAreRefused) {
    Folder folder;
    const std::string path = folder.path + "/s";
    {
        // A process that ended without removing its socket.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    std::vector<std::string> received;
    auto channel = ns::LocalChannel::listen(path, [&](std::string text) { received.push_back(std::move(text)); });
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(ns::LocalChannel::send(path, "hello"));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !received.empty(); }, 10));

    std::string error;
    EXPECT_EQ(ns::LocalChannel::listen(folder.path + "/" + std::string(120, 'a'), [](std::string) {}, &error),
              nullptr);
    EXPECT_FALSE(error.empty());
    const std::string file = folder.path + "/file";
    std::ofstream(file) << "a user's file";
    EXPECT_EQ(ns::LocalChannel::listen(file, [](std::string) {}), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}
