#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Share_View/AuthorizeWebViewController.h"

class Weibo;
class QQWeibo;

// Authorizes the current account by OAuth 1.0a under the product's second application of its service (Tencent, or
// the Sina old interface), chosen by the current account's platform when the page opens. The identity made of it is
// kept for the account when the page was granted by that very account.
class CustomSourceWebViewController : public AuthorizeWebViewController {
public:
    CustomSourceWebViewController();
    ~CustomSourceWebViewController() override;

protected:
    void viewWillAppear(bool animated) override;
    std::vector<std::string> cookieDomains() const override;
    std::optional<std::string> authorizePage() override;
    std::string callbackAddress() const override;
    void endLoadWeb() override;
    void didReceiveVerifier(const std::string& verifier) override;
    void request_didFinishLoadingWithResult(const ns::Value&) override {}

private:
    // The identity of the account that granted the page (worker), absent when the exchange failed.
    ns::Value sinaSource();

    std::shared_ptr<Weibo> sinaClient_;
    std::shared_ptr<QQWeibo> qqClient_;
};
