#include "WeiBoSDK/SinaWeibo/oauthConsumer/OauthSingnature.h"

#include "foundation/Crypto.h"

#include <algorithm>

using kit::oauth::encode;

OauthSingnature::OauthSingnature(std::string url, kit::OAuthConsumer consumer, kit::OAuthToken token, std::string realm)
    : OauthSingnature(std::move(url), std::move(consumer), std::move(token), std::move(realm), ns::uuidString(),
                      kit::oauth::timestamp()) {}

OauthSingnature::OauthSingnature(std::string url, kit::OAuthConsumer consumer, kit::OAuthToken token,
                                 std::string realm, std::string nonce, std::string timestamp)
    : urlStringWithoutQuery(std::move(url)),
      consumer_(std::move(consumer)),
      token_(std::move(token)),
      realm_(std::move(realm)),
      nonce_(std::move(nonce)),
      timestamp_(std::move(timestamp)) {}

void OauthSingnature::setOAuthParameterName_withValue(const std::string& name, const std::string& value) {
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
    std::vector<std::string> pairs{
        kit::OAuthParameter{"oauth_consumer_key", consumer_.key}.encodedPair(),
        kit::OAuthParameter{"oauth_signature_method", kit::HmacSha1SignatureProvider::name}.encodedPair(),
        kit::OAuthParameter{"oauth_timestamp", timestamp_}.encodedPair(),
        kit::OAuthParameter{"oauth_nonce", nonce_}.encodedPair(),
        kit::OAuthParameter{"oauth_version", "1.0"}.encodedPair(),
    };
    if (!token_.key.empty()) pairs.push_back(kit::OAuthParameter{"oauth_token", token_.key}.encodedPair());
    for (const auto& [name, value] : extraOAuthParameters_) pairs.push_back(kit::OAuthParameter{name, value}.encodedPair());
    for (const auto& parameter : parameters) pairs.push_back(parameter.encodedPair());
    std::sort(pairs.begin(), pairs.end());
    std::string joined;
    for (const auto& pair : pairs) joined += (joined.empty() ? "" : "&") + pair;
    return kit::oauth::signatureBase(httpMethodName(), urlStringWithoutQuery, joined);
}

std::string OauthSingnature::getSingnatureString() {
    signature_ = kit::HmacSha1SignatureProvider::sign(_signatureBaseString(),
                                                      kit::oauth::signingKey(consumer_.secret, token_.secret));
    std::string header = "OAuth realm=\"" + encode(realm_) + "\", oauth_consumer_key=\"" + encode(consumer_.key) + "\", ";
    if (!token_.key.empty()) header += "oauth_token=\"" + encode(token_.key) + "\", ";
    header += std::string("oauth_signature_method=\"") + kit::HmacSha1SignatureProvider::name +
              "\", oauth_signature=\"" + encode(signature_) + "\", oauth_timestamp=\"" + timestamp_ +
              "\", oauth_nonce=\"" + nonce_ + "\", oauth_version=\"1.0\"";
    for (const auto& [name, value] : extraOAuthParameters_)
        header += ", " + encode(name) + "=\"" + encode(value) + "\"";
    return header;
}
