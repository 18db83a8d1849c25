#pragma once

#include "WeiBoSDK/SinaWeibo/httpClient/HttpResponse.h"
#include "WeiBoSDK/SinaWeibo/httpClient/method/HttpMethod.h"

#include "foundation/Guarded.h"

#include <memory>

// Sends the requests of one service client on the calling thread. Several workers may
// share one client: each call sends the method handed to it.
class HttpClient {
public:
    std::shared_ptr<HttpResponse> executeMethod(const std::shared_ptr<HttpMethod>& method);
    std::shared_ptr<HttpMethod> method() const { return method_.get(); }

private:
    ns::Guarded<std::shared_ptr<HttpMethod>> method_;  // the last one sent
};
