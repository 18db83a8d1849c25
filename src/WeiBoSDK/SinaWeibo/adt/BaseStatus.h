#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The common head of posts and comments. A text that the reply did not carry stays
// empty (std::nullopt), so screens can tell "absent" from "present but empty".
class BaseStatus {
public:
    virtual ~BaseStatus() = default;

    std::uint64_t aid = 0;
    std::optional<std::string> created_at;  // as the service sent it
    std::optional<std::string> text;
};
