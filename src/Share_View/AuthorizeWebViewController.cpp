/*
 * Runs an authorization from opening the service's page to the answer. Each appearance starts a
 * worker that deletes cookies and obtains the page address, and the main thread then loads it into
 * the web view. The navigation watch picks a verifier, a code or a denial out of the callback
 * address; a verifier goes to the subclass, a code by default to the token request, whose reply
 * ends in the subclass hook or in a prompt and a pop. bCheck links these steps: it is true while
 * an answer is awaited and drops with the first one taken. The remaining helpers build page
 * addresses and account records for subclasses.
 */
#include "Share_View/AuthorizeWebViewController.h"

#include "Share_Logic/CurrentAccountSource.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/WeiboClientBase.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "Settings/BuildSettings.h"
#include "foundation/CookieStore.h"
#include "foundation/Json.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace {

std::string setting(const char* key) { return BuildSettings::shared().string(key); }

}  // namespace

AuthorizeWebViewController::AuthorizeWebViewController(std::string title, std::string openingLabel)
    : title_(std::move(title)), openingLabel_(std::move(openingLabel)) {}

// The request and the panel are shared objects that may outlive the screen, so both lose their
// delegate here. Either may be null: the panel before the view has loaded, the request when no
// exchange is running.
AuthorizeWebViewController::~AuthorizeWebViewController() {
    if (wbrequest) wbrequest->setDelegate({});
    if (panel_) {
        panel_->setDelegate({});
        panel_->removeFromSuperview();
    }
}

// An empty value and an absent key differ: "oauth_verifier=" gives an empty string, while
// "code=a=b" splits into three parts and is passed over. Callers that need a usable value
// therefore test for emptiness too.
std::optional<std::string> AuthorizeWebViewController::valueForKey_ofQuery(std::string_view key,
                                                                           std::string_view query) {
    for (const auto& piece : ns::splitText(query, "&")) {
        const auto parts = ns::splitText(piece, "=");
        if (parts.size() == 2 && parts[0] == key) return parts[1];
    }
    return std::nullopt;
}

void AuthorizeWebViewController::viewDidLoad() {
    auto self = std::static_pointer_cast<AuthorizeWebViewController>(shared_from_this());
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>(title_));
    view()->setBackgroundColor(gfx::Color::white(1));

    webView_ = std::make_shared<ui::WebView>(gfx::Rect{0, 0, 320, 480});
    webView_->setDelegate(self);
    view()->addSubview(webView_);

    auto* navigation = navigationController();
    // Sized after the navigation controller's view when there is one, but added to the screen's
    // own view, above the web view, so it goes away with the screen.
    panel_ = kit::ProgressOverlay::initWithView(navigation ? *navigation->view() : *view());
    view()->addSubview(panel_);
    panel_->setDelegate(self);
    panel_->setLabelText(openingLabel_);
    panel_->setDetailsLabelText("请稍后...");
    panel_->setSquare(true);

    // The action captures a bare `this`; passing the weak owner along is what ties the tap to the
    // screen's lifetime.
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));

    // The navigation watch clears this with the first verifier or code it takes, so a repeated
    // callback navigation starts no second exchange and later page failures stay silent.
    bCheck = true;
}

void AuthorizeWebViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    beginLoadWeb();
}

void AuthorizeWebViewController::beginLoadWeb() {
    showPanel(openingLabel_);
    startWorker([this] { loadWeb(); });
}

void AuthorizeWebViewController::startWorker(std::function<void()> job) {
    // Until the worker runs, the screen is held only weakly, and a screen already gone skips the
    // job. Once locked, the reference keeps the `this` captured by the job valid until the job
    // returns.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    ns::startWorker([weak, job = std::move(job)] {
        auto self = weak.lock();
        if (!self) return;
        job();
        // Hands the reference to the main thread. If the worker let go of the last one itself, the
        // destructor would take down views off the main thread.
        ns::performOnMain([self = std::move(self)] {});
    });
}

void AuthorizeWebViewController::loadWeb() {
    // Done before the page is requested, so that a web login left from an earlier visit does not
    // answer for the person.
    for (const auto& domain : cookieDomains()) ns::CookieStore::shared().deleteCookiesForDomain(domain);
    // Called on the worker because an implementation may first have to ask the service for a
    // request token, as the Tencent and old Sina helpers below do.
    const std::optional<std::string> page = authorizePage();
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    // Web view work belongs on the main thread. The screen is looked up again through the weak
    // pointer, and without a page the failure alert replaces both the load and endLoadWeb().
    ns::performOnMain([weak, page] {
        auto self = std::static_pointer_cast<AuthorizeWebViewController>(weak.lock());
        if (!self) return;
        if (!page) return self->pageFailed();
        ns::UrlRequest request;
        request.url = *page;
        self->webView_->loadRequest(std::move(request));
        self->endLoadWeb();
    });
}

