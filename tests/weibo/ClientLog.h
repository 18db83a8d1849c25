#pragma once

// Reading the stand-in's request log in the client tests: the requests to one path, as received.

#include "foundation/Crypto.h"
#include "foundation/Json.h"
#include "graphics/Image.h"
#include "support/StandIn.h"

#include <string>
#include <vector>

namespace weibotest {

struct LoggedRequest {
    std::string method;
    std::string rawPath;  // with the query, as sent
    std::string body;
    ns::Value headers;  // pairs in order

    std::string header(const std::string& name) const {
        for (const ns::Value& pair : headers.items())
            if (pair[std::size_t{0}].stringValue() == name) return pair[1].stringValue();
        return "";
    }
};

// Every logged request whose decoded path is `path`, oldest first.
inline std::vector<LoggedRequest> requestsTo(hftest::StandIn& standIn, const std::string& path,
                                             const std::string& service = "") {
    std::vector<LoggedRequest> found;
    const auto log = ns::parseJson(standIn.log(service));
    if (!log) return found;
    for (const ns::Value& entry : log->items()) {
        if (entry["path"].stringValue() != path) continue;
        found.push_back({entry["method"].stringValue(), entry["raw_path"].stringValue(),
                         ns::base64Decode(entry["body_base64"].stringValue()).value_or(""), entry["headers"]});
    }
    return found;
}

// A small JPEG picture.
inline std::string pictureBytes() {
    const std::vector<std::uint8_t> jpeg = gfx::Image::blank(8, 6)->jpegData(0.9);
    return std::string(jpeg.begin(), jpeg.end());
}

}  // namespace weibotest
