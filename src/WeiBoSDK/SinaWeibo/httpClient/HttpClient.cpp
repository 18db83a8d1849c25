#include "WeiBoSDK/SinaWeibo/httpClient/HttpClient.h"

std::shared_ptr<HttpResponse> HttpClient::executeMethod(const std::shared_ptr<HttpMethod>& method) {
    {
        std::lock_guard lock(mutex_);
        method_ = method;
    }
    return method ? method->execute() : nullptr;
}

std::shared_ptr<HttpMethod> HttpClient::method() const {
    std::lock_guard lock(mutex_);
    return method_;
}
