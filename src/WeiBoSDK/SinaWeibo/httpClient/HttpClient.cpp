/*
 * Records the given method, then executes it; null gives null.
 */
#include "WeiBoSDK/SinaWeibo/httpClient/HttpClient.h"

std::shared_ptr<HttpResponse> HttpClient::executeMethod(const std::shared_ptr<HttpMethod>& method) {
    method_.set(method);
    return method ? method->execute() : nullptr;
}
