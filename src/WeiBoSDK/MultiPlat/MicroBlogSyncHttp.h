#pragma once

#include "services/MultipartForm.h"

#include "foundation/UrlLoader.h"

#include <memory>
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

// Sends a built Sohu request on the calling thread, as every service call: its reply capped, within its deadline.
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

class MicroBlogConnection;

// Told on the main thread how an asynchronous Sohu request ended. A connection holds its delegate weakly: a
// delegate that has gone away is not told.
class MicroBlogAsyncHttpDelegate {
public:
    virtual ~MicroBlogAsyncHttpDelegate() = default;
    // The reply body whatever the status: "" when nothing came back, nothing when it is not UTF-8.
    virtual void connectionDidFinish(MicroBlogConnection& connection, const std::optional<std::string>& reply) = 0;
};

// One built request sent on a worker. It keeps itself alive until its delegate has been told.
class MicroBlogConnection : public std::enable_shared_from_this<MicroBlogConnection> {
public:
    static std::shared_ptr<MicroBlogConnection> start(ns::UrlRequest request,
                                                      std::weak_ptr<MicroBlogAsyncHttpDelegate> delegate);
    const ns::UrlRequest& request() const { return request_; }

private:
    MicroBlogConnection(ns::UrlRequest request, std::weak_ptr<MicroBlogAsyncHttpDelegate> delegate)
        : request_(std::move(request)), delegate_(std::move(delegate)) {}

    ns::UrlRequest request_;
    std::weak_ptr<MicroBlogAsyncHttpDelegate> delegate_;
};

// Starts a Sohu request of each form in the background; each gives its connection.
class MicroBlogAsyncHttp {
public:
    using Delegate = std::weak_ptr<MicroBlogAsyncHttpDelegate>;

    std::shared_ptr<MicroBlogConnection> httpGet_queryString_delegate(const std::string& url, const std::string& query,
                                                                      Delegate delegate) const;
    std::shared_ptr<MicroBlogConnection> httpPost_queryString_delegate(const std::string& url,
                                                                       const std::string& query,
                                                                       Delegate delegate) const;
    std::shared_ptr<MicroBlogConnection> httpPostWithFile_url_queryString_delegate(const kit::FormFile& file,
                                                                                   const std::string& url,
                                                                                   const std::string& query,
                                                                                   Delegate delegate) const;
    static std::shared_ptr<MicroBlogConnection> httpPostWithData_url_queryString_delegate(const std::string& bytes,
                                                                                          const std::string& url,
                                                                                          const std::string& query,
                                                                                          Delegate delegate);
    static std::shared_ptr<MicroBlogConnection> httpPostWithImageData_url_queryString_delegate(
        const std::string& bytes, const std::string& url, const std::string& query, Delegate delegate);
};
