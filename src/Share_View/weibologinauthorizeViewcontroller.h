#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Share_View/AccountAuthorizeViewController.h"
#include "foundation/Value.h"

class sinaWeibo20;
class QQWeibo;

// Adds a Sina account (any Type but 0; OAuth 2.0 under the product's first Sina application) or a Tencent account
// (Type 0; OAuth 1.0a under the second Tencent application). A Sina account is bound to the product account when
// bCheckHF is set; otherwise, and for Tencent, the account becomes a local account record of the session's list,
// kept in the credential store as "WeiBoAccount". Then the follow question and "LoginSuccess".
class weibologinauthorizeViewcontroller : public AccountAuthorizeViewController {
public:
    weibologinauthorizeViewcontroller();
    ~weibologinauthorizeViewcontroller() override;

    bool bCheckHF = false;

    // Adds the local account record to the session's list and makes it, or the account current before, current.
    // The list is stored first: false, with the session unchanged, when the device could not keep it. Main thread.
    static bool addLocalAccount(const ns::Value& record);

protected:
    weibologinauthorizeViewcontroller(std::string title, std::string openingLabel);
    std::vector<std::string> cookieDomains() const override;
    std::optional<std::string> authorizePage() override;
    std::string callbackAddress() const override;
    void endLoadWeb() override;
    void didReceiveVerifier(const std::string& verifier) override;
    void request_didFinishLoadingWithResult(const ns::Value& result) override;
    void followOfficialAccount() override;
    QQWeibo& tencentClient() const { return *qqClient_; }

private:
    // The Tencent token exchange and record step (worker).
    void authorizeWeibo(const std::string& verifier);
    // The Sina binding (worker).
    void authorize(const ns::Value& tokenReply);
    // The Sina look-up and record step (worker).
    void addSinaAccount(const ns::Value& tokenReply);
    // The record step on the main thread, then the follow question; a record that could not be made or kept fails.
    void finishWithRecord(const ns::Value& record);

    std::shared_ptr<sinaWeibo20> sinaClient_;
    std::shared_ptr<QQWeibo> qqClient_;
};
