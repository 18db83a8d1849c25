/*
 * Binds a Sohu or NetEase account to the product account by OAuth, with Type 0 choosing Sohu and
 * other values NetEase. A request token leads to the authorization page, which yields a verifier:
 * Sohu through the callback address, NetEase as a PIN read from the page. A worker then trades the
 * verifier for an access token, fetches the profile, binds the account and refreshes the stored
 * login. The result returns to the main thread, which closes the screen.
 */
#include "Share_View/MultiPlatformAuthorize.h"

#include <exception>

#include "Classes/StoredLogin.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallMsg.h"
#include "WeiBoSDK/MultiPlat/multiPlatWeibo.h"
#include "foundation/Log.h"
#include "foundation/Regex.h"
#include "foundation/RunLoop.h"
#include "foundation/Url.h"
#include "foundation/UserDefaults.h"

namespace {

std::string setting(const char* key) { return BuildSettings::shared().string(key); }

}  // namespace

// Both clients are set up here because Type is not a constructor argument and is first read when
// the page is asked for.
MultiPlatformAuthorize::MultiPlatformAuthorize()
    : AuthorizeWebViewController("多平台授权", "正在打开授权页面"),
      easeClient_(std::make_shared<EaseWeibo>()),
      sohuClient_(std::make_shared<SohuWeibo>()) {
    easeClient_->setAuthType(2);
    easeClient_->set_consumerKey(setting("netease_app_key"));
    easeClient_->set_consumerSecret(setting("netease_app_secret"));
    sohuClient_->setAuthType(2);
    sohuClient_->set_consumerKey(setting("sohu_app_key"));
    sohuClient_->set_consumerSecret(setting("sohu_app_secret"));
    exchangingLabel = "正在打开授权页面";
}

MultiPlatformAuthorize::~MultiPlatformAuthorize() = default;

void MultiPlatformAuthorize::viewDidLoad() {
    setTitle("多平台授权");
    AuthorizeWebViewController::viewDidLoad();
}

// Looks for the whole heading first and then takes the digits out of it: "<h1>12345678</h1>" gives
// "12345678". Eight digits elsewhere on the page, or a heading with seven or nine, give nothing.
std::optional<std::string> MultiPlatformAuthorize::pinOfPage(const std::string& html) {
    static const auto block = ns::Regex::make(R"(<h1>\d{8}</h1>)");
    static const auto digits = ns::Regex::make(R"(\d{8})");
    const auto found = block->firstMatch(html);
    if (!found || found->text().empty()) return std::nullopt;
    const auto pin = digits->firstMatch(found->text());
    if (!pin) return std::nullopt;
    return pin->text();
}

// Covers both services whatever Type is.
std::vector<std::string> MultiPlatformAuthorize::cookieDomains() const {
    return {setting("netease_cookie_domain"), setting("sohu_cookie_domain")};
}

std::optional<std::string> MultiPlatformAuthorize::authorizePage() {
    if (Type == 0) {
        // The request token has to be fetched before the address is built, since its key goes into
        // the query; without one there is no page to open.
        if (!sohuClient_->requestRequestToken(SohuWeibo::apiBase())) return std::nullopt;
        return SohuWeibo::apiBase() + "oauth/authorize" +
               WeiboClientBase::generateParameterString(
                   {{"hd", "default"},
                    {"clientType", "phone"},
                    {"oauth_token", sohuClient_->_requestToken().value_or(kit::OAuthToken{}).key}});
    }
    if (!easeClient_->requestRequestToken(EaseWeibo::apiBase())) return std::nullopt;
    return EaseWeibo::apiBase() + "oauth/authorize" +
           WeiboClientBase::generateParameterString(
               {{"oauth_token", easeClient_->_requestToken().value_or(kit::OAuthToken{}).key},
                {"client_type", "mobile"}});
}

std::string MultiPlatformAuthorize::callbackAddress() const {
    // Only Sohu calls back; NetEase answers with a PIN on its own page.
    return Type == 0 ? SohuWeibo::apiBase() + "oauth/callback" : std::string();
}

