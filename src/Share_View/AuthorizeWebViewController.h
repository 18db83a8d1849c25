#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"
#include "services/FormDataRequest.h"
#include "kits/ProgressOverlay.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

class User;
class qqUser;
class QQWeibo;
class Weibo;

// What the screens share on which a person authorizes the application on a microblog service's own page: the
// full-screen web view with the progress panel and the back image, the page opened on a worker after the
// service's web cookies are deleted, the watch over every navigation for the service's answer, and the OAuth 2.0
// code exchange. The answer is taken only from a navigation to the screen's callback address, so no other page
// can slip a code or verifier in. Each screen gives its own texts, cookie domains, page and callback address and
// decides what happens with the answer. Used from the main thread; its workers hold the screen weakly.
class AuthorizeWebViewController : public ui::ViewController,
                                   public ui::WebViewDelegate,
                                   public kit::ProgressOverlayDelegate,
                                   public kit::FormDataRequestDelegate {
public:
    ~AuthorizeWebViewController() override;

    int Type = 1;                // 0 Tencent, any other Sina
    std::string verifierAccess;  // the OAuth 1.0a verifier taken from the callback
    bool bCheck = false;         // a code may still be exchanged in this visit

    // The value of the first "key=value" piece of the query (split at "&", then "="; a piece with more than one
    // "=" does not count); nothing when absent. Nothing is percent-decoded.
    static std::optional<std::string> valueForKey_ofQuery(std::string_view key, std::string_view query);

    // The navigation watch: every navigation is allowed; one to the callback address may carry the answer.
    bool webView_shouldStartLoadWithRequest_navigationType(ui::WebView& webView, const ns::UrlRequest& request,
                                                           ui::WebNavigationType type) override;
    // A page that cannot be loaded (no reply, or a server failure) while the person is still to answer ends the
    // waiting with the screen's failure alert; the person leaves with the back image.
    void webView_didFailLoadWithError(ui::WebView& webView, const std::string& error) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void hudWasHidden(kit::ProgressOverlay& overlay) override;
    void requestFinished(kit::FormDataRequest& request) override;
    void requestFailed(kit::FormDataRequest& request) override;

    // The back image: leaves the screen.
    virtual void cancelButtonClick();

    // The Sina kit's engine answer for a user who is already logged in: "请先登出！". No engine is attached to these
    // screens, so it stays unused.
    void engineAlreadyLoggedIn();

    ui::WebView* webView() const { return webView_.get(); }
    kit::ProgressOverlay* panel() const { return panel_.get(); }

    static constexpr const char* kAddFailed = "添加账号失败, 请检查网络";
    static constexpr const char* kAuthorizeFailed = "授权失败, 请检查网络";

    // The Sina answer of the OAuth 2.0 denial.
    static constexpr std::string_view kSinaDenialQuery =
        "error_uri=%2Foauth2%2Fauthorize&error=access_denied&error_description=user%20denied%20your%20request.&"
        "error_code=21330";

protected:
    AuthorizeWebViewController(std::string title, std::string openingLabel);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Each appearance: the panel with the opening label, and the page opened on a worker.
    void beginLoadWeb();
    // The worker that deletes the service's cookies and hands the page to the web view.
    void loadWeb();
    // Starts the code exchange for the code of a callback query; a running one is cancelled.
    void requestAccessTokenWithAuthorizeCode(const std::string& query);
    // A code arrived at the callback: by default it is exchanged with the screen's OAuth 2.0 client.
    virtual void didReceiveCode(const std::string& query) { requestAccessTokenWithAuthorizeCode(query); }

    // The OAuth 2.0 application whose code the screen exchanges: by default the first Sina application with the
    // product's redirect address.
    struct OAuth2Client {
        std::string clientId;
        std::string clientSecret;
        std::string redirectUri;
    };
    virtual OAuth2Client oauth2Client() const;
    // The Sina OAuth 2.0 page of that client.
    std::string sinaAuthorizePage() const;

    // The redirect address of the product's own Sina OAuth 2.0 application.
    static std::string sinaRedirectAddress();
    // The Tencent page for a fresh request token of the client's application, nothing without one.
    static std::optional<std::string> tencentAuthorizePage(QQWeibo& client);
    // The same for the Sina old interface, and the callback page to which it sends a grant.
    static std::optional<std::string> sinaV1AuthorizePage(Weibo& client);
    static std::string sinaV1CallbackAddress();
    // Worker: binds the record to the product account (Service::binDingAccount). Nothing when bound; else the
    // alert that says why: the server's reason when it gave one, otherwise "添加账号失败, 请检查网络".
    static std::optional<std::string> bindToProductAccount(const ns::Value& bindRecord);
    // The Tencent access token for the verifier: true when granted (the client then holds and has stored it).
    static bool tencentAccessToken(QQWeibo& client, const std::string& verifier);

    // The account records made after a granted authorization, nothing without the user looked up.
    static ns::Value sinaAccountRecord(const ns::Value& tokenReply, const User* user);
    static ns::Value tencentAccountRecord(const QQWeibo& client, const qqUser* user);

    // Member values.
    virtual std::vector<std::string> cookieDomains() const = 0;
    // Runs on the page worker; nothing when no page could be made.
    virtual std::optional<std::string> authorizePage() = 0;
    virtual std::string callbackAddress() const = 0;
    // The page request was handed to the web view.
    virtual void endLoadWeb() {}
    // A verifier arrived (web view hidden, panel showing the exchange label); start the exchange.
    virtual void didReceiveVerifier(const std::string& verifier) = 0;
    // The code exchange's granted reply, on the main thread: a dictionary with a non-empty "access_token" and a
    // positive "uid". A failed exchange has said "授权失败, 请检查网络" and closed the screen instead, so the person
    // can start again.
    virtual void request_didFinishLoadingWithResult(const ns::Value& result) = 0;

    // Worker: the Tencent access token for the verifier and the posting identity of the account that granted it
    // under the client's application; absent when the exchange or the look-up failed.
    static ns::Value tencentAccountSource(QQWeibo& client, const std::string& verifier);
    // Worker: keeps the posting identity made for the current account (absent: the authorization failed), says
    // what went wrong, and closes the screen.
    void keepCurrentAccountSource(const ns::Value& identity);

    // Runs the job on a new worker with the screen held, then lets the screen go on the main thread, so that a
    // screen left meanwhile ends there with its views.
    void startWorker(std::function<void()> job);

    void showPanel(const std::string& label);
    void hidePanel();
    // Pops the screen when it is still on its navigation stack, whatever lies above it.
    void popIfShown(bool animated = false);
    std::string exchangingLabel = "正在授权";
    std::string failureAlert = "网络异常";

private:
    std::string title_;
    std::string openingLabel_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<kit::ProgressOverlay> panel_;
    std::shared_ptr<kit::FormDataRequest> wbrequest;

    // No page to open, or the page failed: the panel goes and the failure alert shows.
    void pageFailed();
    void codeExchangeFailed();
};
