#include "WeiBoSDK/MultiPlat/MicroBlogOauth.h"

#include "foundation/Crypto.h"

MicroBlogOauth::MicroBlogOauth(std::string nonce, std::string timestamp)
    : nonce_(std::move(nonce)), timestamp_(std::move(timestamp)) {}

std::string MicroBlogOauth::generateTimeStamp() const { return timestamp_.value_or(kit::oauth::timestamp()); }

std::string MicroBlogOauth::generateNonce() const {
    if (nonce_) return *nonce_;
    return std::to_string(ns::randomInteger(123400, 123400 + 9876599 - 1));
}

std::string MicroBlogOauth::
    getOauthUrl_httpMethod_consumerKey_consumerSecret_tokenKey_tokenSecret_verify_callbackUrl_parameters_queryString(
        const std::string& url, const std::string& method, const std::string& consumerKey,
        const std::string& consumerSecret, const std::string& tokenKey, const std::string& tokenSecret,
        const std::string& verify, const std::string& callbackUrl, const kit::oauth::Parameters& parameters,
        std::string* queryString) const {
    const kit::oauth::QueryCredentials credentials{consumerKey, consumerSecret, tokenKey, tokenSecret, verify, callbackUrl};
    const std::string query =
        kit::oauth::signedQuery(url, method, credentials, parameters, generateNonce(), generateTimeStamp());
    if (queryString) *queryString = query;
    return kit::oauth::addressWithoutQuery(url);
}
