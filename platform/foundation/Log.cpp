#include "foundation/Log.h"

#include "foundation/Text.h"
#include "foundation/Value.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <memory>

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

spdlog::logger& logger() {
    // Never destroyed: detached workers may still log while the process exits.
    static spdlog::logger* const instance = [] {
        auto* made = new spdlog::logger("", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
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
