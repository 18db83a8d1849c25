#pragma once

#include <stdexcept>

// Raised before anything is sent when a call lacks a text or an id it needs.
class InvalidParameterException : public std::invalid_argument {
public:
    InvalidParameterException() : std::invalid_argument("Status should not be nil. ") {}

    static constexpr const char* name = "Invalid Parameter Exception";
};
