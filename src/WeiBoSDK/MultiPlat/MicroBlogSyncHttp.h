#pragma once

#include "services/MultipartForm.h"

#include "foundation/UrlLoader.h"

#include <optional>
#include <string>

// Builds the requests of the Sohu service: all with a 20 s time-out.
class MicroBlogMutableURLRequest {
public:
    static constexpr double kTimeoutSeconds = 20.0;

    // The address, then "?" and the query when there is one.
    static ns::UrlRequest requestGet_queryString(const std::string& url, const std::string& query);
    // The query as a form body.
    static ns::UrlRequest requestPost_queryString(const std::string& url, const std::string& query);
    // The query's fields (decoded once) and the file as a multipart body.
    static ns::UrlRequest requestPostWithFile_url_queryString(const kit::FormFile& file, const std::string& url,
                                                              const std::string& query);
    // No body: the signed query goes in an "Authorization" header, "OAuth " and its pairs separated by commas.
    static ns::UrlRequest phoenixRequestPost_queryString(const std::string& url, const std::string& query);
    // The query's fields (decoded once) and the bytes as the part "data": a JPEG named header.jpg, or plain data.
    static ns::UrlRequest requestPostWithImageData_url_queryString(const std::string& bytes, const std::string& url,
                                                                   const std::string& query);
    static ns::UrlRequest requestPostWithData_url_queryString(const std::string& bytes, const std::string& url,
                                                              const std::string& query);
};

// Sends a built Sohu request on the calling thread.
class MicroBlogSyncHttp {
public:
    // The reply body whatever the status: "" when nothing came back, nothing when it is not UTF-8.
    std::optional<std::string> getResponseWithRequest(const ns::UrlRequest& request) const;
    std::optional<std::string> httpGet_queryString(const std::string& url, const std::string& query) const;
    std::optional<std::string> httpPost_queryString(const std::string& url, const std::string& query) const;
    std::optional<std::string> phoenixHttpPost_queryString(const std::string& url, const std::string& query) const;
    std::optional<std::string> httpPostWithFile_url_queryString(const kit::FormFile& file, const std::string& url,
                                                                const std::string& query) const;
};
