/*
 * Signs a user in to one of two microblog services through a web page and binds the account that
 * results. Type picks the service in each step that differs: 0 is Tencent, any other value Sina.
 * authorizePage supplies the page to open, and the verifier it leads to arrives in
 * didReceiveVerifier, which moves to a worker. There authorize has the service's own method trade
 * the verifier for a token and look the account up, then binds the record that comes back.
 */
#include "Share_View/WebViewController.h"

#include <cstdint>
#include <exception>

#include "Settings/BuildSettings.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "kits/ProgressOverlay.h"

namespace {

std::string setting(const char* key) { return BuildSettings::shared().string(key); }

}  // namespace

WebViewController::WebViewController()
    : AccountAuthorizeViewController("帐号授权", "加载信息中"),
      sinaClient_(std::make_shared<Weibo>()),
      qqClient_(std::make_shared<QQWeibo>()) {
    // Both clients get their keys here, whichever service Type selects when the page is opened.
    sinaClient_->setAuthType(2);
    sinaClient_->set_consumerKey(setting("sina_app_key"));
    sinaClient_->set_consumerSecret(setting("sina_app_secret"));
    qqClient_->setAppKey(setting("tencent_app_key"));
    qqClient_->setAppSecret(setting("tencent_app_secret"));
    exchangingLabel = "加载信息中";
}

WebViewController::~WebViewController() = default;

std::vector<std::string> WebViewController::cookieDomains() const { return {setting("sina_v1_cookie_domain")}; }

std::optional<std::string> WebViewController::authorizePage() {
    return Type == 0 ? tencentAuthorizePage(*qqClient_) : sinaV1AuthorizePage(*sinaClient_);
}

std::string WebViewController::callbackAddress() const {
    return Type == 0 ? QQWeibo::tokenKit().callbackUrl() : sinaV1CallbackAddress();
}

void WebViewController::endLoadWeb() { panel()->hide(true, 2.0); }

void WebViewController::didReceiveVerifier(const std::string& verifier) {
    // The verifier is captured by value, since the caller's string may be gone when the worker
    // runs.
    startWorker([this, verifier] { authorize(verifier); });
}

void WebViewController::authorize(const std::string& verifier) {
    const ns::Value record = Type == 0 ? tencentBindRecord(verifier) : sinaBindRecord(verifier);
    // An empty value means the record method has already called finishFailed, so reporting here
    // would tell the user twice.
    if (!record.isDictionary()) return;
    if (const auto refused = bindAccount(record, nullptr)) return finishFailed(*refused);
    finishAuthorized();
}

ns::Value WebViewController::sinaBindRecord(const std::string& verifier) {
    try {
        ns::UserDefaults::standard().setObject("accessTokenVerifier", verifier);
        if (!sinaClient_->requestAccessToken()) {
            finishFailed(kAuthorizeFailed);
            return {};
        }
        const auto user = sinaClient_->getUserShow(sinaClient_->_userid());
        const auto token = sinaClient_->_accessToken().value_or(kit::OAuthToken{});
        // A uid of 0 counts as no account. It leaves the try block and meets the same finishFailed
        // as an exception does.
        if (user && user->uid != 0)
            return ns::Value::dictionary({{"uid", std::to_string(static_cast<std::int64_t>(user->uid))},
                                          {"token", token.key},
                                          {"secret", token.secret},
                                          {"type", "SINA"}});
    } catch (const std::exception& e) {
        // Only logged here: control runs on to the shared failure below.
        ns::log::debug("e:{}", e.what());
    }
    // Without the account there is nothing to bind: no request goes out without its data.
    finishFailed(kAuthorizeFailed);
    return {};
}

ns::Value WebViewController::tencentBindRecord(const std::string& verifier) {
    if (!tencentAccessToken(*qqClient_, verifier)) {
        finishFailed(kAuthorizeFailed);
        return {};
    }
    const auto user = qqClient_->getUserInfo();
    // The name serves as the uid of the Tencent record, so an absent or empty one fails the
    // sign-in just as a missing user does.
    if (!user || !user->name || user->name->empty()) {
        finishFailed(kAuthorizeFailed);
        return {};
    }
    return ns::Value::dictionary({{"uid", *user->name},
                                  {"token", qqClient_->tokenKey()},
                                  {"secret", qqClient_->tokenSecret()},
                                  {"type", "QQ"}});
}

void WebViewController::followOfficialAccount() {
    if (Type == 0) {
        qqClient_->addAndDelUser_flag(setting("tencent_official_name"), 1);
        return;
    }
    // Sina takes the official account by its number, Tencent above by its name.
    sinaClient_->friendshipsCreate(
        static_cast<std::uint64_t>(BuildSettings::shared().integer("sina_official_uid")));
}
