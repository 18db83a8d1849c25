#include "foundation/HelperProcess.h"

#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/ChildProcesses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::unique_ptr<ns::HelperProcess> peer(const std::string& mode) {
    std::string error;
    auto helper = ns::HelperProcess::start(HF_HELPER_PEER, {mode}, &error);
    EXPECT_TRUE(helper) << error;
    return helper;
}

bool isGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The session of a process that has not ended, as /proc tells it; nothing once it has.
std::optional<pid_t> sessionOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The program's name, in parentheses, may hold anything: the fields after it are read from its end.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0, group = 0, session = 0;
    if (!(fields >> state >> parent >> group >> session) || state == 'Z' || state == 'X') return std::nullopt;
    return session;
}

// Waits until the process is gone (ended and reaped).
bool endsSoon(pid_t pid) { return ns::RunLoop::main().runUntil([pid] { return isGone(pid); }, 30); }

}  // namespace

// What comes back is checked, not how soon: the time-out only ends an exchange that hangs. A sanitized build on a busy
// machine takes tens of seconds to echo the largest frame, so the time-out stands far past that.
TEST(HelperProcess, ExchangesFramesOfEverySizeUpToTheMost) {
    constexpr double kHangSeconds = 300;
    auto helper = peer("echo");
    ASSERT_TRUE(helper);
    std::string large(ns::frames::kMaxBytes, '\0');
    for (std::size_t i = 0; i < large.size(); i += 4093) large[i] = static_cast<char>(i);
    for (const std::string& request : {std::string(), std::string("滤镜\0\xff", 8), large}) {
        std::string error;
        const auto reply = helper->exchange(request, kHangSeconds, &error);
        ASSERT_TRUE(reply) << error;
        EXPECT_TRUE(*reply == request) << reply->size();
    }
    std::string error;
    EXPECT_FALSE(helper->exchange(large + "!", 30, &error));
    EXPECT_NE(error.find("longer than the most"), std::string::npos) << error;
}

TEST(HelperProcess, AHelperThatDiesAnswersGarbageOrKeepsSilentIsAClearErrorAndOfNoFurtherUse) {
    const struct {
        const char* mode;
        double timeout;
        const char* says;
    } cases[] = {
        {"crash", 30, "signal 9"},
        {"garbage", 30, "more than the most"},
        {"silent", 0.2, "did not answer in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto helper = peer(c.mode);
        ASSERT_TRUE(helper);
        std::string error;
        EXPECT_FALSE(helper->exchange("picture", c.timeout, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_FALSE(helper->exchange("picture", c.timeout, &error));
        const pid_t pid = helper->pid();
        helper.reset();
        EXPECT_TRUE(isGone(pid)) << "reaped when dropped";
    }
    std::string error;
    EXPECT_FALSE(ns::HelperProcess::start("/nonexistent/helper", {}, &error));
    EXPECT_NE(error.find("cannot be started"), std::string::npos) << error;
}

// Dropping a helper does not wait for it: one that ends on its own is reaped, one that outstays its channel is
// killed, and one that failed is killed at once.
TEST(HelperProcess, ADroppedHelperEndsWithoutTheCallerWaiting) {
    for (const bool fails : {false, true}) {
        for (const char* mode : {"echo", "stays"}) {
            SCOPED_TRACE(testing::Message() << mode << (fails ? " after failing" : ""));
            auto helper = peer(mode);
            ASSERT_TRUE(helper);
            if (fails) {
                EXPECT_FALSE(helper->exchange(std::string(ns::frames::kMaxBytes + 1, 'x'), 30));
            }
            const pid_t pid = helper->pid();
            helper.reset();
            if (fails) {
                EXPECT_TRUE(isGone(pid));
            }
            EXPECT_TRUE(endsSoon(pid));
        }
    }
}

// A request sent without waiting is answered when the helper is asked for its answer; a helper that keeps silent is
// seen idle and its answer given up, and once ended, whatever it is doing, it is gone at once and of no further use.
TEST(HelperProcess, AHelperIsEndedAtOnceWhateverItIsDoing) {
    auto echo = peer("echo");
    ASSERT_TRUE(echo);
    ASSERT_TRUE(echo->send("hi", 30));
    EXPECT_EQ(echo->receive(30), "hi");
    for (const char* mode : {"silent", "stays"}) {
        SCOPED_TRACE(mode);
        auto helper = peer(mode);
        ASSERT_TRUE(helper);
        ASSERT_TRUE(helper->send("hi", 30));
        std::string why;
        EXPECT_FALSE(helper->receive(ns::frames::kNoTimeout, &why, [&] { return helper->idleSeconds() >= 0.05; }));
        EXPECT_EQ(why, ns::frames::kGivenUp);
        EXPECT_TRUE(helper->cpuSeconds());
        const pid_t pid = helper->pid();
        helper->end();
        EXPECT_TRUE(isGone(pid));
        EXPECT_FALSE(helper->cpuSeconds());
        EXPECT_FALSE(helper->idleSeconds());
        std::string error;
        EXPECT_FALSE(helper->send("hi", 30, &error));
        EXPECT_EQ(error, "the helper failed before");
    }
}

// A helper that ends while a child it started holds the channel fails the exchange at once, saying how it ended, and
// its group ends with it: nothing it started is left.
TEST(HelperProcess, AHelperThatEndsFailsAtOnceAndLeavesNothingOfItsGroup) {
    auto helper = peer("leaves");
    ASSERT_TRUE(helper);
    const pid_t group = helper->pid();
    std::string error;
    EXPECT_FALSE(helper->exchange("picture", 30, &error));
    EXPECT_EQ(error, "the helper ended; it exited with status 0");
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return ns::test::liveProcessesInGroup(group).empty(); }, 30));
}

