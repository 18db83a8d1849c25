/*
 * Holds one OAuth 1.0a client for each service, and Type decides which of them serves the page,
 * the callback address and the exchange. Once the verifier arrives, a worker trades it for an
 * access token, builds the identity dictionary and passes it to keepCurrentAccountSource(). A
 * failed Sina exchange passes an empty value along the same way.
 */
#include "Share_View/CustomSourceWebViewController.h"

#include <cstdint>
#include <exception>

#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"

namespace {

std::string setting(const char* key) { return BuildSettings::shared().string(key); }

}  // namespace

CustomSourceWebViewController::CustomSourceWebViewController()
    : AuthorizeWebViewController(OverallData::sharedOverallData()->usedUserDic()["nickname"].stringValue() + "帐号授权",
                                 "正在打开授权页面"),
      sinaClient_(std::make_shared<Weibo>()),
      qqClient_(std::make_shared<QQWeibo>()) {
    // Both clients get their keys here because Type is read only in viewWillAppear(), after
    // construction.
    sinaClient_->setAuthType(2);
    sinaClient_->set_consumerKey(setting("sina_app_key_2"));
    sinaClient_->set_consumerSecret(setting("sina_app_secret_2"));
    qqClient_->setAppKey(setting("tencent_app_key_2"));
    qqClient_->setAppSecret(setting("tencent_app_secret_2"));
}

CustomSourceWebViewController::~CustomSourceWebViewController() = default;

void CustomSourceWebViewController::viewWillAppear(bool animated) {
    Type = OverallData::sharedOverallData()->nUsedType();
    AuthorizeWebViewController::viewWillAppear(animated);
}

std::vector<std::string> CustomSourceWebViewController::cookieDomains() const {
    return {setting("sina_v1_cookie_domain")};
}

std::optional<std::string> CustomSourceWebViewController::authorizePage() {
    return Type == 0 ? tencentAuthorizePage(*qqClient_) : sinaV1AuthorizePage(*sinaClient_);
}

std::string CustomSourceWebViewController::callbackAddress() const {
    return Type == 0 ? QQWeibo::tokenKit().callbackUrl() : sinaV1CallbackAddress();
}

void CustomSourceWebViewController::endLoadWeb() { hidePanel(); }

void CustomSourceWebViewController::didReceiveVerifier(const std::string& verifier) {
    startWorker([this, verifier] {
        // sinaSource() takes no verifier, so the Sina one is put into the user defaults before the
        // exchange starts; Tencent's is passed directly.
        if (Type != 0) ns::UserDefaults::standard().setObject("accessTokenVerifier", verifier);
        keepCurrentAccountSource(Type == 0 ? tencentAccountSource(*qqClient_, verifier) : sinaSource());
    });
}

ns::Value CustomSourceWebViewController::sinaSource() {
    try {
        // A refused exchange, a user id of 0 and a thrown exception all end the same way, as an
        // empty value.
        if (!sinaClient_->requestAccessToken() || sinaClient_->_userid() == 0) return {};
    } catch (const std::exception& e) {
        ns::log::debug("e:{}", e.what());
        return {};
    }
    const auto token = sinaClient_->_accessToken().value_or(kit::OAuthToken{});
    // The cast makes to_string write the id as a whole number, without a fraction.
    return ns::Value::dictionary({{"uid", std::to_string(static_cast<std::int64_t>(sinaClient_->_userid()))},
                                  {"appkey", setting("sina_app_key_2")},
                                  {"appsecret", setting("sina_app_secret_2")},
                                  {"token", token.key},
                                  {"tokensecret", token.secret},
                                  {"status", "1"}});
}
