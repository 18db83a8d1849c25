#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The objects of an OAuth 1.0 consumer (RFC 5849): the application, a token, a request
// parameter and the HMAC-SHA1 signature, with the signature base string both signing styles
// (header and query) share. Every value is encoded with the RFC 3986 unreserved set.
namespace kit {

struct OAuthConsumer {
    std::string key;
    std::string secret;
};

struct OAuthToken {
    std::string key;
    std::string secret;
    std::string verifier;

    // From a form-encoded reply body: "oauth_token" and "oauth_token_secret" (empty when absent).
    static OAuthToken fromResponseBody(const std::string& body);
};

struct OAuthParameter {
    std::string name;
    std::string value;

    // The encoded name, "=" and the encoded value.
    std::string encodedPair() const;
};

// Signs a signature base string with a key; its name goes out as "oauth_signature_method".
class OAuthSignatureProvider {
public:
    virtual ~OAuthSignatureProvider() = default;
    virtual std::string name() const = 0;
    virtual std::string sign(const std::string& text, const std::string& key) const = 0;
};

class HmacSha1SignatureProvider final : public OAuthSignatureProvider {
public:
    std::string name() const override { return "HMAC-SHA1"; }
    // HMAC-SHA1 of the text with the key, in Base64.
    std::string sign(const std::string& text, const std::string& key) const override;
};

namespace oauth {

// The percent-encoding of OAuth: every byte but letters, digits and "-._~" as %XX.
std::string encode(const std::string& text);
// "METHOD&encoded-url&encoded-pairs".
std::string signatureBase(const std::string& method, const std::string& url, const std::string& joinedPairs);
// The encoded consumer secret, "&", the encoded token secret (nothing without a token).
std::string signingKey(const std::string& consumerSecret, const std::string& tokenSecret);
// A fresh timestamp in whole seconds of the platform clock, as decimal text.
std::string timestamp();

using Parameters = std::vector<std::pair<std::string, std::string>>;

// The credentials of a request signed in its query or form.
struct QueryCredentials {
    std::string consumerKey;
    std::string consumerSecret;
    std::string tokenKey;     // empty: no "oauth_token"
    std::string tokenSecret;
    std::string verifier;     // empty: no "oauth_verifier"
    std::string callbackUrl;  // empty: no "oauth_callback"
};

// The address as it is sent without its query and fragment.
std::string addressWithoutQuery(const std::string& url);
// The address as it enters a signature (RFC 5849, 3.4.1.2): scheme and host in lower case, the port only when it
// is not the scheme's default, the path ("/" when there is none); no query or fragment.
std::string baseStringUri(const std::string& url);
// The pairs of a query or form text as a signature covers them (RFC 5849, 3.4.1.3.1): form-decoded ("+" is a
// blank), every one kept in order, a name without "=" with an empty value.
Parameters formPairs(const std::string& text);
// The pairs of the address's own query, which a signature covers too.
Parameters queryParameters(const std::string& url);
// Every name and value encoded, the pairs sorted by encoded name, then encoded value, joined by "&".
std::string normalizedParameters(const Parameters& parameters);
// Signs a request in its query: the address's own query pairs and the parameters with the
// "oauth_" entries (which replace any of the same name) in normalized order, then
// "&oauth_signature=" and the encoded signature. The request goes to addressWithoutQuery.
std::string signedQuery(const std::string& url, const std::string& method, const QueryCredentials& credentials,
                        const Parameters& parameters, const std::string& nonce, const std::string& timestamp);

}  // namespace oauth
}  // namespace kit
