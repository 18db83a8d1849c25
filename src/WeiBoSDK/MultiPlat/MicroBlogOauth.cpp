/*
 * Produces OAuth 1.0 signatures by two routes. The getOauthUrl method lets the OAuth helpers build
 * and sign a whole query, supplying a nonce and a timestamp itself. The two generateSignature
 * methods expose the steps one by one and add no oauth_ fields, so their caller has to pass these
 * among the parameters.
 */
#include "WeiBoSDK/MultiPlat/MicroBlogOauth.h"

#include "foundation/Crypto.h"

MicroBlogOauth::MicroBlogOauth(std::string nonce, std::string timestamp)
    : nonce_(std::move(nonce)), timestamp_(std::move(timestamp)) {}

// value_or evaluates its argument first, so the helper's timestamp is computed even when a fixed
// one is returned.
std::string MicroBlogOauth::generateTimeStamp() const { return timestamp_.value_or(kit::oauth::timestamp()); }

std::string MicroBlogOauth::generateNonce() const {
    if (nonce_) return *nonce_;
    // Both bounds can be drawn: 123400 + 9876599 is 9999999, so the largest nonce is 9999998 and
    // each has six or seven digits.
    return std::to_string(ns::randomInteger(123400, 123400 + 9876599 - 1));
}

std::string MicroBlogOauth::normalizedRequestParameters(const kit::oauth::Parameters& parameters) {
    std::string text;
    // The separator depends on the text so far, so the first pair gets none: {b, "x y"}, {a, 1}
    // gives "b=x y&a=1".
    for (const auto& [name, value] : parameters) text += (text.empty() ? "" : "&") + name + "=" + value;
    return text;
}

std::string MicroBlogOauth::generateSignatureBaseWithUrl_httpMethod_parameters_normalizedUrl_normalizedRequestParameters(
    const std::string& url, const std::string& method, const kit::oauth::Parameters& parameters,
    std::string* normalizedUrl, std::string* normalizedRequestParameters) const {
    kit::oauth::Parameters all = kit::oauth::queryParameters(url);
    // A name found both in the address and in the parameters is passed on twice, not replaced.
    all.insert(all.end(), parameters.begin(), parameters.end());
    const std::string address = kit::oauth::baseStringUri(url);
    const std::string pairs = kit::oauth::normalizedParameters(all);
    if (normalizedUrl) *normalizedUrl = address;
    if (normalizedRequestParameters) *normalizedRequestParameters = pairs;
    return kit::oauth::signatureBase(method, address, pairs);
}

std::string MicroBlogOauth::
    generateSignatureWithUrl_customeSecret_tokenSecret_httpMethod_parameters_normalizedUrl_normalizedRequestParameters(
        const std::string& url, const std::string& consumerSecret, const std::string& tokenSecret,
        const std::string& method, const kit::oauth::Parameters& parameters, std::string* normalizedUrl,
        std::string* normalizedRequestParameters) const {
    // The result is plain Base64, which can hold "+", "/" and "=", so it must be percent-encoded
    // before it joins a query.
    return kit::HmacSha1SignatureProvider().sign(
        generateSignatureBaseWithUrl_httpMethod_parameters_normalizedUrl_normalizedRequestParameters(
            url, method, parameters, normalizedUrl, normalizedRequestParameters),
        kit::oauth::signingKey(consumerSecret, tokenSecret));
}

std::string MicroBlogOauth::
    getOauthUrl_httpMethod_consumerKey_consumerSecret_tokenKey_tokenSecret_verify_callbackUrl_parameters_queryString(
        const std::string& url, const std::string& method, const std::string& consumerKey,
        const std::string& consumerSecret, const std::string& tokenKey, const std::string& tokenSecret,
        const std::string& verify, const std::string& callbackUrl, const kit::oauth::Parameters& parameters,
        std::string* queryString) const {
    const kit::oauth::QueryCredentials credentials{consumerKey, consumerSecret, tokenKey, tokenSecret, verify, callbackUrl};
    // Without fixed values, each call takes a new nonce and the current timestamp, so equal input
    // gives a different signature.
    const std::string query =
        kit::oauth::signedQuery(url, method, credentials, parameters, generateNonce(), generateTimeStamp());
    if (queryString) *queryString = query;
    return kit::oauth::addressWithoutQuery(url);
}
