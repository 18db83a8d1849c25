/*
 * Takes a Sina or Tencent microblog login from the web page to the product account bound to it.
 * Type picks the page; the Tencent answer arrives in didReceiveVerifier, the Sina one in
 * request_didFinishLoadingWithResult. Both build an account record on a worker and pass it to
 * finishLogin, which looks up the product account and calls endAuthorized on the main thread with
 * "ok", "err" or "fail". On "err" the record is held, so that the next product login can bind it.
 */
#include "Classes/Menu/Login/loginAuthorizeViewController.h"

#include "Classes/Menu/Login/WeibologinBinDingAccount.h"
#include "Classes/StoredLogin.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "Settings/BuildSettings.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "ui/NavigationController.h"

namespace {

using Weak = std::weak_ptr<ui::Responder>;

std::shared_ptr<loginAuthorizeViewController> lock(const Weak& weak) {
    // The cast is unchecked, so the weak pointer must come from a controller of this class.
    return std::static_pointer_cast<loginAuthorizeViewController>(weak.lock());
}

// The end of a worker's login: an authorization that gave no login record failed; otherwise the product server
// is asked for the bound product account and the screen ends on the main thread, the worker waiting for it.
void finishLogin(const Weak& weak, const ns::Value& record) {
    if (!record.isDictionary()) {
        OverallMsg::sharedOverallMsg().showPromptMain(AuthorizeWebViewController::kAuthorizeFailed);
        // Leaves userInfoDic as it is, so a failed authorization adds no record for endAuthorized
        // to hold.
        ns::performOnMainAndWait([weak] {
            if (auto self = lock(weak)) self->endAuthorized("fail");
        });
        return;
    }
    // With the screen gone there is no need to ask the server. The pointer is checked again below,
    // because the screen can also go during the look-up.
    if (weak.expired()) return;
    const bool bound = loginAuthorizeViewController::findAccount(record);
    ns::performOnMainAndWait([weak, record, bound] {
        auto self = lock(weak);
        if (!self) return;
        // Filled before endAuthorized, which holds this record when no product account was found.
        self->userInfoDic = record;
        self->endAuthorized(bound ? "ok" : "err");
    });
}

}  // namespace

loginAuthorizeViewController::loginAuthorizeViewController()
    : AuthorizeWebViewController("授权", "正在打开授权页面"), qqClient_(std::make_shared<QQWeibo>()) {
    failureAlert = kAuthorizeFailed;
    const auto& settings = BuildSettings::shared();
    qqClient_->setAppKey(settings.string("tencent_app_key"));
    qqClient_->setAppSecret(settings.string("tencent_app_secret"));
}

loginAuthorizeViewController::~loginAuthorizeViewController() = default;

std::vector<std::string> loginAuthorizeViewController::cookieDomains() const {
    return {BuildSettings::shared().string("sina_web_cookie_domain")};
}

std::optional<std::string> loginAuthorizeViewController::authorizePage() {
    if (Type == 0) return tencentAuthorizePage(*qqClient_);
    return sinaAuthorizePage();
}

// Tests Type just as authorizePage does; the page and the address it returns to must belong to the
// same service.
std::string loginAuthorizeViewController::callbackAddress() const {
    return Type == 0 ? QQWeibo::tokenKit().callbackUrl() : sinaRedirectAddress();
}

void loginAuthorizeViewController::endLoadWeb() { hidePanel(); }

void loginAuthorizeViewController::didReceiveVerifier(const std::string& verifier) {
    Weak weak = weak_from_this();
    // The worker shares ownership of the client, which therefore outlives the screen if that
    // closes during the requests.
    ns::startWorker([weak, client = qqClient_, verifier] {
        // The token has to be obtained before the user can be asked for. An empty record makes
        // finishLogin report a failure.
        if (!tencentAccessToken(*client, verifier)) return finishLogin(weak, {});
        const auto user = client->getUserInfo();
        finishLogin(weak, tencentAccountRecord(*client, user.get()));
    });
}

void loginAuthorizeViewController::request_didFinishLoadingWithResult(const ns::Value& result) {
    webView()->setHidden(true);
    showPanel(exchangingLabel);
    // The look-up and the product server's answer are awaited on a worker, so the window stays responsive.
    Weak weak = weak_from_this();
    ns::startWorker([weak, result] {
        sinaWeibo20 client;
        // Set before the look-up, which is made on behalf of this token.
        client.setKeyaccess_token(result["access_token"].stringValue());
        std::shared_ptr<User> user;
        try {
            user = client.getUserShow(static_cast<std::uint64_t>(result["uid"].longLongValue()));
        } catch (const std::exception& e) {
            // Without the user's name there is no login record: the authorization failed.
            ns::log::debug("sina user look-up failed: {}", e.what());
        }
        finishLogin(weak, sinaAccountRecord(result, user.get()));
    });
}

// Blocks on the server, so it belongs on a worker. Without an answer it returns false before
// anything is stored, and finishLogin turns that into "err".
bool loginAuthorizeViewController::findAccount(const ns::Value& record) {
    const ns::Value result = StoredLogin::weiboLoginAccount(record);
    if (result.isAbsent()) return false;
    StoredLogin::takeLogin(result);
    StoredLogin::saveWeiboAccount(record);
    return true;
}

void loginAuthorizeViewController::endAuthorized(const std::string& result) {
    hidePanel();
    auto& pending = WeibologinBinDingAccount::sharedWeibologinBinDingAccount();
    if (result == "ok") {
        // Logged in with this account: an earlier held login is not this user's to bind.
        pending.clear();
        OverallData::sharedOverallData()->setBCheckHFAccount(true);
        // Comes before the notification because its observers move the screens themselves:
        // LoginViewController may pop one, which has to be itself and not this screen.
        popIfShown();
        ns::NotificationCenter::defaultCenter().post(nFromeType == 0 ? "LoginSuccess" : "LoginAuthorizeSuccess");
        return;
    }
    // Reached by "err" and "fail" alike; the record decides whether there is a login to hold and a
    // prompt to show.
    if (userInfoDic.isDictionary()) {
        pending.setWeibiDic(userInfoDic);
        OverallMsg::sharedOverallMsg().showPromptMain("未绑定鹤帆账号，登录鹤帆账号或注册新的鹤帆账号");
    }
    popIfShown();
}
