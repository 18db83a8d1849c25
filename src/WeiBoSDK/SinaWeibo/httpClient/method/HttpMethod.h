#pragma once

#include "WeiBoSDK/SinaWeibo/httpClient/method/BaseMethod.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/PartBase.h"

#include <cstdint>
#include <memory>
#include <string>

class HttpResponse;

// One request as a service client fills it: URL (a get carries its query already), headers,
// form, or multipart parts. Kind codes: 1 get, 2 put, 3 form post, 4 multipart post.
class HttpMethod {
public:
    enum Kind : std::int32_t { Get = 1, Put = 2, Post = 3, MultipartPost = 4 };

    HttpMethod();  // a plain get
    explicit HttpMethod(std::int32_t kind);

    void setHeaderFieldsWithDictionary(const HttpFields& fields) { headerFields = fields; }
    void setBodyWithDictionary(const HttpFields& fields) { body = fields; }
    void setUrl(std::string newUrl) { url = std::move(newUrl); }
    // Ignored unless this is a multipart post.
    void addPart(std::shared_ptr<PartBase> part);
    // Sends the request; nothing (no response) for a kind without a builder.
    std::shared_ptr<HttpResponse> execute();

    std::unique_ptr<BaseMethod> delegate;
    HttpFields headerFields;
    HttpFields body;
    std::string url;
};
