/*
 * Supplies the product's second Sina application to the inherited authorization flow and turns
 * what comes back into an identity for the current account. A Tencent verifier is exchanged on a
 * worker through tencentAccountSource(), while a Sina reply already holds the token and is only
 * repacked. Both paths end in keepCurrentAccountSource() on a worker.
 */
#include "Share_View/CustomSourceSianAuthorizeViewcontroller.h"

#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "ui/WebView.h"

namespace {

std::string setting(const char* key) { return BuildSettings::shared().string(key); }

}  // namespace

void CustomSourceSianAuthorizeViewcontroller::viewWillAppear(bool animated) {
    // Set before the base class runs, so that its work on appearing already sees the current
    // account's platform.
    Type = OverallData::sharedOverallData()->nUsedType();
    weibologinauthorizeViewcontroller::viewWillAppear(animated);
}

AuthorizeWebViewController::OAuth2Client CustomSourceSianAuthorizeViewcontroller::oauth2Client() const {
    return {setting("sina_app_key_2"), setting("sina_app_secret_2"), setting("product_mobile_host")};
}

void CustomSourceSianAuthorizeViewcontroller::didReceiveVerifier(const std::string& verifier) {
    startWorker([this, verifier] { keepCurrentAccountSource(tencentAccountSource(tencentClient(), verifier)); });
}

void CustomSourceSianAuthorizeViewcontroller::request_didFinishLoadingWithResult(const ns::Value& result) {
    webView()->setHidden(true);
    showPanel(exchangingLabel);
    const std::string token = result["access_token"].stringValue();
    // The Sina token serves as its own secret.
    const ns::Value identity = ns::Value::dictionary({{"uid", result["uid"].stringValue()},
                                                      {"appkey", setting("sina_app_key_2")},
                                                      {"appsecret", setting("sina_app_secret_2")},
                                                      {"token", token},
                                                      {"tokensecret", token},
                                                      {"status", "1"}});
    // The identity is captured by value, since this method returns without waiting for the worker.
    startWorker([this, identity] { keepCurrentAccountSource(identity); });
}
