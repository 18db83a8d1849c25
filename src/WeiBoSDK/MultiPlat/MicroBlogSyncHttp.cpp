#include "WeiBoSDK/MultiPlat/MicroBlogSyncHttp.h"

#include "foundation/Text.h"
#include "services/OAuthConsumer.h"

namespace {

// Only a web address is ever requested; anything else is left empty and fails to send.
std::string webAddress(const std::string& text) { return ns::smartURLForString(text).value_or(""); }

}  // namespace

ns::UrlRequest MicroBlogMutableURLRequest::requestGet_queryString(const std::string& url, const std::string& query) {
    ns::UrlRequest request;
    request.url = webAddress(query.empty() ? url : url + "?" + query);
    request.timeoutSeconds = kTimeoutSeconds;
    return request;
}

ns::UrlRequest MicroBlogMutableURLRequest::requestPost_queryString(const std::string& url, const std::string& query) {
    ns::UrlRequest request;
    request.url = webAddress(url);
    request.method = "POST";
    request.addHeader("Content-Type", "application/x-www-form-urlencoded");
    request.body = query;
    request.timeoutSeconds = kTimeoutSeconds;
    return request;
}

ns::UrlRequest MicroBlogMutableURLRequest::requestPostWithFile_url_queryString(const kit::FormFile& file,
                                                                               const std::string& url,
                                                                               const std::string& query) {
    ns::UrlRequest request;
    request.url = webAddress(url);
    request.method = "POST";
    kit::MultipartForm form = kit::fileForm(kit::oauth::formPairs(query), file);
    request.addHeader("Content-Type", form.contentType);
    request.body = std::move(form.body);
    request.timeoutSeconds = kTimeoutSeconds;
    return request;
}

std::optional<std::string> MicroBlogSyncHttp::getResponseWithRequest(const ns::UrlRequest& request) const {
    return ns::validUtf8(ns::UrlLoader::send(request).body);
}

std::optional<std::string> MicroBlogSyncHttp::httpGet_queryString(const std::string& url,
                                                                  const std::string& query) const {
    return getResponseWithRequest(MicroBlogMutableURLRequest::requestGet_queryString(url, query));
}

std::optional<std::string> MicroBlogSyncHttp::httpPost_queryString(const std::string& url,
                                                                   const std::string& query) const {
    return getResponseWithRequest(MicroBlogMutableURLRequest::requestPost_queryString(url, query));
}

std::optional<std::string> MicroBlogSyncHttp::httpPostWithFile_url_queryString(const kit::FormFile& file,
                                                                               const std::string& url,
                                                                               const std::string& query) const {
    return getResponseWithRequest(MicroBlogMutableURLRequest::requestPostWithFile_url_queryString(file, url, query));
}
