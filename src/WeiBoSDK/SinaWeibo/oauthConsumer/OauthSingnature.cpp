/*
 * Signs one request and writes the result as a header or a query text. Both forms go through
 * signedOAuthPairs, which builds the base string from the current URL text, kind code and
 * parameters, signs it and lists the pairs to send. Nonce and timestamp are fixed at construction,
 * so with HMAC-SHA1 signing again without changes repeats the same text. Set the public fields and
 * further OAuth parameters before asking for either form.
 */
#include "WeiBoSDK/SinaWeibo/oauthConsumer/OauthSingnature.h"

#include "foundation/Crypto.h"

using kit::oauth::encode;

OauthSingnature::OauthSingnature(std::string url, kit::OAuthConsumer consumer, kit::OAuthToken token, std::string realm,
                                 std::shared_ptr<const kit::OAuthSignatureProvider> signatureProvider)
    : OauthSingnature(std::move(url), std::move(consumer), std::move(token), std::move(realm), ns::uuidString(),
                      kit::oauth::timestamp()) {
    // The other constructor leaves the member's HMAC-SHA1 default in place, so a null provider
    // must not overwrite it: signing dereferences the pointer without a check.
    if (signatureProvider) signatureProvider_ = std::move(signatureProvider);
}

OauthSingnature::OauthSingnature(std::string url, kit::OAuthConsumer consumer, kit::OAuthToken token,
                                 std::string realm, std::string nonce, std::string timestamp)
    : urlStringWithoutQuery(std::move(url)),
      consumer_(std::move(consumer)),
      token_(std::move(token)),
      realm_(std::move(realm)),
      nonce_(std::move(nonce)),
      timestamp_(std::move(timestamp)) {}

void OauthSingnature::setOAuthParameterName_withValue(const std::string& name, const std::string& value) {
    // A repeated name replaces the earlier value, as the map holds one per name.
    if (!name.empty() && !value.empty()) extraOAuthParameters_[name] = value;
}

std::string OauthSingnature::httpMethodName() const {
    switch (method) {
    case 2: return "PUT";
    case 3:
    case 4: return "POST";
    default: return "GET";
    }
}

std::string OauthSingnature::_signatureBaseString() const {
    kit::oauth::Parameters pairs = kit::oauth::queryParameters(urlStringWithoutQuery);
    // The signature covers these pairs but neither itself nor the realm. Their order here is free,
    // as normalisation sorts them.
    pairs.insert(pairs.end(), {{"oauth_consumer_key", consumer_.key},
                               {"oauth_signature_method", signatureProvider_->name()},
                               {"oauth_timestamp", timestamp_},
                               {"oauth_nonce", nonce_},
                               {"oauth_version", "1.0"}});
    // An empty token key is left out here and in signedOAuthPairs alike; an OAuth pair signed but
    // not sent, or the reverse, would break verification.
    if (!token_.key.empty()) pairs.emplace_back("oauth_token", token_.key);
    pairs.insert(pairs.end(), extraOAuthParameters_.begin(), extraOAuthParameters_.end());
    for (const auto& parameter : parameters) pairs.emplace_back(parameter.name, parameter.value);
    return kit::oauth::signatureBase(httpMethodName(), kit::oauth::baseStringUri(urlStringWithoutQuery),
                                     kit::oauth::normalizedParameters(pairs));
}

std::vector<std::pair<std::string, std::string>> OauthSingnature::signedOAuthPairs() {
    // Without a token the key is still the consumer secret with a trailing ampersand, such as
    // "cs&".
    signature_ = signatureProvider_->sign(_signatureBaseString(), kit::oauth::signingKey(consumer_.secret, token_.secret));
    std::vector<std::pair<std::string, std::string>> pairs{{"oauth_consumer_key", consumer_.key}};
    if (!token_.key.empty()) pairs.emplace_back("oauth_token", token_.key);
    pairs.emplace_back("oauth_signature_method", signatureProvider_->name());
    pairs.emplace_back("oauth_signature", signature_);
    pairs.emplace_back("oauth_timestamp", timestamp_);
    pairs.emplace_back("oauth_nonce", nonce_);
    pairs.emplace_back("oauth_version", "1.0");
    for (const auto& [name, value] : extraOAuthParameters_) pairs.emplace_back(name, value);
    return pairs;
}

std::string OauthSingnature::getSingnatureString() {
    std::string header = "OAuth realm=\"" + encode(realm_) + "\"";
    for (const auto& [name, value] : signedOAuthPairs()) header += ", " + encode(name) + "=\"" + encode(value) + "\"";
    return header;
}

std::string OauthSingnature::getEMString() { return getSingnatureString(); }

std::string OauthSingnature::getQueryString() {
    std::string query;
    for (const auto& [name, value] : signedOAuthPairs())
        query += (query.empty() ? "" : "&") + encode(name) + "=" + encode(value);
    return query;
}
