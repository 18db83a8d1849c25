#pragma once

// The web addresses of statuses as a person copies them from the services' pages, for the tests and the tour of
// the repost by link.

#include <cstdint>
#include <string>
#include <string_view>

namespace statuslinks {

// The mid of a Sina status as its web address shows it: the id's decimal digits in groups of seven from the end,
// each written as four base-62 digits (the first group without leading zeros).
inline std::string sinaMid(std::uint64_t id) {
    static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string decimal = std::to_string(id), mid;
    while (!decimal.empty()) {
        const std::size_t cut = decimal.size() > 7 ? decimal.size() - 7 : 0;
        std::uint64_t group = std::stoull(decimal.substr(cut));
        decimal.erase(cut);
        std::string chunk;
        for (; group > 0; group /= 62) chunk.insert(chunk.begin(), digits[group % 62]);
        if (!decimal.empty()) chunk.insert(0, 4 - chunk.size(), '0');
        mid = chunk + mid;
    }
    return mid;
}

inline std::string sinaStatusLink(const std::string& uid, std::uint64_t id) {
    return "http://weibo.com/" + uid + "/" + sinaMid(id);
}

inline std::string tencentStatusLink(const std::string& id) { return "http://t.qq.com/p/t/" + id; }

}  // namespace statuslinks
