#pragma once

#include "WeiBoSDK/MultiPlat/MicroBlogSyncHttp.h"

#include "services/OAuthConsumer.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The six credentials of a signed Sohu request.
class MicroBlogOauthKey {
public:
    std::string consumerKey;
    std::string consumerSecret;
    std::string tokenKey;
    std::string tokenSecret;
    std::string verify;
    std::string callbackUrl;

    // One line naming the six fields; only the consumer key and the callback address are shown, every credential
    // of the account (token, secrets, verifier) is masked.
    std::string description() const;
};

// Signs and sends a Sohu request in one call.
class MicroBlogRequest {
public:
    // Field name and file path of an upload.
    using Files = std::vector<std::pair<std::string, std::string>>;

    // The reply text: a get for "GET", else a post of the signed query, as a multipart upload when a file is given
    // (the first one: a request carries one). Nothing, and nothing sent, for an empty address or method or a file
    // that cannot be read.
    static std::optional<std::string> syncRequestWithUrl_httpMethod_oauthKey_parameters_files(
        const std::string& url, const std::string& method, const MicroBlogOauthKey& key,
        const kit::oauth::Parameters& parameters, const Files& files);
    // The same request started in the background, its delegate told on the main thread; null when nothing is sent.
    static std::shared_ptr<MicroBlogConnection> asyncRequestWithUrl_httpMethod_oauthKey_parameters_files_delegate(
        const std::string& url, const std::string& method, const MicroBlogOauthKey& key,
        const kit::oauth::Parameters& parameters, const Files& files,
        std::weak_ptr<MicroBlogAsyncHttpDelegate> delegate);
};
