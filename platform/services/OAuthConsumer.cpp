/*
 * Signs requests with OAuth 1.0 and HMAC-SHA1. To sign in the query, the address's own pairs, the
 * caller's parameters and the protocol entries are merged, encoded and sorted into one string;
 * that string enters the signature base and is also returned with the signature appended. The
 * address enters the base in a normalized form. The helpers keep no state, and the nonce and
 * timestamp are passed in, so equal input gives an equal signature.
 */
#include "services/OAuthConsumer.h"

#include "foundation/Clock.h"
#include "foundation/Crypto.h"
#include "foundation/Text.h"
#include "foundation/Url.h"

#include <algorithm>

namespace kit {

// Other names in the reply are ignored, a repeated name keeps its last value, and the verifier
// stays empty.
OAuthToken OAuthToken::fromResponseBody(const std::string& body) {
    OAuthToken token;
    for (const auto& [name, value] : ns::parseQueryString(body)) {
        if (name == "oauth_token") token.key = value;
        if (name == "oauth_token_secret") token.secret = value;
    }
    return token;
}

std::string OAuthParameter::encodedPair() const { return oauth::encode(name) + "=" + oauth::encode(value); }

std::string HmacSha1SignatureProvider::sign(const std::string& text, const std::string& key) const {
    return ns::base64Encode(ns::hmacSha1(key, text));
}

namespace oauth {

std::string encode(const std::string& text) { return ns::percentEscape(text, ns::EscapeFlavour::Unreserved); }

// The pairs arrive already encoded and are encoded again as a whole: "status=a%20b" enters the
// base as "status%3Da%2520b".
std::string signatureBase(const std::string& method, const std::string& url, const std::string& joinedPairs) {
    return method + "&" + encode(url) + "&" + encode(joinedPairs);
}

// Encoding turns an "&" inside a secret into "%26", so the joining one is the only "&" in the key.
std::string signingKey(const std::string& consumerSecret, const std::string& tokenSecret) {
    return encode(consumerSecret) + "&" + encode(tokenSecret);
}

std::string timestamp() {
    return std::to_string(ns::Clock::nowWholeSeconds());
}

std::string addressWithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

std::string baseStringUri(const std::string& url) {
    const auto parts = ns::parseUrl(url);
    // An address that cannot be parsed is used as written, less its query and fragment.
    if (!parts) return addressWithoutQuery(url);
    const bool defaultPort =
        (parts->scheme == "http" && parts->port == 80) || (parts->scheme == "https" && parts->port == 443);
    return parts->scheme + "://" + parts->host + (defaultPort ? "" : ":" + std::to_string(parts->port)) + parts->path;
}

Parameters formPairs(const std::string& text) {
    // The "+" must become a blank before percent-decoding; the other way round, a "%2B" would turn
    // into a blank too. So "+x%2B" gives " x+". Text that cannot be decoded is kept, with its "+"
    // already replaced.
    auto decode = [](std::string piece) {
        std::replace(piece.begin(), piece.end(), '+', ' ');
        return ns::percentDecode(piece).value_or(piece);
    };
    Parameters pairs;
    for (const std::string& piece : ns::splitText(text, "&")) {
        if (piece.empty()) continue;
        // Only the first "=" separates, so "a=b=c" is the name "a" with the value "b=c".
        const std::size_t equals = piece.find('=');
        pairs.emplace_back(decode(piece.substr(0, equals)),
                           equals == std::string::npos ? "" : decode(piece.substr(equals + 1)));
    }
    return pairs;
}

Parameters queryParameters(const std::string& url) {
    const std::size_t start = url.find('?');
    if (start == std::string::npos) return {};
    const std::size_t end = url.find('#', start);
    return formPairs(url.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
}

std::string normalizedParameters(const Parameters& parameters) {
    Parameters encoded;
    for (const auto& [name, value] : parameters) encoded.emplace_back(encode(name), encode(value));
    // Pairs are compared by name and then by value. Sorting the joined "name=value" texts would
    // differ, because the "=" would take part in the comparison.
    std::sort(encoded.begin(), encoded.end());
    std::string joined;
    for (const auto& [name, value] : encoded) joined += (joined.empty() ? "" : "&") + name + "=" + value;
    return joined;
}

std::string signedQuery(const std::string& url, const std::string& method, const QueryCredentials& credentials,
                        const Parameters& parameters, const std::string& nonce, const std::string& timestamp) {
    Parameters all = queryParameters(url);
    // Removes every earlier entry of that name, so a parameter also replaces repeated pairs from
    // the address, and of two parameters with one name the later wins.
    auto put = [&all](const std::string& name, const std::string& value) {
        std::erase_if(all, [&name](const auto& entry) { return entry.first == name; });
        all.emplace_back(name, value);
    };
    for (const auto& [name, value] : parameters) put(name, value);
    // The protocol entries come after the caller's parameters so that they replace any of the same
    // name.
    put("oauth_nonce", nonce);
    put("oauth_timestamp", timestamp);
    put("oauth_version", "1.0");
    const HmacSha1SignatureProvider provider;
    put("oauth_signature_method", provider.name());
    put("oauth_consumer_key", credentials.consumerKey);
    if (!credentials.tokenKey.empty()) put("oauth_token", credentials.tokenKey);
    if (!credentials.verifier.empty()) put("oauth_verifier", credentials.verifier);
    if (!credentials.callbackUrl.empty()) put("oauth_callback", credentials.callbackUrl);
    const std::string query = normalizedParameters(all);
    const std::string signature = provider.sign(signatureBase(method, baseStringUri(url), query),
                                                signingKey(credentials.consumerSecret, credentials.tokenSecret));
    // The signature is added last because it cannot cover itself. It is encoded since Base64 may
    // hold "+", "/" and "=".
    return query + "&oauth_signature=" + encode(signature);
}

}  // namespace oauth
}  // namespace kit
