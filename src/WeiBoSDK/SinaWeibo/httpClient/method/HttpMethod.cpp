/*
 * Maps a kind code to one builder at construction and hands that builder the collected headers and
 * form only at send time, so they may be set in any order.
 */
#include "WeiBoSDK/SinaWeibo/httpClient/method/HttpMethod.h"

#include "WeiBoSDK/SinaWeibo/httpClient/method/MultipartPostMethod.h"

HttpMethod::HttpMethod() : HttpMethod(Get) {}

HttpMethod::HttpMethod(std::int32_t kind) {
    switch (kind) {
    case Get: delegate = std::make_unique<GetMethod>(); break;
    case Put: delegate = std::make_unique<PutMethod>(); break;
    case Post: delegate = std::make_unique<PostMethod>(); break;
    case MultipartPost: delegate = std::make_unique<MultipartPostMethod>(); break;
    default: break;  // no builder: nothing is sent
    }
}

void HttpMethod::addPart(std::shared_ptr<PartBase> part) {
    if (auto* multipart = dynamic_cast<MultipartPostMethod*>(delegate.get())) multipart->addPart(std::move(part));
}

std::shared_ptr<HttpResponse> HttpMethod::execute() {
    if (!delegate) return nullptr;
    // Copied on each send, so changes made between two calls reach the second one.
    delegate->headers = headerFields;
    delegate->bodies = body;
    return delegate->executeSynchronouslyAtURL(url);
}
