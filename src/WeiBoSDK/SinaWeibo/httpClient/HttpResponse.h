#pragma once

#include "WeiBoSDK/SinaWeibo/httpClient/method/HttpFields.h"

#include <cstdint>
#include <optional>
#include <string>

// The reply to one request. A failed exchange has status 0, no headers and no data.
class HttpResponse {
public:
    HttpResponse(std::int32_t statusCode, HttpFields headerFields, std::string responseData);

    const std::string& responseData() const { return responseData_; }
    // The data as UTF-8 text: "" for no data, nothing when the bytes are not valid UTF-8.
    const std::optional<std::string>& responseString() const { return responseString_; }
    // A reply header by name, compared without regard to case.
    std::optional<std::string> HTTPHeaderForKey(const std::string& key) const;
    std::int32_t statusCode() const { return statusCode_; }
    const HttpFields& headerFields() const { return headerFields_; }

private:
    std::int32_t statusCode_;
    HttpFields headerFields_;
    std::string responseData_;
    std::optional<std::string> responseString_;
};
