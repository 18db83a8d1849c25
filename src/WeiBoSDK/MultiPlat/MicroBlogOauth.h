#pragma once

#include "services/OAuthConsumer.h"

#include <optional>
#include <string>

// Signs a Sohu request in its query (OAuth 1.0, HMAC-SHA1) with a numeric nonce.
class MicroBlogOauth {
public:
    MicroBlogOauth() = default;
    // A given nonce and timestamp, for a reproducible signature.
    MicroBlogOauth(std::string nonce, std::string timestamp);

    // The normalized address; `queryString` receives the signed query, which ends with
    // "oauth_signature". Empty token, verifier or callback are left out.
    std::string getOauthUrl_httpMethod_consumerKey_consumerSecret_tokenKey_tokenSecret_verify_callbackUrl_parameters_queryString(
        const std::string& url, const std::string& method, const std::string& consumerKey,
        const std::string& consumerSecret, const std::string& tokenKey, const std::string& tokenSecret,
        const std::string& verify, const std::string& callbackUrl, const kit::oauth::Parameters& parameters,
        std::string* queryString) const;

    // Each name, "=" and its value, in the given order, nothing encoded.
    static std::string normalizedRequestParameters(const kit::oauth::Parameters& parameters);
    // The text a signature covers: the method, the normalized address and the normalized parameters (the address's
    // own query pairs with these, sorted, values encoded), which the two out-arguments receive when given.
    std::string generateSignatureBaseWithUrl_httpMethod_parameters_normalizedUrl_normalizedRequestParameters(
        const std::string& url, const std::string& method, const kit::oauth::Parameters& parameters,
        std::string* normalizedUrl, std::string* normalizedRequestParameters) const;
    // The Base64 HMAC-SHA1 signature of that text with the two secrets (an empty token secret: none).
    std::string generateSignatureWithUrl_customeSecret_tokenSecret_httpMethod_parameters_normalizedUrl_normalizedRequestParameters(
        const std::string& url, const std::string& consumerSecret, const std::string& tokenSecret,
        const std::string& method, const kit::oauth::Parameters& parameters, std::string* normalizedUrl,
        std::string* normalizedRequestParameters) const;

    std::string generateTimeStamp() const;
    // At least 123400 and below 123400 + 9876599, from the platform's random bytes.
    std::string generateNonce() const;

private:
    std::optional<std::string> nonce_;
    std::optional<std::string> timestamp_;
};
