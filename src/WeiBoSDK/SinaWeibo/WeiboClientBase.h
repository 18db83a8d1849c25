#pragma once

#include "WeiBoSDK/SinaWeibo/httpClient/HttpClient.h"
#include "WeiBoSDK/SinaWeibo/httpClient/method/HttpFields.h"

#include "foundation/Guarded.h"
#include "services/OAuthConsumer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The request machinery that the OAuth 1.0 microblog clients share: the application
// identity and tokens, the three-legged authorization, and signed requests through the HTTP
// layer. The fields may be set and read from any thread while calls run on workers; every
// call works on its own copy of them.
class WeiboClientBase {
public:
    using Text = std::optional<std::string>;

    // A since or max id with all bits set (-1) means no bound and is left out.
    static constexpr std::uint64_t kNoBound = ~std::uint64_t{0};
    // The latitude or longitude that means no location.
    static constexpr double kNoLocation = 200.0;

    WeiboClientBase() = default;
    virtual ~WeiboClientBase() = default;
    WeiboClientBase(const WeiboClientBase&) = delete;
    WeiboClientBase& operator=(const WeiboClientBase&) = delete;

    // Always YES: sets the access token of a stored account.
    bool setAccessToken_Secret(const std::string& key, const std::string& secret);

    // Always YES, whatever scheme the client's addresses have.
    static bool usesSecureConnection() { return true; }
    // A new get (kind 1), put (kind 2) or form post (kind 3) without an address.
    static std::shared_ptr<HttpMethod> getMethod();
    static std::shared_ptr<HttpMethod> putMethod();
    static std::shared_ptr<HttpMethod> postMethd();

    // "?k=v&k=v" in the dictionary's order with every value escaped once; "" when empty.
    static std::string generateParameterString(const HttpFields& parameters);
    // Sets the pair only when there is a value.
    static void generateBodyDic_paraKey_paraValue(HttpFields& dictionary, const std::string& key, const Text& value);
    // Sends one get (kind 1) or form post (kind 3) with the header of setAuthWithURL; the reply
    // text, "" when no reply came, nothing when it is not UTF-8.
    virtual Text retrieveData_callMethod_body(const std::string& url, std::int32_t kind, const HttpFields& parameters);
    // The Basic header of the user name and password.
    HttpFields setAuth() const;
    // The OAuth 1.0 header of a request: the URL with the pairs of its query, and the parameters of a form.
    virtual HttpFields setAuthWithURL_HttpMethod_Parameters(const std::string& url, std::int32_t kind,
                                                           const HttpFields& parameters);

    std::string _consumerKey() const { return consumerKey_.get(); }
    void set_consumerKey(const std::string& value) { consumerKey_.set(value); }
    std::string _consumerSecret() const { return consumerSecret_.get(); }
    void set_consumerSecret(const std::string& value) { consumerSecret_.set(value); }
    std::optional<kit::OAuthToken> _requestToken() const { return requestToken_.get(); }
    void set_requestToken(const std::optional<kit::OAuthToken>& value) { requestToken_.set(value); }
    std::optional<kit::OAuthToken> _accessToken() const { return accessToken_.get(); }
    void set_accessToken(const std::optional<kit::OAuthToken>& value) { accessToken_.set(value); }
    std::string _username() const { return username_.get(); }
    void set_username(const std::string& value) { username_.set(value); }
    std::string _password() const { return password_.get(); }
    void set_password(const std::string& value) { password_.set(value); }
    std::int32_t authType() const { return authType_.get(); }
    void setAuthType(std::int32_t value) { authType_.set(value); }
    std::uint64_t _userid() const { return userid_.get(); }
    void set_userid(std::uint64_t value) { userid_.set(value); }

    HttpClient client;

protected:
    // The first leg at base + "oauth/request_token"; NO for no reply, an error or no secret.
    bool requestRequestTokenAt(const std::string& base);
    // The last leg at the given address, with the verifier that the authorization screen
    // left in the defaults (removed again whatever the outcome). Sets the access token and
    // the user id of the reply.
    bool requestAccessTokenAt(const std::string& url);
    // Sends one request of the kind with these headers and this form; the reply text.
    Text send(const std::string& url, std::int32_t kind, const HttpFields& headers, const HttpFields& form);
    // An id as the services take it: the signed decimal of the 64 bits.
    static std::string signedId(std::uint64_t id);
    // A latitude or longitude as the services take it: six decimals.
    static std::string coordinate(double degrees);
    // "since_id" and "max_id" unless unbounded, then "count" and "page".
    static void addPaging(HttpFields& parameters, std::uint64_t sinceId, std::uint64_t maxId, std::int32_t count,
                          std::int32_t page);
    // Opens the authorization page of the request token in the browser (on the main thread): the page's address
    // with "oauth_token" and "oauth_callback" in its query. Gives that address.
    std::string openAuthorizationPage(const std::string& page, const std::string& callback) const;
    // A signer for this client's consumer and the given token.
    HttpFields oauthHeader(const std::string& url, std::int32_t kind, const HttpFields& parameters,
                           const kit::OAuthToken& token, const std::string& verifier = "") const;

private:
    ns::Guarded<std::string> consumerKey_;
    ns::Guarded<std::string> consumerSecret_;
    ns::Guarded<std::optional<kit::OAuthToken>> requestToken_;
    ns::Guarded<std::optional<kit::OAuthToken>> accessToken_;
    ns::Guarded<std::string> username_;
    ns::Guarded<std::string> password_;
    ns::Guarded<std::int32_t> authType_{2};  // OAuth
    ns::Guarded<std::uint64_t> userid_;
};