void AuthorizeWebViewController::webView_didFailLoadWithError(ui::WebView&, const std::string& error) {
    ns::log::debug("authorization page: {}", error);
    // The callback address need not load as a page. Once its answer is taken bCheck is false, so a
    // failure there is not reported, nor is one that arrives after the screen has left its
    // navigation stack.
    if (bCheck && navigationController()) pageFailed();
}

void AuthorizeWebViewController::webViewDidFinishLoad(ui::WebView& webView) {
    // A server failure can still finish loading, so the status is checked here: 500 and above
    // count as failed, while a 404 page stays visible without an alert.
    if (webView.page().statusCode() >= 500 && bCheck && navigationController()) pageFailed();
}

void AuthorizeWebViewController::pageFailed() {
    hidePanel();
    OverallMsg::sharedOverallMsg().showPromptMain(failureAlert);
}

// The result is true on every path; the method only reads the address. An address that does not
// parse, or has another endpoint than the callback, is passed over before its query is looked at.
bool AuthorizeWebViewController::webView_shouldStartLoadWithRequest_navigationType(ui::WebView&,
                                                                                  const ns::UrlRequest& request,
                                                                                  ui::WebNavigationType) {
    const auto target = ns::parseUrl(request.url);
    const auto callback = ns::parseUrl(callbackAddress());
    if (!target || !callback || !target->sameEndpoint(*callback)) return true;
    const std::string& query = target->query;

    const std::string verifier = valueForKey_ofQuery("oauth_verifier", query).value_or("");
    if (!verifier.empty() && bCheck) {
        // Cleared before the hook runs, so another navigation to the callback during the exchange
        // cannot deliver the verifier twice.
        bCheck = false;
        webView_->setHidden(true);
        showPanel(exchangingLabel);
        verifierAccess = verifier;
        didReceiveVerifier(verifier);
    } else if (query == kSinaDenialQuery) {
        // Popped once the web view is done asking: the screen and its web view may go with the pop.
        std::weak_ptr<ui::Responder> weak = weak_from_this();
        ns::performOnMain([weak] {
            auto self = weak.lock();
            auto* controller = static_cast<AuthorizeWebViewController*>(self.get());
            if (!controller || !controller->navigationController()) return;
            auto& navigation = *controller->navigationController();
            // Popping removes the top screen, so the identity check keeps a different screen,
            // pushed in the meantime, from being removed instead.
            if (navigation.topViewController() == self) navigation.popViewController(false);
        });
    } else if (query.starts_with("code=") && !valueForKey_ofQuery("code", query).value_or("").empty() && bCheck) {
        // The code has to lead the query: "code=abc&state=1" is taken, "state=1&code=abc" is not.
        // The whole query is passed on, and the token request extracts the code from it.
        bCheck = false;
        didReceiveCode(query);
    }
    return true;
}

void AuthorizeWebViewController::requestAccessTokenWithAuthorizeCode(const std::string& query) {
    // The earlier request loses its delegate before it is replaced, so its late reply cannot be
    // mistaken for that of the new exchange.
    if (wbrequest) wbrequest->setDelegate({});
    // Only the code is taken from the callback, so nothing else the page put into it reaches the token request;
    // it is the code the navigation watch saw, the first one.
    const std::string code = ns::percentDecode(valueForKey_ofQuery("code", query).value_or("")).value_or("");
    const OAuth2Client client = oauth2Client();
    const HttpFields parameters{{"client_id", client.clientId},
                                {"client_secret", client.clientSecret},
                                {"grant_type", "authorization_code"},
                                {"redirect_uri", client.redirectUri},
                                {"code", code}};
    // The fields travel in the address although the method is POST. No "?" is added here, so the
    // generated string has to bring its own.
    wbrequest = kit::FormDataRequest::requestWithURL(setting("sina_v2_host") + "/oauth2/access_token" +
                                                      WeiboClientBase::generateParameterString(parameters));
    wbrequest->setRequestMethod("POST");
    wbrequest->setDelegate(std::static_pointer_cast<AuthorizeWebViewController>(shared_from_this()));
    wbrequest->startAsynchronous();
}

