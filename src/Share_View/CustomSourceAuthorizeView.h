#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Share_View/AuthorizeWebViewController.h"
#include "foundation/Value.h"

class QQWeibo;

// Authorizes a posting identity (an application of the user's own) for an account: the service's page for the
// identity's application (Sina by the OAuth 2.0 code to the identity's bind address, Tencent by OAuth 1.0a), the
// new token registered on the product server, and the identity's record in the session changed to authorized.
class CustomSourceAuthorizeView : public AuthorizeWebViewController {
public:
    CustomSourceAuthorizeView();
    ~CustomSourceAuthorizeView() override;

    // The identity's record as the list read it: "appkey", "appSerice", "binUrl".
    ns::Value SourceInfo;
    std::string tencentUid;  // Tencent: the account's "name"
    // Which record of the session to change: the account's "name" and the identity's name.
    std::string accountName;
    std::string sourceName;

    // The end (main thread): "ok", or the alert that says what failed.
    void endauthorize(const std::string& result);

protected:
    std::vector<std::string> cookieDomains() const override;
    std::optional<std::string> authorizePage() override;
    std::string callbackAddress() const override;
    OAuth2Client oauth2Client() const override;
    void endLoadWeb() override;
    void didReceiveVerifier(const std::string& verifier) override;
    void request_didFinishLoadingWithResult(const ns::Value& result) override;

private:
    void beginauthorize(const ns::Value& tokenReply);
    // The registration of the granted token (worker); the record's fields to write, absent when refused.
    ns::Value authorizeSina(const ns::Value& tokenReply);
    ns::Value authorizeTencent();

    std::shared_ptr<QQWeibo> qqClient_;
};
