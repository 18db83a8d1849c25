#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Share_View/AuthorizeWebViewController.h"
#include "foundation/Value.h"

class sinaWeibo20;
class QQWeibo;

// Logs into the product account through a Sina or Tencent microblog account authorized on the service's page.
// The product server is asked whether the account is bound to a product account: if so the user is logged in and
// the microblog login stored for the next start; if not it is held (WeibologinBinDingAccount) for the next
// product login or registration of this session.
class loginAuthorizeViewController : public AuthorizeWebViewController {
public:
    loginAuthorizeViewController();
    ~loginAuthorizeViewController() override;

    int nFromeType = 0;  // 0 opened by the login screen, 1 by the registration screen
    ns::Value userInfoDic;

    // Asks the product server for the product account bound to the login record; when there is one, the session
    // state is filled and the record stored as the microblog login. Blocks.
    static bool findAccount(const ns::Value& record);
    // The end, on the main thread: "ok" logged in, anything else not.
    void endAuthorized(const std::string& result);

protected:
    std::vector<std::string> cookieDomains() const override;
    std::optional<std::string> authorizePage() override;
    std::string callbackAddress() const override;
    void endLoadWeb() override;
    void didReceiveVerifier(const std::string& verifier) override;
    void request_didFinishLoadingWithResult(const ns::Value& result) override;

private:
    // The Tencent token exchange and login (worker).
    void authorizeWeibo(const std::string& verifier);
    // The lookup and login after a granted Sina authorization (worker).
    void sinaLogin(const ns::Value& tokenReply);
    // Hands the login's outcome to the main thread and waits for the end there.
    void finish(ns::Value record);

    std::shared_ptr<sinaWeibo20> sinaClient_;
    std::shared_ptr<QQWeibo> qqClient_;
};