void AuthorizeWebViewController::requestFinished(kit::FormDataRequest& request) {
    // Clears the member first, so no finished request remains there when the hook or the pop runs.
    // The `request` reference is still read below, so the sender has to keep the object alive
    // during this call.
    wbrequest.reset();
    std::string error;
    const auto text = request.responseString();
    const auto reply = text ? ns::parseJson(*text, &error) : std::nullopt;
    // Success in the status is not enough: a 200 reply that carries "error_code", lacks the token
    // or has uid 0 is refused as well.
    const int status = request.responseStatusCode();
    // Only a token with its account is a grant: a refusal, or a reply without them, leaves nothing to keep.
    if (status < 200 || status >= 300 || !reply || !reply->isDictionary() || reply->contains("error_code") ||
        (*reply)["access_token"].stringValue().empty() || (*reply)["uid"].longLongValue() <= 0) {
        // For a parsed reply the service's own "error" text is logged; for an unreadable one the
        // parser's message stays in place.
        if (reply) error = (*reply)["error"].stringValue();
        ns::log::debug("error:{} (status {})", error.empty() ? "no token in the reply" : error, status);
        return codeExchangeFailed();
    }
    request_didFinishLoadingWithResult(*reply);
}

void AuthorizeWebViewController::requestFailed(kit::FormDataRequest& request) {
    wbrequest.reset();
    ns::log::debug("error:{}", request.error() == kit::RequestError::timedOut ? "timed out" : "connection failure");
    codeExchangeFailed();
}

void AuthorizeWebViewController::codeExchangeFailed() {
    hidePanel();
    OverallMsg::sharedOverallMsg().showPromptMain(kAuthorizeFailed);
    // Comes last because the pop may release the navigation stack's hold on this screen.
    popIfShown();
}

void AuthorizeWebViewController::hudWasHidden(kit::ProgressOverlay&) {}

void AuthorizeWebViewController::engineAlreadyLoggedIn() {
    std::make_shared<ui::AlertView>("", "请先登出！", std::weak_ptr<ui::AlertViewDelegate>{}, "确定")->show();
}

void AuthorizeWebViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void AuthorizeWebViewController::showPanel(const std::string& label) {
    panel_->setLabelText(label);
    panel_->show(true);
}

void AuthorizeWebViewController::hidePanel() { panel_->hide(true); }

std::string AuthorizeWebViewController::sinaRedirectAddress() { return setting("product_api_host"); }

AuthorizeWebViewController::OAuth2Client AuthorizeWebViewController::oauth2Client() const {
    return {setting("sina_app_key"), setting("sina_app_secret"), sinaRedirectAddress()};
}

std::string AuthorizeWebViewController::sinaAuthorizePage() const {
    // OAuth 2.0 expects the redirect address of the token request to equal the one sent with the
    // page. Both come from oauth2Client(), so an override changes them together.
    const OAuth2Client client = oauth2Client();
    return setting("sina_v2_host") + "/oauth2/authorize" +
           WeiboClientBase::generateParameterString({{"client_id", client.clientId},
                                                     {"response_type", "code"},
                                                     {"display", "mobile"},
                                                     {"redirect_uri", client.redirectUri}});
}

// Starts at 1 because the root has no screen below it to return to. With a stack of root, this
// screen and another, popping to index 0 removes the upper two. The loop ends right after the pop,
// since the stack it walks has then changed.
void AuthorizeWebViewController::popIfShown(bool animated) {
    auto* navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    for (std::size_t i = 1; i < stack.size(); ++i)
        if (stack[i].get() == this) {
            navigation->popToViewController(stack[i - 1].get(), animated);
            return;
        }
}

std::optional<std::string> AuthorizeWebViewController::tencentAuthorizePage(QQWeibo& client) {
    // A reported success with an empty key still yields no page, because the address is built from
    // that key alone.
    if (!client.requestToken() || client.tokenKey().empty()) return std::nullopt;
    return QQWeibo::tokenKit().authorizeUrl(client.tokenKey());
}

std::optional<std::string> AuthorizeWebViewController::sinaV1AuthorizePage(Weibo& client) {
    if (!client.requestRequestToken()) return std::nullopt;
    return Weibo::baseUrl() + "oauth/authorize" +
           WeiboClientBase::generateParameterString({{"oauth_token", client._requestToken().value_or(kit::OAuthToken{}).key},
                                                     {"display", "mobile"},
                                                     {"oauth_callback", "app"}});
}

std::string AuthorizeWebViewController::sinaV1CallbackAddress() {
    // The old interface sends a grant for the callback "app" to its own callback page.
    return Weibo::baseUrl() + "oauth/callback";
}

