#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace ns {
class Value;
}

namespace ns::log {

enum class Level { debug, info, warn, error };

// Names the lines and sets the level ("debug", "info", "warn", "error" or "off"; anything else: "warn").
// Until then lines are unnamed and only warnings and errors are written. ns::configure() calls it.
void setUp(std::string_view name, std::string_view level);
bool enabled(Level level);
void write(Level level, std::string_view message);

template <class... Args>
void debug(fmt::format_string<Args...> format, Args&&... args) {
    if (enabled(Level::debug)) write(Level::debug, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
    if (enabled(Level::info)) write(Level::info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
    if (enabled(Level::warn)) write(Level::warn, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
    if (enabled(Level::error)) write(Level::error, fmt::format(format, std::forward<Args>(args)...));
}

// Redaction for debug lines: secrets and positions never reach the log.
// Keys holding passwords, tokens, secrets, verifiers, signatures, cookies or positions (lat, long, …).
bool isSensitiveKey(std::string_view key);
// "***" for a sensitive key's value, else the value.
std::string redactValue(std::string_view key, std::string_view value);
// The query of an address is replaced: "http://h/p?a=1#f" → "http://h/p?***#f".
std::string redactUrl(std::string_view url);
// A form or query text "a=1&password=x" → "a=1&password=***".
std::string redactForm(std::string_view form);
// A copy with every sensitive key's value, at any depth, replaced by "***".
Value redact(const Value& value);

}  // namespace ns::log
