#pragma once

#include "WeiBoSDK/SinaWeibo/exception/ServerSideError.h"

#include <stdexcept>

// Raised by the version-1 Sina client when a call failed; callers read `error`.
class ServerSideException : public std::runtime_error {
public:
    explicit ServerSideException(ServerSideError error) : std::runtime_error("Error"), error(std::move(error)) {}

    static constexpr const char* name = "Error";
    ServerSideError error;
};