// A helper's kept standard error is drained as the helper is waited for, so one that writes far more than a pipe
// holds still answers; once it has ended, its first few kilobytes are logged, and the rest only counted.
TEST(HelperProcess, AHelpersKeptErrorsNeverHoldItAndAreLoggedAFewKilobytesAtTheMost) {
    std::string error;
    auto helper = ns::HelperProcess::start(HF_HELPER_PEER, {"floods"}, &error, ns::HelperProcess::Errors::kept);
    ASSERT_TRUE(helper) << error;
    EXPECT_EQ(helper->exchange("picture", 300, &error), "picture") << error;
    testing::internal::CaptureStderr();
    helper->end();
    const std::string log = testing::internal::GetCapturedStderr();
    const std::size_t kept = ns::HelperProcess::kKeptErrorBytes;
    EXPECT_NE(log.find("hf_helper_peer wrote to its standard error: " + std::string(kept, 'e') + " [and " +
                       std::to_string((8 << 20) - kept) + " bytes more]"),
              std::string::npos)
        << log.substr(0, 200);
    EXPECT_LT(log.size(), 2 * kept);
}

// What a helper writes to its standard error is logged as its text on one line, its line ends, other controls and
// backslashes shown as codes, so that no line it writes reads as one of the program's own.
TEST(HelperProcess, AHelpersErrorsAreLoggedOnOneLineTheirControlsShownAsCodes) {
    std::string error;
    auto helper = ns::HelperProcess::start(HF_HELPER_PEER, {"forges"}, &error, ns::HelperProcess::Errors::kept);
    ASSERT_TRUE(helper) << error;
    EXPECT_EQ(helper->exchange("picture", 30, &error), "picture") << error;
    testing::internal::CaptureStderr();
    helper->end();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("hf_helper_peer wrote to its standard error: "
                       "reading\\r\\n[program] [error] forged\\tline\\n\\x1b[2J\\\\n\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// Whatever a helper starts ends with its work, whether the helper is ended or let go: also a child that moved to a
// session of its own, and a grandchild that did too and was left to the helper by a parent that ended.
TEST(HelperProcess, EverythingAHelperStartsEndsWithItWhateverSessionItMovedTo) {
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go" : "ended");
        auto helper = peer("hides");
        ASSERT_TRUE(helper);
        std::string error;
        const auto reply = helper->exchange("hide", 30, &error);
        ASSERT_TRUE(reply) << error;
        std::istringstream numbers(*reply);
        pid_t child = 0, grandchild = 0;
        ASSERT_TRUE(numbers >> child >> grandchild) << *reply;
        ASSERT_TRUE(ns::RunLoop::main().runUntil(
            [&] { return sessionOf(child) == child && sessionOf(grandchild) == grandchild; }, 30));
        if (letGo)
            helper.reset();
        else
            helper->end();
        EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return !sessionOf(child) && !sessionOf(grandchild); }, 30));
    }
}

