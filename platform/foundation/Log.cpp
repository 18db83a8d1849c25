#include "foundation/Log.h"

#include "foundation/Text.h"
#include "foundation/Value.h"

#include <spdlog/details/os.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ns::log {
namespace {

spdlog::level::level_enum levelNamed(std::string_view name) {
    if (name == "debug") return spdlog::level::debug;
    if (name == "info") return spdlog::level::info;
    if (name == "error") return spdlog::level::err;
    if (name == "off") return spdlog::level::off;
    return spdlog::level::warn;
}

// spdlog's usual line, with the application's name in place of the logger's.
std::string pattern(std::string_view name) {
    return name.empty() ? "[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v"
                        : fmt::format("[%Y-%m-%d %H:%M:%S.%e] [{}] [%^%l%$] %v", name);
}

// Standard error as the log writes to it: without ever waiting for whoever reads it, as a pipe or terminal nobody
// reads would otherwise hold every thread that logs, for ever. A file is written as it is (it never waits for a
// reader), a socket without waiting, a pipe or terminal through an open file of its own made non-blocking, so that
// the one this process shares with others stays as it is. Standard error may be pointed elsewhere at any time, so
// each line looks where it points.
class StandardError {
public:
    ~StandardError() { forgetOwn(); }

    // Looks where standard error points now; true for a terminal that shows colours.
    bool look() {
        struct stat now {};
        if (::fstat(STDERR_FILENO, &now) != 0) {
            how_ = How::nowhere;
            return false;
        }
        if (S_ISSOCK(now.st_mode)) {
            how_ = How::socket;
        } else if (!S_ISFIFO(now.st_mode) && !S_ISCHR(now.st_mode)) {
            how_ = How::file;
        } else {
            if (now.st_dev != own_.st_dev || now.st_ino != own_.st_ino || now.st_rdev != own_.st_rdev || ownFd_ < 0) {
                forgetOwn();
                ownFd_ = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
                own_ = now;
            }
            how_ = ownFd_ >= 0 ? How::own : How::whenRoom;
        }
        return S_ISCHR(now.st_mode) && spdlog::details::os::in_terminal(stderr) &&
               spdlog::details::os::is_color_terminal();
    }

    // Writes as much of the bytes as goes without waiting, where look() found standard error; how much went.
    std::size_t write(std::string_view bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = writeSome(bytes.data() + done, bytes.size() - done);
            if (wrote > 0)
                done += static_cast<std::size_t>(wrote);
            else if (wrote == 0 || errno != EINTR)
                break;
        }
        return done;
    }

private:
    // How standard error is written: not at all, as a file, as a socket, through the open file of its own, or, where
    // there is none (no /proc), as a pipe or terminal only while it says it has room.
    enum class How { nowhere, file, socket, own, whenRoom };

    ssize_t writeSome(const char* data, std::size_t size) const {
        switch (how_) {
            case How::nowhere: return 0;
            case How::file: return ::write(STDERR_FILENO, data, size);
            case How::socket: return ::send(STDERR_FILENO, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
            case How::own: return ::write(ownFd_, data, size);
            case How::whenRoom: {
                pollfd room{STDERR_FILENO, POLLOUT, 0};
                return ::poll(&room, 1, 0) == 1 && (room.revents & POLLOUT) ? ::write(STDERR_FILENO, data, size) : 0;
            }
        }
        return 0;
    }
    void forgetOwn() {
        if (ownFd_ >= 0) ::close(ownFd_);
        ownFd_ = -1;
    }

    How how_ = How::nowhere;
    struct stat own_ {};
    int ownFd_ = -1;
};

// The log's lines on standard error, coloured as spdlog colours them on a terminal. A line that does not go whole is
// dropped, and the next that goes says how many were.
class StandardErrorSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        spdlog::memory_buf_t formatted;
        formatter_->format(message, formatted);
        const std::string_view line(formatted.data(), formatted.size());
        const bool coloured = error_.look() && message.color_range_end > message.color_range_start;
        if (dropped_ > 0) {
            if (!put(fmt::format("{}[lines of the log dropped here, as standard error took no more: {}]\n",
                                 cut_ ? "\n" : "", dropped_))) {
                ++dropped_;
                return;
            }
            dropped_ = 0;
        }
        const std::size_t start = message.color_range_start, end = message.color_range_end;
        if (!put(coloured ? fmt::format("{}{}{}\033[m{}", line.substr(0, start), colour(message.level),
                                        line.substr(start, end - start), line.substr(end))
                          : std::string(line)))
            ++dropped_;
    }
    void flush_() override {}

