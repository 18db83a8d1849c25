/*
 * Holds one reply and answers header lookups by a linear search in which the first matching name
 * wins.
 */
#include "WeiBoSDK/SinaWeibo/httpClient/HttpResponse.h"

#include "foundation/Text.h"

#include <strings.h>

HttpResponse::HttpResponse(std::int32_t statusCode, HttpFields headerFields, std::string responseData)
    : statusCode_(statusCode), headerFields_(std::move(headerFields)), responseData_(std::move(responseData)) {
    // Checked once here; responseString_ stays unset for other bytes, while responseData_ keeps
    // them.
    if (ns::isValidUtf8(responseData_)) responseString_ = responseData_;
}

std::optional<std::string> HttpResponse::HTTPHeaderForKey(const std::string& key) const {
    for (const auto& [name, value] : headerFields_)
        if (::strcasecmp(name.c_str(), key.c_str()) == 0) return value;
    return std::nullopt;
}