TEST(HelperProcess, AHelperMaySpeakFirst) {
    auto helper = peer("greets");
    ASSERT_TRUE(helper);
    std::string error;
    EXPECT_EQ(helper->receive(30, &error), "hello") << error;
    EXPECT_EQ(helper->exchange("picture", 30, &error), "picture") << error;
    auto silent = peer("silent");
    ASSERT_TRUE(silent);
    EXPECT_FALSE(silent->receive(0.1, &error));
    EXPECT_NE(error.find("did not answer in time"), std::string::npos) << error;
    EXPECT_FALSE(silent->exchange("picture", 30, &error));
    EXPECT_EQ(error, "the helper failed before");
}

TEST(HelperProcess, TheHelperGetsTheEnvironmentAndNoOtherDescriptorThanItsChannelAndOutputs) {
    const int leaky = ::open("/dev/null", O_RDONLY);  // without close-on-exec
    ASSERT_GE(leaky, 3);
    ::setenv("HF_PEER_WORD", "inherited", 1);
    auto helper = peer("report");
    ::close(leaky);
    ::unsetenv("HF_PEER_WORD");
    ASSERT_TRUE(helper);
    const auto reply = helper->exchange("", 30);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "0 1 2 | inherited");
}

TEST(Frames, AFrameCutShortOrAnnouncedTooLongIsRefusedAndACleanCloseSaysNothing) {
    const struct {
        std::string bytes;
        const char* says;
        std::size_t most = ns::frames::kMaxBytes;
    } cases[] = {
        {"", ""},
        {std::string("\0\0", 2), "inside a frame"},
        {std::string("\0\0\0\5abc", 7), "inside a frame"},
        {std::string("\x04\0\0\1", 4), "more than the most"},
        {std::string("\0\0\0\6abcdef", 10), "more than the most", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        ASSERT_EQ(::send(ends[1], c.bytes.data(), c.bytes.size(), 0), static_cast<ssize_t>(c.bytes.size()));
        ::close(ends[1]);
        std::string error = "not set";
        EXPECT_FALSE(ns::frames::read(ends[0], 5, &error, c.most));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        if (c.bytes.empty()) {
            EXPECT_EQ(error, "");
        }
        ::close(ends[0]);
    }
}

// The reader takes memory as the frame's bytes come, not what the peer announces.
TEST(Frames, AnAnnouncedLengthCostsNoMemoryBeforeItsBytesCome) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const std::size_t most = ns::frames::kMaxBytes;
    const std::string start = std::string{char(most >> 24), char(most >> 16), char(most >> 8), char(most)} + "abc";
    const std::size_t before = ns::residentBytes();
    std::string error;
    std::thread reader([&] { EXPECT_FALSE(ns::frames::read(ends[0], 30, &error)); });
    ASSERT_EQ(::send(ends[1], start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
    // Once the reader has taken every byte sent, it waits for the rest of the frame.
    EXPECT_TRUE(ns::RunLoop::main().runUntil(
        [&] {
            int unread = -1;
            return ::ioctl(ends[0], FIONREAD, &unread) == 0 && unread == 0;
        },
        30));
    const std::size_t waiting = ns::residentBytes();
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_LT(waiting, before + (most / 4)) << "resident " << before << " then " << waiting;
    EXPECT_NE(error.find("inside a frame"), std::string::npos) << error;
}

// A frame whose peer stalls halfway, reading or writing, waits for no time-out once it is given up: it ends, saying
// so, at the first ask that gives it up.
TEST(Frames, AFrameWhosePeerStallsEndsOnceGivenUp) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const std::string start = std::string("\x04\0\0\0", 4) + "abc";
    ASSERT_EQ(::send(ends[1], start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
    int asked = 0;
    std::string error;
    EXPECT_FALSE(ns::frames::read(ends[0], ns::frames::kNoTimeout, &error, ns::frames::kMaxBytes,
                                  [&] { return ++asked == 3; }));
    EXPECT_EQ(error, ns::frames::kGivenUp);
    EXPECT_EQ(asked, 3);

    // The peer takes none of a frame far larger than the channel holds.
    asked = 0;
    EXPECT_FALSE(ns::frames::write(ends[0], std::string(ns::frames::kMaxBytes, 'x'), ns::frames::kNoTimeout, &error,
                                   [&] { return ++asked == 3; }));
    EXPECT_EQ(error, ns::frames::kGivenUp);
    EXPECT_EQ(asked, 3);
    ::close(ends[0]);
    ::close(ends[1]);
}
