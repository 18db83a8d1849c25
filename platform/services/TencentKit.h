#pragma once

#include "services/OAuthConsumer.h"

#include <string>
#include <utility>
#include <vector>

// The Tencent microblog kit: OAuth 1.0a requests signed in the query (GET), the form (POST)
// or the text fields of a multipart upload, sent synchronously; and the token legs on the
// service's token host with the kit's callback address.
namespace kit {

class TencentKit {
public:
    // The token legs go to `tokenHost` ("http://host:port").
    explicit TencentKit(std::string tokenHost) : tokenHost_(std::move(tokenHost)) {}

    // The reply body, or "" when the exchange failed or the body is not UTF-8. Files are
    // field name and file path; a file that cannot be read gives "".
    static std::string syncRequest(const std::string& url, const std::string& method,
                                   const oauth::QueryCredentials& key, const oauth::Parameters& parameters,
                                   const oauth::Parameters& files = {});
    // The reply of the request-token leg ("oauth_token=…&oauth_token_secret=…"), or "".
    std::string requestToken(const oauth::QueryCredentials& key) const;
    // The reply of the access-token leg for an authorized request token and its verifier, or "".
    std::string accessToken(const oauth::QueryCredentials& key) const;
    // Where the authorization page sends the browser back; the authorization screen watches for it.
    std::string callbackUrl() const;
    // The authorization page of a request token.
    std::string authorizeUrl(const std::string& requestToken) const;

private:
    std::string tokenHost_;
};

}  // namespace kit
