#pragma once

#include <optional>
#include <string>

#include "Share_View/weibologinauthorizeViewcontroller.h"
#include "foundation/Guarded.h"
#include "foundation/Value.h"

// Authorizes the product's analysis service for a Sina account: the page whose address the analysis service gives,
// the code of its callback traded by the analysis service, and its answer kept in the credential store under
// "SINAANALYSISACCESSTOKEN_<uid>"; the fans-analysis page hears of it by "weifenxi".
class FansAuthorizeViewcontroller : public weibologinauthorizeViewcontroller {
public:
    FansAuthorizeViewcontroller();

    // The end (main thread): "ok" or "no".
    void endAuthorized(const std::string& result);

protected:
    void viewWillAppear(bool animated) override;
    std::optional<std::string> authorizePage() override;
    std::string callbackAddress() const override;
    void didReceiveCode(const std::string& query) override;

private:
    void authorize(const std::string& code);

    // The redirect address of the page the analysis service gave: its callback.
    ns::Guarded<std::string> callback_;
};
