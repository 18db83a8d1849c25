#pragma once

#include "WeiBoSDK/SinaWeibo/exception/ServerSideError.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// Raised by the Sina clients when a call failed; callers read `error` (the service's code and text, or -999 when
// no reply came) and turn the codes they know into messages of their own.
class ServerSideException : public std::runtime_error {
public:
    explicit ServerSideException(ServerSideError error) : std::runtime_error("Error"), error(std::move(error)) {}

    static constexpr const char* name = "Error";
    ServerSideError error;
};

// A call's result when there is one; else the exception that carries why there is none.
template <typename T>
T resultOrRaise(std::optional<T> result, const ServerSideError& error) {
    if (!result) throw ServerSideException(error);
    return std::move(*result);
}
template <typename T>
std::shared_ptr<T> resultOrRaise(std::shared_ptr<T> result, const ServerSideError& error) {
    if (!result) throw ServerSideException(error);
    return result;
}

// What a Sina parser makes of a reply, or the exception that carries the parser's error.
template <typename Result>
auto parseOrRaise(Result (*parse)(const std::optional<std::string>&, ServerSideError*),
                  const std::optional<std::string>& reply) {
    ServerSideError error;
    return resultOrRaise(parse(reply, &error), error);
}
