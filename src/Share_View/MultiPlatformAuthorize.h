#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Share_View/AuthorizeWebViewController.h"

class EaseWeibo;
class SohuWeibo;

// Adds a NetEase (any Type but 0) or Sohu (Type 0) account to the product account through OAuth 1.0a under the
// product's application of the service. Sohu calls back with the verifier; NetEase shows an eight-digit PIN on its
// page, read from the page once it has loaded. The account is bound and the lists read again; the screen then
// closes with "添加账号成功".
class MultiPlatformAuthorize : public AuthorizeWebViewController {
public:
    MultiPlatformAuthorize();
    ~MultiPlatformAuthorize() override;

    // The NetEase PIN of a page's HTML: the digits of its first "<h1>" element that holds exactly eight digits.
    static std::optional<std::string> pinOfPage(const std::string& html);

    void webViewDidFinishLoad(ui::WebView& webView) override;
    // The end (main thread): "ok" when the account was bound and the lists read again.
    void endAuthorized(const std::string& result);

protected:
    void viewDidLoad() override;
    std::vector<std::string> cookieDomains() const override;
    std::optional<std::string> authorizePage() override;
    std::string callbackAddress() const override;
    void endLoadWeb() override;
    void didReceiveVerifier(const std::string& verifier) override;
    void request_didFinishLoadingWithResult(const ns::Value&) override {}

private:
    // The exchange, the profile, the binding and the re-read (worker): "ok" or "err".
    std::string authorize(const std::string& verifier);

    std::shared_ptr<EaseWeibo> easeClient_;
    std::shared_ptr<SohuWeibo> sohuClient_;
    bool exchanging_ = false;
};