private:
    static std::string_view colour(spdlog::level::level_enum level) {
        switch (level) {
            case spdlog::level::debug: return "\033[36m";
            case spdlog::level::info: return "\033[32m";
            case spdlog::level::warn: return "\033[33m\033[1m";
            default: return "\033[31m\033[1m";
        }
    }
    // Whether the bytes went whole; a line cut short is ended by the note of what was dropped.
    bool put(std::string_view bytes) {
        const std::size_t wrote = error_.write(bytes);
        if (wrote > 0) cut_ = wrote < bytes.size();
        return wrote == bytes.size();
    }

    StandardError error_;
    std::size_t dropped_ = 0;
    bool cut_ = false;
};

spdlog::logger& logger() {
    // Never destroyed: detached workers may still log while the process exits.
    static spdlog::logger* const instance = [] {
        auto* made = new spdlog::logger("", std::make_shared<StandardErrorSink>());
        made->set_level(spdlog::level::warn);
        made->set_pattern(pattern(""));
        return made;
    }();
    return *instance;
}

spdlog::level::level_enum toSpd(Level level) {
    switch (level) {
        case Level::debug: return spdlog::level::debug;
        case Level::info: return spdlog::level::info;
        case Level::warn: return spdlog::level::warn;
        case Level::error: return spdlog::level::err;
    }
    return spdlog::level::err;
}

}  // namespace

void setUp(std::string_view name, std::string_view level) {
    logger().set_level(levelNamed(level));
    logger().set_pattern(pattern(name));
}

bool enabled(Level level) { return logger().should_log(toSpd(level)); }

void write(Level level, std::string_view message) { logger().log(toSpd(level), "{}", message); }

bool isSensitiveKey(std::string_view key) {
    const std::string lower = lowercaseAscii(key);
    for (const char* word : {"password", "passwd", "token", "secret", "verifier", "signature", "authorization", "cookie"})
        if (lower.find(word) != std::string::npos) return true;
    for (const char* word : {"pwd", "lat", "long", "lon", "latitude", "longitude"})
        if (lower == word) return true;
    return false;
}

std::string redactValue(std::string_view key, std::string_view value) {
    return isSensitiveKey(key) ? std::string("***") : std::string(value);
}

std::string redactUrl(std::string_view url) {
    const auto query = url.find('?');
    if (query == std::string_view::npos) return std::string(url);
    const auto fragment = url.find('#', query);
    std::string out(url.substr(0, query + 1));
    out += "***";
    if (fragment != std::string_view::npos) out += url.substr(fragment);
    return out;
}

std::string redactForm(std::string_view form) {
    std::string out;
    while (true) {
        const auto amp = form.find('&');
        const std::string_view pair = form.substr(0, amp);
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos && isSensitiveKey(pair.substr(0, eq))) {
            out += pair.substr(0, eq + 1);
            out += "***";
        } else {
            out += pair;
        }
        if (amp == std::string_view::npos) break;
        out += '&';
        form.remove_prefix(amp + 1);
    }
    return out;
}

Value redact(const Value& value) {
    if (value.isDictionary()) {
        Value::Members members;
        for (const auto& [key, member] : value.members())
            members.emplace_back(key, isSensitiveKey(key) ? Value("***") : redact(member));
        return Value::dictionary(std::move(members));
    }
    if (value.isArray()) {
        Value::Array items;
        for (const auto& item : value.items()) items.push_back(redact(item));
        return Value::array(std::move(items));
    }
    return value;
}

}  // namespace ns::log
