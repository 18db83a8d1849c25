/*
 * Supplies the steps that differ from the base login page: the address to open, the callback to
 * watch for and what to do with its code. The code is traded and the answer stored on a worker;
 * the result returns to the main thread, where endAuthorized reports it and leaves the page.
 */
#include "Share_View/FansAuthorizeViewcontroller.h"

#include "Share_Logic/FansAnalysisToken.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "kits/ProgressOverlay.h"

FansAuthorizeViewcontroller::FansAuthorizeViewcontroller()
    : weibologinauthorizeViewcontroller("帐号授权", "正在打开授权页面") {}

void FansAuthorizeViewcontroller::viewWillAppear(bool animated) {
    Type = 1;
    weibologinauthorizeViewcontroller::viewWillAppear(animated);
}

// Must run before callbackAddress is of use, as it fills callback_ from the redirect_uri in the
// address. Without that parameter the callback is empty; without an address no page is given.
std::optional<std::string> FansAuthorizeViewcontroller::authorizePage() {
    const auto address = Service::getSinaUrl();
    if (!address) return std::nullopt;
    std::string redirect;
    if (const auto parts = ns::parseUrl(*address))
        for (const auto& [name, value] : ns::parseQueryString(parts->query))
            if (name == "redirect_uri") redirect = value;
    callback_.set(redirect);
    return *address + "&display=mobile";
}

std::string FansAuthorizeViewcontroller::callbackAddress() const { return callback_.get(); }

void FansAuthorizeViewcontroller::didReceiveCode(const std::string& query) {
    // A callback without a code goes on with an empty one.
    const std::string code = valueForKey_ofQuery("code", query).value_or("");
    webView()->setHidden(true);
    showPanel("正在获取授权");
    startWorker([this, code] { authorize(code); });
}

void FansAuthorizeViewcontroller::authorize(const std::string& code) {
    const ns::Value answer = Service::getSinaAccess(code);
    // An answer that is no dictionary counts as failed, and so does one that could not be saved.
    const bool stored = answer.isDictionary() && FansAnalysisToken::save(answer);
    ns::performOnMainAndWait([this, stored] { endAuthorized(stored ? "ok" : "no"); });
}

void FansAuthorizeViewcontroller::endAuthorized(const std::string& result) {
    hidePanel();
    if (result == "ok") {
        ns::NotificationCenter::defaultCenter().post("weifenxi");
    } else {
        OverallMsg::sharedOverallMsg().showPromptMain("授权失败！");
    }
    popIfShown();
}
