#pragma once

#include <string>

#include "Share_View/weibologinauthorizeViewcontroller.h"
#include "foundation/Value.h"

// Authorizes the current account under the product's second application of its service, chosen by the current
// account's platform when the page opens: Tencent by OAuth 1.0a, Sina by the OAuth 2.0 code sent to the product's
// mobile web host. The identity made of it is kept for the account when the page was granted by that very account.
class CustomSourceSianAuthorizeViewcontroller : public weibologinauthorizeViewcontroller {
protected:
    void viewWillAppear(bool animated) override;
    OAuth2Client oauth2Client() const override;
    void didReceiveVerifier(const std::string& verifier) override;
    void request_didFinishLoadingWithResult(const ns::Value& result) override;
};