// Takes the client that made the page, as its request token goes into the exchange. The exchange
// comes first: it puts the access token into the client, which the user look-up and the token
// fields below then rely on. The account name serves as "uid", so a user without one gives an
// empty value.
ns::Value AuthorizeWebViewController::tencentAccountSource(QQWeibo& client, const std::string& verifier) {
    if (!tencentAccessToken(client, verifier)) return {};
    const auto user = client.getUserInfo();
    if (!user || !user->name || user->name->empty()) return {};
    return ns::Value::dictionary({{"uid", *user->name},
                                  {"appkey", client.appKey()},
                                  {"appsecret", client.appSecret()},
                                  {"token", client.tokenKey()},
                                  {"tokensecret", client.tokenSecret()},
                                  {"status", "1"}});
}

// An empty alert stands for success. All outcomes end in the same way, with the panel hidden and
// the screen popped, and differ only in the prompt.
void AuthorizeWebViewController::keepCurrentAccountSource(const ns::Value& identity) {
    std::string alert;
    if (!identity.isDictionary()) {
        alert = kAuthorizeFailed;
    } else {
        switch (CurrentAccountSource::keep(identity)) {
            case CurrentAccountSource::Outcome::kept: break;
            case CurrentAccountSource::Outcome::anotherAccount: alert = "授权不是当前账号，请重新授权！"; break;
            case CurrentAccountSource::Outcome::notStored: alert = kAuthorizeFailed; break;
        }
    }
    // Waiting keeps the local `alert`, captured by reference, alive while the main thread reads
    // it. The bare `this` relies on the calling worker holding the screen, as startWorker() does.
    ns::performOnMainAndWait([this, &alert] {
        hidePanel();
        if (!alert.empty()) OverallMsg::sharedOverallMsg().showPromptMain(alert);
        popIfShown(true);
    });
}

std::optional<std::string> AuthorizeWebViewController::bindToProductAccount(const ns::Value& bindRecord) {
    std::string refusal;
    if (Service::binDingAccount(bindRecord, &refusal)) return std::nullopt;
    return refusal.empty() ? kAddFailed : refusal;
}

bool AuthorizeWebViewController::tencentAccessToken(QQWeibo& client, const std::string& verifier) {
    // The key and secret sent here are still those of the request token. Parsing the reply
    // replaces them in the client, so the call has to be made before it.
    const std::string reply = QQWeibo::tokenKit().accessToken(
        {client.appKey(), client.appSecret(), client.tokenKey(), client.tokenSecret(), verifier, ""});
    if (reply.empty()) return false;
    client.parseTokenKeyWithResponse(reply);
    if (client.tokenKey().empty() || client.tokenSecret().empty()) return false;
    client.saveDefaultKey();
    return true;
}

// Needs a non-zero uid and a screen name; a missing picture only becomes an empty text. "name"
// holds the numeric uid as text and "nickname" the visible name. OAuth 2.0 issues one token
// without a separate secret, so the same token fills both "key" and "secret".
ns::Value AuthorizeWebViewController::sinaAccountRecord(const ns::Value& tokenReply, const User* user) {
    if (!user || user->uid == 0 || !user->screen_name) return {};
    return ns::Value::dictionary({
        {"bid", "123"},
        {"head", user->profile_image_url.value_or("")},
        {"type", "SINA"},
        {"nickname", *user->screen_name},
        {"name", std::to_string(static_cast<std::int64_t>(user->uid))},
        {"appkey", setting("sina_app_key_2")},
        {"appsecret", setting("sina_app_secret_2")},
        {"key", tokenReply["access_token"].stringValue()},
        {"secret", tokenReply["access_token"].stringValue()},
        {"time", tokenReply["expires_in"].stringValue()},
    });
}

// Call after tencentAccessToken() has succeeded, since "key" and "secret" are whatever token the
// client holds at that moment. Here "name" is the account name, not a number, a missing nick
// becomes empty, and no "time" entry is written.
ns::Value AuthorizeWebViewController::tencentAccountRecord(const QQWeibo& client, const qqUser* user) {
    if (!user || !user->name || user->name->empty()) return {};
    return ns::Value::dictionary({
        {"bid", "123"},
        {"head", user->head.value_or("")},
        {"type", "QQ"},
        {"nickname", user->nick.value_or("")},
        {"name", *user->name},
        {"appkey", setting("tencent_app_key_2")},
        {"appsecret", setting("tencent_app_secret_2")},
        {"key", client.tokenKey()},
        {"secret", client.tokenSecret()},
    });
}
