/*
 * Builds, signs and sends the requests of a microblog client and keeps the tokens that signing
 * needs. The header is computed first, by oauthHeader from copies of the guarded fields, and send
 * then carries it with the form through the shared HTTP client. Authorization runs in order:
 * requestRequestTokenAt stores a request token, openAuthorizationPage shows it to the user, and
 * requestAccessTokenAt trades it and the stored verifier for the access token that later calls
 * sign with.
 */
#include "WeiBoSDK/SinaWeibo/WeiboClientBase.h"

#include "WeiBoSDK/SinaWeibo/httpClient/Base64.h"
#include "WeiBoSDK/SinaWeibo/oauthConsumer/OauthSingnature.h"

#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "ui/Application.h"

#include <fmt/format.h>

namespace {
// The authorization screen leaves the verifier in the defaults under this key, so both sides must
// use the same text.
constexpr const char* kVerifierKey = "accessTokenVerifier";
}

// Edits the stored token in place, creating one when there is none, so key and secret change in
// one update and the token's other fields stay as they were.
bool WeiboClientBase::setAccessToken_Secret(const std::string& key, const std::string& secret) {
    accessToken_.update([&](std::optional<kit::OAuthToken>& token) {
        if (!token) token = kit::OAuthToken{};
        token->key = key;
        token->secret = secret;
    });
    return true;
}

std::shared_ptr<HttpMethod> WeiboClientBase::getMethod() { return std::make_shared<HttpMethod>(HttpMethod::Get); }

std::shared_ptr<HttpMethod> WeiboClientBase::putMethod() { return std::make_shared<HttpMethod>(HttpMethod::Put); }

std::shared_ptr<HttpMethod> WeiboClientBase::postMethd() { return std::make_shared<HttpMethod>(HttpMethod::Post); }

// The pairs count=20 and page=1 give "?count=20&page=1"; the early return keeps a lone "?" off the
// address.
std::string WeiboClientBase::generateParameterString(const HttpFields& parameters) {
    if (parameters.empty()) return "";
    return "?" + ns::formEncode({parameters.begin(), parameters.end()});
}

// Ids below 2^63 print unchanged, while larger ones come out negative: 2^64 - 2 becomes "-2".
std::string WeiboClientBase::signedId(std::uint64_t id) { return std::to_string(static_cast<std::int64_t>(id)); }

// Fixed notation pads as well as rounds, so 39.9 gives "39.900000".
std::string WeiboClientBase::coordinate(double degrees) { return fmt::format("{:f}", degrees); }

void WeiboClientBase::addPaging(HttpFields& parameters, std::uint64_t sinceId, std::uint64_t maxId,
                                std::int32_t count, std::int32_t page) {
    if (sinceId != kNoBound) parameters.set("since_id", signedId(sinceId));
    if (maxId != kNoBound) parameters.set("max_id", signedId(maxId));
    parameters.set("count", std::to_string(count));
    parameters.set("page", std::to_string(page));
}

// Needs a request token from the first leg; without one the address carries an empty oauth_token.
// The callback is escaped because it is an address inside another address's query.
std::string WeiboClientBase::openAuthorizationPage(const std::string& page, const std::string& callback) const {
    const std::string address = page + "?oauth_token=" +
                                kit::oauth::encode(_requestToken().value_or(kit::OAuthToken{}).key) +
                                "&oauth_callback=" + kit::oauth::encode(callback);
    // Captures the address by value, so the block owns its text whichever thread runs it.
    auto open = [address] { ui::Application::shared().openURL(address); };
    if (ns::isMainThread())
        open();
    else
        ns::performOnMain(open);
    return address;
}

void WeiboClientBase::generateBodyDic_paraKey_paraValue(HttpFields& dictionary, const std::string& key,
                                                        const Text& value) {
    if (value) dictionary.set(key, *value);
}

// For a post, the same parameters go into the signature and the form, and the two must agree. For
// a get, the caller must already have put them into the URL.
WeiboClientBase::Text WeiboClientBase::retrieveData_callMethod_body(const std::string& url, std::int32_t kind,
                                                                    const HttpFields& parameters) {
    return send(url, kind, setAuthWithURL_HttpMethod_Parameters(url, kind, parameters), parameters);
}

