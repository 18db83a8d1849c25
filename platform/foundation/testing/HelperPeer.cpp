// The helper program the tests of HelperProcess start. Its argument says how it behaves once it has read a request:
//   echo      answers each request with the request itself, until its channel closes
//   greets    says "hello" before it reads anything, then echoes
//   crash     starts an answer and dies of a signal halfway through
//   garbage   answers bytes that are no frame
//   silent    never answers, and ends when its channel closes
//   stays     never answers, and does not end when its channel closes
//   report    answers the descriptors it has open and the value of HF_PEER_WORD
//   leaves    ends, leaving a child it started asleep with the channel
//   floods    writes 8 MiB to its standard error, then echoes
//   forges    writes lines to its standard error that look like the program's log, then echoes
//   hides     starts a child that moves to a session of its own, and a grandchild left to it that does too, and
//             answers their process numbers
#include "foundation/HelperProcess.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr int kChannel = STDIN_FILENO;

std::string openDescriptors() {
    std::string list;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // The listing's own descriptor points at the folder being listed.
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec).string().starts_with("/proc/")) continue;
        list += entry.path().filename().string() + " ";
    }
    return list;
}

[[noreturn]] void sleepInASessionOfItsOwn() {
    ::setsid();
    for (;;) ::pause();
}

// A child in a session of its own, and a grandchild in one of its own whose parent has ended, by their numbers.
std::string hiddenDescendants() {
    const pid_t child = ::fork();
    if (child == 0) sleepInASessionOfItsOwn();
    int told[2];
    if (::pipe(told) != 0) return "";
    if (::fork() == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0) sleepInASessionOfItsOwn();
        [[maybe_unused]] const auto wrote = ::write(told[1], &grandchild, sizeof grandchild);
        ::_exit(0);
    }
    pid_t grandchild = 0;
    [[maybe_unused]] const auto got = ::read(told[0], &grandchild, sizeof grandchild);
    return std::to_string(child) + " " + std::to_string(grandchild);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "greets") ns::frames::write(kChannel, "hello", ns::frames::kNoTimeout);
    for (;;) {
        auto request = ns::frames::read(kChannel, ns::frames::kNoTimeout);
        if (!request) {
            if (mode != "stays") return 0;
            for (;;) ::pause();
        }
        if (mode == "echo" || mode == "greets") {
            ns::frames::write(kChannel, *request, ns::frames::kNoTimeout);
        } else if (mode == "crash") {
            const char half[] = {0, 0, 0, 8, 'h', 'a', 'l'};
            [[maybe_unused]] const auto sent = ::write(kChannel, half, sizeof(half));
            ::raise(SIGKILL);
        } else if (mode == "garbage") {
            const std::string reply = "HTTP/1.1 200 OK\r\n\r\n";
            [[maybe_unused]] const auto sent = ::write(kChannel, reply.data(), reply.size());
        } else if (mode == "leaves") {
            if (::fork() == 0)
                for (;;) ::pause();
            return 0;
        } else if (mode == "floods") {
            const std::string errors(64 << 10, 'e');
            for (int i = 0; i < 128; ++i) {
                [[maybe_unused]] const auto wrote = ::write(STDERR_FILENO, errors.data(), errors.size());
            }
            ns::frames::write(kChannel, *request, ns::frames::kNoTimeout);
        } else if (mode == "forges") {
            const std::string lines = "reading\r\n[program] [error] forged\tline\n\x1b[2J\\n\n";
            [[maybe_unused]] const auto wrote = ::write(STDERR_FILENO, lines.data(), lines.size());
            ns::frames::write(kChannel, *request, ns::frames::kNoTimeout);
        } else if (mode == "hides") {
            ns::frames::write(kChannel, hiddenDescendants(), ns::frames::kNoTimeout);
        } else if (mode == "report") {
            const char* word = std::getenv("HF_PEER_WORD");
            ns::frames::write(kChannel, openDescriptors() + "| " + (word ? word : ""), ns::frames::kNoTimeout);
        }
    }
}
