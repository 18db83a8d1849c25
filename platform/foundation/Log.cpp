#include "foundation/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>

namespace ns::log {
namespace {

spdlog::level::level_enum levelFromEnvironment() {
    const char* text = std::getenv("HFPILOT_LOG");
    if (!text) return spdlog::level::warn;
    const std::string_view value(text);
    if (value == "debug") return spdlog::level::debug;
    if (value == "info") return spdlog::level::info;
    if (value == "error") return spdlog::level::err;
    if (value == "off") return spdlog::level::off;
    return spdlog::level::warn;
}

spdlog::logger& logger() {
    static const std::shared_ptr<spdlog::logger> instance = [] {
        auto made = std::make_shared<spdlog::logger>("hfpilot", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        made->set_level(levelFromEnvironment());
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

bool enabled(Level level) { return logger().should_log(toSpd(level)); }

void write(Level level, std::string_view message) { logger().log(toSpd(level), "{}", message); }

}  // namespace ns::log