// The status code is not looked at, so an error reply's text comes back like any other and callers
// must inspect it.
WeiboClientBase::Text WeiboClientBase::send(const std::string& url, std::int32_t kind, const HttpFields& headers,
                                            const HttpFields& form) {
    auto method = std::make_shared<HttpMethod>(kind);
    method->setUrl(url);
    method->setHeaderFieldsWithDictionary(headers);
    method->setBodyWithDictionary(form);
    auto response = client.executeMethod(method);
    // The response is null when nothing could be executed, as for an unknown kind; that reads the
    // same as an exchange without a reply.
    return response ? response->responseString() : Text("");
}

// The user name "user" with the password "pass" gives "Basic dXNlcjpwYXNz".
HttpFields WeiboClientBase::setAuth() const {
    return HttpFields{{"Authorization", "Basic " + Base64::encode(_username() + ":" + _password())}};
}

HttpFields WeiboClientBase::setAuthWithURL_HttpMethod_Parameters(const std::string& url, std::int32_t kind,
                                                                 const HttpFields& parameters) {
    return oauthHeader(url, kind, parameters, _accessToken().value_or(kit::OAuthToken{}));
}

// Signs with the consumer and the token passed in rather than the stored access token, so the
// authorization legs can sign with no token or with the request token.
HttpFields WeiboClientBase::oauthHeader(const std::string& url, std::int32_t kind, const HttpFields& parameters,
                                        const kit::OAuthToken& token, const std::string& verifier) const {
    OauthSingnature signer(url, kit::OAuthConsumer{_consumerKey(), _consumerSecret()}, token);
    // A get sends no form: what it asks for travels in the URL's query, which the signer reads there.
    if (kind != HttpMethod::Get)
        for (const auto& [name, value] : parameters) signer.parameters.push_back({name, value});
    signer.method = kind;
    signer.setOAuthParameterName_withValue("oauth_verifier", verifier);
    return HttpFields{{"Authorization", signer.getSingnatureString()}};
}

// Signed with an empty token, since none exists yet. A missing or error reply leaves the earlier
// request token in place; a reply lacking key or secret clears it.
bool WeiboClientBase::requestRequestTokenAt(const std::string& base) {
    const std::string url = base + "oauth/request_token";
    const Text reply = send(url, 3, oauthHeader(url, 3, {}, {}), {});
    // The null test must come first because the other two dereference the reply.
    if (!reply || reply->empty() || reply->find("error_code") != std::string::npos) return false;
    kit::OAuthToken token = kit::OAuthToken::fromResponseBody(*reply);
    if (token.key.empty() || token.secret.empty()) {
        requestToken_.set(std::nullopt);
        return false;
    }
    requestToken_.set(token);
    return true;
}

bool WeiboClientBase::requestAccessTokenAt(const std::string& url) {
    auto& defaults = ns::UserDefaults::standard();
    const std::string verifier = defaults.stringForKey(kVerifierKey).value_or("");
    // A verifier is good for one exchange only; never leave it behind for a later one.
    defaults.removeObject(kVerifierKey);
    // Works on a copy, which goes back to the field only after the exchange has succeeded. Without
    // a request token nothing is sent, though the verifier is already used up.
    std::optional<kit::OAuthToken> requestToken = _requestToken();
    if (!requestToken) return false;
    requestToken->verifier = verifier;
    const Text reply = send(url, 3, oauthHeader(url, 3, {}, *requestToken, verifier), {});
    if (!reply || reply->empty() || reply->find("error_code") != std::string::npos) return false;
    kit::OAuthToken token = kit::OAuthToken::fromResponseBody(*reply);
    if (token.key.empty() || token.secret.empty()) return false;
    // Reached only with a complete token, so a failed exchange leaves both stored tokens as they
    // were.
    requestToken_.set(requestToken);
    accessToken_.set(token);
    // The reply is itself a query string; the first user_id wins, and a reply without one leaves
    // the stored id unchanged.
    for (const auto& [name, value] : ns::parseQueryString(*reply))
        if (name == "user_id") {
            userid_.set(static_cast<std::uint64_t>(ns::Value(value).longLongValue()));
            break;
        }
    return true;
}
