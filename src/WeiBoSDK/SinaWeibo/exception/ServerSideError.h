#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One failed call of a Sina service: the service's "request", "error_code" and "error".
class ServerSideError {
public:
    // No reply came (no network, refused, timed out).
    static constexpr std::int32_t kNetErrorCode = -999;
    // A reply came but it is not what the service sends (an HTML page, a cut-off reply,
    // garbage): a failure of its own kind rather than an empty success.
    static constexpr std::int32_t kBadReplyCode = -998;

    static ServerSideError netError() { return {"", kNetErrorCode, "net error"}; }
    static ServerSideError badReply() { return {"", kBadReplyCode, "bad reply"}; }

    std::optional<std::string> request;
    std::int32_t error_code = 0;
    std::optional<std::string> error;
};
