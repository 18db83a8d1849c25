#pragma once

#include "services/OAuthConsumer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The "Authorization" header of one OAuth 1.0 request (RFC 5849), signed with HMAC-SHA1 unless
// another provider is given. A client makes one per request: the URL as it is sent, consumer,
// token (none before an authorization), the parameters of the body that the service signs and
// the kind code of the request. The URL enters the signature normalised, and the pairs of its
// query with the rest.
class OauthSingnature {
public:
    // A fresh nonce (an upper-case UUID) and the platform clock's time; no provider signs with HMAC-SHA1.
    OauthSingnature(std::string url, kit::OAuthConsumer consumer, kit::OAuthToken token = {}, std::string realm = "",
                    std::shared_ptr<const kit::OAuthSignatureProvider> signatureProvider = nullptr);
    // A given nonce and timestamp, for a reproducible signature.
    OauthSingnature(std::string url, kit::OAuthConsumer consumer, kit::OAuthToken token, std::string realm,
                    std::string nonce, std::string timestamp);

    // Signs anew and gives the header value.
    std::string getSingnatureString();
    // The same header value.
    std::string getEMString();
    // Signs anew and gives the header's OAuth pairs (realm aside) as a query text, each name and value encoded.
    std::string getQueryString();
    // A further "oauth_" parameter such as "oauth_verifier"; an empty name or value adds nothing.
    void setOAuthParameterName_withValue(const std::string& name, const std::string& value);

    std::string _signatureBaseString() const;
    const std::string& signature() const { return signature_; }
    const std::string& nonce() const { return nonce_; }
    const std::string& timestamp() const { return timestamp_; }
    const kit::OAuthSignatureProvider& signatureProvider() const { return *signatureProvider_; }

    // The URL text that enters the signature: the one the signer was made with until replaced.
    std::string urlStringWithoutQuery;
    std::vector<kit::OAuthParameter> parameters;
    std::int32_t method = 1;  // the HTTP layer's kind code; a multipart upload signs as "POST"

private:
    std::string httpMethodName() const;
    // Signs anew: the OAuth pairs of the request in the header's order.
    std::vector<std::pair<std::string, std::string>> signedOAuthPairs();

    kit::OAuthConsumer consumer_;
    kit::OAuthToken token_;
    std::string realm_;
    std::string nonce_;
    std::string timestamp_;
    std::string signature_;
    std::shared_ptr<const kit::OAuthSignatureProvider> signatureProvider_ =
        std::make_shared<kit::HmacSha1SignatureProvider>();
    std::map<std::string, std::string> extraOAuthParameters_;  // ascending by name
};
