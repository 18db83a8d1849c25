/*
 * Turns a method object into a request and sends it. executeSynchronouslyAtURL asks the subclass
 * for a prepared request, copies it into the loader's form, and wraps the loader's answer in an
 * HttpResponse. Get and post share prepareMethod and differ in the verb and in whether the form
 * becomes the body.
 */
#include "WeiBoSDK/SinaWeibo/httpClient/method/BaseMethod.h"

#include "WeiBoSDK/SinaWeibo/httpClient/HttpResponse.h"

#include "foundation/Text.h"
#include "foundation/UrlLoader.h"
#include "services/DownloadLimits.h"

std::shared_ptr<HttpResponse> BaseMethod::executeSynchronouslyAtURL(const std::string& url) const {
    const PreparedRequest prepared = prepareRequestWithURL(url);
    ns::UrlRequest request;
    request.url = prepared.url;
    request.method = prepared.method;
    for (const auto& [name, value] : prepared.headers) request.addHeader(name, value);
    request.body = prepared.body;
    const ns::UrlResponse reply = kit::sendServiceRequest(std::move(request));
    HttpFields headers;
    for (const auto& [name, value] : reply.headers) headers.set(name, value);
    return std::make_shared<HttpResponse>(reply.status, std::move(headers), reply.body);
}

PreparedRequest BaseMethod::prepareMethod(const std::string& url, const char* methodName, bool dataInBody,
                                          const std::string& contentType) const {
    PreparedRequest request{methodName, url, {}, {}};
    // Set before the caller's headers so that the content type leads the list.
    request.headers.set("Content-Type", contentType);
    for (const auto& [name, value] : headers) request.headers.set(name, value);
    // The strict flavour also escapes punctuation, so "1.5" is sent as "1%2E5".
    if (dataInBody) request.body = ns::formEncode({bodies.begin(), bodies.end()}, ns::EscapeFlavour::LettersAndDigits);
    return request;
}

PreparedRequest GetMethod::prepareRequestWithURL(const std::string& url) const {
    return prepareMethod(url, "GET", false, "application/x-www-form-urlencoded");
}

PreparedRequest PostMethod::prepareRequestWithURL(const std::string& url) const {
    return prepareMethod(url, "POST", true, "application/x-www-form-urlencoded");
}

// The body is uploadData as it stands, without form encoding.
PreparedRequest PutMethod::prepareRequestWithURL(const std::string& url) const {
    return PreparedRequest{"PUT", url, {}, uploadData};
}
