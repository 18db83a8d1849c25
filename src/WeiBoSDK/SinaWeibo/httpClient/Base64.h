#pragma once

#include <optional>
#include <string>

// Base64 (RFC 4648, standard alphabet, "=" fill, no line breaks) for the Basic header.
class Base64 {
public:
    static std::string encode(const std::string& bytes);
    // Nothing when the text's length is not a multiple of 4 or it holds other characters.
    static std::optional<std::string> decode(const std::string& text);
};