void MultiPlatformAuthorize::endLoadWeb() { hidePanel(); }

void MultiPlatformAuthorize::didReceiveVerifier(const std::string& verifier) {
    // Set before the worker starts, so a page that finishes loading during the exchange does not
    // send its PIN a second time.
    exchanging_ = true;
    startWorker([this, verifier] {
        const std::string result = authorize(verifier);
        // The exchange blocks on the network and so stays off the main thread; the closing steps
        // touch the screen and run on it, while the worker waits for them.
        ns::performOnMainAndWait([this, result] { endAuthorized(result); });
    });
}

void MultiPlatformAuthorize::webViewDidFinishLoad(ui::WebView& page) {
    // Sohu's verifier arrives through the callback address, so its pages are not searched.
    if (Type == 0 || exchanging_) return;
    // The PIN counts only on a page of NetEase's own authorization host.
    const auto shown = ns::parseUrl(page.request().url);
    const auto host = ns::parseUrl(EaseWeibo::apiBase());
    // An address that cannot be parsed counts as a foreign page. The check comes before any script
    // runs in the page.
    if (!shown || !host || !shown->sameOrigin(*host)) return;
    const auto pin = pinOfPage(page.stringByEvaluatingJavaScriptFromString(
        "document.getElementsByTagName('html')[0].outerHTML"));
    // Pages before the PIN page, such as a login form, end here and stay visible.
    if (!pin) return;
    page.setHidden(true);
    verifierAccess = *pin;
    showPanel(exchangingLabel);
    didReceiveVerifier(*pin);
}

// Runs on the worker and returns "ok" or "err". The steps depend on each other in order: the
// profile request needs the access token, and the binding needs both the user id and the token. A
// refused token, a profile without an id and a refused binding each show their own prompt; an
// exception is just logged.
std::string MultiPlatformAuthorize::authorize(const std::string& verifier) {
    const bool sohu = Type == 0;
    // The cast gives both branches a common base type; without it the conditional expression would
    // mix two unrelated client classes and not compile.
    multiPlatWeibo& client = sohu ? static_cast<multiPlatWeibo&>(*sohuClient_) : *easeClient_;
    const std::string base = sohu ? SohuWeibo::apiBase() : EaseWeibo::apiBase();
    try {
        ns::UserDefaults::standard().setObject("accessTokenVerifier", verifier);
        if (!client.requestAccessToken(base + "oauth/access_token")) {
            OverallMsg::sharedOverallMsg().showPromptMain(kAuthorizeFailed);
            return "err";
        }
        const auto profile = sohu ? sohuClient_->getUserShow() : easeClient_->getUserShow();
        // A failed profile request leaves the id empty, so it ends the same way as a profile with
        // an empty id.
        const std::string uid = profile ? (*profile)["id"].stringValue() : std::string();
        if (uid.empty()) {
            OverallMsg::sharedOverallMsg().showPromptMain("获取账号信息失败，请检查账号是否异常");
            return "err";
        }
        const auto token = client._accessToken().value_or(kit::OAuthToken{});
        const ns::Value record = ns::Value::dictionary({{"uid", uid},
                                                        {"token", token.key},
                                                        {"secret", token.secret},
                                                        {"type", sohu ? "sohu" : "163"}});
        // The returned value is the refusal text, so a value means failure and an empty optional
        // means the account was bound.
        if (const auto refused = bindToProductAccount(record)) {
            OverallMsg::sharedOverallMsg().showPromptMain(*refused);
            return "err";
        }
        // Binding alone is not enough for "ok": the stored login must also refresh, and a failure
        // there shows no prompt from this method.
        return StoredLogin::accountRelsh() ? "ok" : "err";
    } catch (const std::exception& e) {
        ns::log::debug("e:{}", e.what());
    }
    return "err";
}

// The screen closes on failure too. Success is announced here, while the failures that have a
// message showed it in authorize, so "err" adds nothing.
void MultiPlatformAuthorize::endAuthorized(const std::string& result) {
    hidePanel();
    popIfShown(true);
    if (result == "ok") OverallMsg::sharedOverallMsg().showPromptMain("添加账号成功");
}
