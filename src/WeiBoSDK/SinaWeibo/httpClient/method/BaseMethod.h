#pragma once

#include "WeiBoSDK/SinaWeibo/httpClient/method/HttpFields.h"

#include <memory>
#include <string>

class HttpResponse;

// A request ready to go out: what a builder makes of the URL, headers and form.
struct PreparedRequest {
    std::string method;
    std::string url;
    HttpFields headers;  // sent in this order, after "Content-Type"
    std::string body;
};

// Builds and sends one kind of request. `headers` and `bodies` are handed over by the
// HttpMethod just before sending.
class BaseMethod {
public:
    virtual ~BaseMethod() = default;

    // Builds the request for `url` without sending it.
    virtual PreparedRequest prepareRequestWithURL(const std::string& url) const = 0;
    // Sends the request on the calling thread; a failed exchange gives status 0 and no data.
    std::shared_ptr<HttpResponse> executeSynchronouslyAtURL(const std::string& url) const;

    HttpFields headers;
    HttpFields bodies;

protected:
    // A form request: "Content-Type" first, then the given headers, then the escaped form
    // as the body when `dataInBody` is set (a get drops it).
    PreparedRequest prepareMethod(const std::string& url, const char* methodName, bool dataInBody,
                                  const std::string& contentType) const;
};

class GetMethod : public BaseMethod {
public:
    PreparedRequest prepareRequestWithURL(const std::string& url) const override;
};

class PostMethod : public BaseMethod {
public:
    PreparedRequest prepareRequestWithURL(const std::string& url) const override;
};

class PutMethod : public BaseMethod {
public:
    PreparedRequest prepareRequestWithURL(const std::string& url) const override;

    std::string uploadData;
};
