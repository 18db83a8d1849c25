#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Share_View/AccountAuthorizeViewController.h"

class Weibo;
class QQWeibo;

// Adds a Tencent account (Type 0), or a Sina account of the old interface (any other Type), to the product account:
// OAuth 1.0a under the product's first application of the service, then the binding, the re-read account lists
// and the follow question.
class WebViewController : public AccountAuthorizeViewController {
public:
    WebViewController();
    ~WebViewController() override;

protected:
    std::vector<std::string> cookieDomains() const override;
    std::optional<std::string> authorizePage() override;
    std::string callbackAddress() const override;
    void endLoadWeb() override;
    void didReceiveVerifier(const std::string& verifier) override;
    void request_didFinishLoadingWithResult(const ns::Value&) override {}
    void followOfficialAccount() override;

private:
    // The token exchange, the look-up and the binding (worker).
    void authorize(const std::string& verifier);
    // The bind record of the authorized account, absent when the service refused.
    ns::Value sinaBindRecord(const std::string& verifier);
    ns::Value tencentBindRecord(const std::string& verifier);

    std::shared_ptr<Weibo> sinaClient_;
    std::shared_ptr<QQWeibo> qqClient_;
};
