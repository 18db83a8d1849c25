#pragma once

#include <stdexcept>

// Raised before anything is sent when a call lacks a value it needs: an id, a picture, the access token.
class InvalidParameterException : public std::invalid_argument {
public:
    InvalidParameterException() : std::invalid_argument("Status should not be nil. ") {}

    static constexpr const char* name = "Invalid Parameter Exception";
};

inline void requireParameter(bool present) {
    if (!present) throw InvalidParameterException();
}
