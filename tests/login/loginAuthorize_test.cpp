// Logging in with a microblog account, as a person does it against the stand-in: from the login (or
// registration) screen to the service's authorization page in the web view, the account typed in and access
// granted, then the product server decides: a bound account logs in, an unbound one waits for the next product
// login, which binds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "Classes/Menu/Login/LoginViewController.h"
#include "Classes/Menu/Login/RegistrationViewController.h"
#include "Classes/Menu/Login/WeibologinBinDingAccount.h"
#include "Classes/Menu/Login/loginAuthorizeViewController.h"
#include "Classes/StoredLogin.h"
#include "Classes/testing/ShellFixture.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/Service.h"
#include "foundation/CookieStore.h"
#include "foundation/Json.h"
#include "foundation/NotificationCenter.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/WebView.h"

using shelltest::Shell;
namespace t = ui::testing;

namespace {

// The values are also the tags of the two buttons, which is how tapMicroblogButton finds them.
constexpr int kSina = 1;
constexpr int kTencent = 0;
// Shown when the service granted access but the product server knows no account for it.
// expectAlert compares the whole text, so it must match exactly.
const char* const kUnbound = "未绑定鹤帆账号，登录鹤帆账号或注册新的鹤帆账号";

// Requests the stand-in received for a path, as their query texts.
std::vector<std::string> requests(hftest::StandIn& standIn, const std::string& service, const std::string& path) {
    // In the order of the log. An unreadable log gives an empty list too, the same answer as when
    // no request came.
    std::vector<std::string> out;
    if (const auto log = ns::parseJson(standIn.log(service)))
        for (const auto& request : log->items())
            if (request["path"].stringValue() == path) out.push_back(request["query"].stringValue());
    return out;
}
// A sync is the product call that binds a held microblog login to the product account. It shares
// its path with other calls, so the action in the query decides.
int syncRequests(hftest::StandIn& standIn) {
    int count = 0;
    for (const auto& query : requests(standIn, "product_api", "/api/index.php"))
        count += query.find("action=sync") != std::string::npos;
    return count;
}

struct LoginWithMicroblog : ::testing::Test {
    hftest::StandIn standIn;
    std::unique_ptr<Shell> shell;
    // The names of the two login notifications in the order they were posted. The tests compare
    // the whole list, so a second or a wrong notice shows up.
    std::vector<std::string> notices;
    std::vector<ns::ObserverToken> observers;

    void SetUp() override {
        standIn.script("appstore_host",
                       R"({"path": "/lookup", "count": 20, "status": 200, "body": "{\"resultCount\":0,\"results\":[]}"})");
        // The holder lives as long as the process. A login left by an earlier test would be bound
        // by the next product login here, so it is cleared before and after.
        WeibologinBinDingAccount::sharedWeibologinBinDingAccount().clear();
        shell = std::make_unique<Shell>();
        ui::Application::shared().launch();
        ASSERT_TRUE(t::waitFor([&] { return !shell->app->isLaunching(); }));
        // Observed once the launch is over, so notices from the launch are not recorded. The
        // callbacks keep the name pointer, which is fine for string literals.
        for (const char* name : {"LoginSuccess", "LoginAuthorizeSuccess"})
            observers.push_back(ns::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const ns::Notification&) { notices.push_back(name); }));
    }
    void TearDown() override {
        WeibologinBinDingAccount::sharedWeibologinBinDingAccount().clear();
        // The callbacks write to this fixture, so they are let go before the shell is taken down.
        observers.clear();
        shell.reset();
    }

    ui::NavigationController& loginStack() { return *shell->app->loginNavigat; }
    // A plain pointer for comparing screens. It stays valid just as long as the stack or somebody
    // else holds the screen.
    ui::ViewController* top() { return loginStack().topViewController().get(); }

    // From the welcome screen to the login or registration screen, by the button with that picture.
    void open(const char* welcomeButton) {
        ASSERT_TRUE(t::tapPicture(welcomeButton));
        t::advance(1.0);
    }
    // Taps the screen's Sina or Tencent button: the authorization screen.
    std::shared_ptr<loginAuthorizeViewController> tapMicroblogButton(int service) {
        auto* opener = top();
        // Both the width and the tag are needed to pick the button. The search stops at the first
        // match, because the tap already opens the next screen.
        for (auto* button : t::findAll<ui::Button>(*opener->view()))
            if (button->frame().size.width == 73 && button->tag() == service) {
                t::tap(*button);
                break;
            }
        t::advance(1.0);
        auto screen = std::dynamic_pointer_cast<loginAuthorizeViewController>(loginStack().topViewController());
        // The function returns a value, so it cannot use ASSERT; callers have to check for null
        // themselves.
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // Taps the screen's Sina or Tencent button and waits for the service's page.
    std::shared_ptr<loginAuthorizeViewController> openMicroblogLogin(int service) {
        auto screen = tapMicroblogButton(service);
        if (!screen) return nullptr;
        const char* title = service == kSina ? "新浪微博 授权" : "腾讯微博 授权";
        // The title shows that the page has really loaded. Before that there are no fields to type
        // into.
        EXPECT_TRUE(t::waitFor([&] { return t::findByText(*screen->view(), title) != nullptr; })) << title;
        EXPECT_FALSE(screen->panel()->isShowing()) << "the panel hides once the page is handed over";
        return screen;
    }
    void grant(ui::View& page, const std::string& login, const std::string& password) {
        // The page's inputs are found by these texts. A missing element and one of another kind
        // both become null here and stop at the assertion below.
        auto* account = dynamic_cast<ui::TextField*>(t::findByText(page, "userId"));
        auto* secret = dynamic_cast<ui::TextField*>(t::findByText(page, "passwd"));
        ASSERT_TRUE(account && secret);
        ASSERT_TRUE(t::typeInto(*account, login));
        ASSERT_TRUE(t::typeInto(*secret, password));
        // Lowered first, so that the tap on "授权" meets no raised keyboard.
        ASSERT_TRUE(t::lowerKeyboard());
        ASSERT_TRUE(t::tapText("授权"));
    }
    // Closes the alert as well as checking it, so a later check for no visible alerts sees only
    // new ones.
    void expectAlert(const std::string& message) {
        ASSERT_TRUE(t::waitFor([] { return !t::visibleAlerts().empty(); })) << message;
        EXPECT_EQ(t::visibleAlerts().back()->message(), message);
        t::pressAlertButton("确定");
        t::settle();
    }
    // A Sina account that no product account has bound logs in; it is held.
    void loginUnbound() {
        // The assertions here leave just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        auto screen = openMicroblogLogin(kSina);
        ASSERT_TRUE(screen);
        grant(*screen->view(), "1850000012@sina.test", "public123");
        expectAlert(kUnbound);
    }
    // Being at home means that the home page's navigation controller has become the front layer in
    // place of the login overlay.
    bool atHome() { return t::waitFor([&] { return shell->layers().back() == shell->app->homePageNavigat.get(); }); }
    // Needs the login screen on top: it types into the first two fields found there and does not
    // wait for the answer.
    void productLogin(const std::string& user, const std::string& password) {
        auto fields = t::findAll<ui::TextField>(*top()->view());
        ASSERT_GE(fields.size(), 2u);
        ASSERT_TRUE(t::typeInto(*fields[0], user));
        ASSERT_TRUE(t::typeInto(*fields[1], password));
        ASSERT_TRUE(t::tapPicture("login_button.png"));
    }
};

TEST_F(LoginWithMicroblog, ForgedCallbacksAreIgnoredAndAGrantedBoundSinaAccountLogsIn) {
    open("loginbutton.png");
    // The service's own web cookies go before its page opens; a cookie of the bare domain is another one.
    auto& cookies = ns::CookieStore::shared();
    // The setting begins with a dot. Cutting the first character gives the bare domain, which the
    // cookie store keeps apart, so two cookies named SUB can exist at once.
    const std::string domain = BuildSettings::shared().string("sina_web_cookie_domain");
    ASSERT_TRUE(cookies.setCookie({.name = "SUB", .value = "earlier-user", .domain = domain}));
    ASSERT_TRUE(cookies.setCookie({.name = "SUB", .value = "other", .domain = domain.substr(1)}));

    auto screen = openMicroblogLogin(kSina);
    ASSERT_TRUE(screen);
    t::snapshot(*shell->window, "microblog-login-sina");
    std::vector<std::string> domains;
    for (const auto& cookie : cookies.cookies()) domains.push_back(cookie.domain);
    // Only the cookie of the dotted domain goes. The other one must survive, which shows that
    // cookies are matched by the exact domain and not by name.
    EXPECT_EQ(std::count(domains.begin(), domains.end(), domain), 0);
    EXPECT_EQ(std::count(domains.begin(), domains.end(), domain.substr(1)), 1);

    // Pages of other addresses carrying a code or a denial are not the callback.
    const std::string forged[] = {
        standIn.url("product_mobile_host", "/?code=forged"),
        standIn.url("product_api_host", "/elsewhere?code=forged"),
        standIn.url("sina_v2_host", "/?code=forged"),
        standIn.url("product_mobile_host", "/?" + std::string(AuthorizeWebViewController::kSinaDenialQuery)),
    };
    // The addresses are loaded in the authorization web view itself, so the screen sees them just
    // as it would see a redirect. They vary the host and the path, and the last one carries a
    // denial instead of a code.
    for (const auto& address : forged) {
        ns::UrlRequest request;
        request.url = address;
        screen->webView()->loadRequest(request);
        // The load must be over before the checks below, or the screen would not yet have had its
        // chance to react.
        ASSERT_TRUE(t::waitFor([&] { return !screen->webView()->isLoading(); })) << address;
    }
    EXPECT_TRUE(requests(standIn, "sina_v2", "/oauth2/access_token").empty());
    EXPECT_EQ(top(), screen.get());

    // Back to the authorization page, which still grants once.
    auto* web = screen->webView();
    // The forged pages lie on top of the authorization page in the web view's history, so up to
    // four steps back may be needed. canGoBack ends the loop if the title does not turn up.
    while (!t::findByText(*screen->view(), "新浪微博 授权") && web->canGoBack()) {
        web->goBack();
        ASSERT_TRUE(t::waitFor([&] { return !web->isLoading(); }));
    }
    // The demo user's Sina account is bound to the demo product account.
    grant(*screen->view(), "xiaoyu@demo.test", "sina123");
    ASSERT_TRUE(atHome());
    EXPECT_TRUE(t::visibleAlerts().empty());
    // Opened from the login screen, the success is announced under this name alone; from the
    // registration screen it has the other name.
    EXPECT_EQ(notices, std::vector<std::string>{"LoginSuccess"});
    // One exchange for the one real grant; the forged codes caused none.
    EXPECT_EQ(requests(standIn, "sina_v2", "/oauth2/access_token").size(), 1u);

    auto data = OverallData::sharedOverallData();
    EXPECT_TRUE(data->bCheckHFAccount());
    EXPECT_EQ(data->accountArray().size(), 2u);
    EXPECT_EQ(data->easeyAccountList().size(), 1u);
    const ns::Value stored = StoredLogin::weiboAccount();
    // The record's name is the Sina user id, although a mail address was typed in. The readable
    // name is kept as the nickname.
    EXPECT_EQ(stored["name"].stringValue(), "1850000001");
    EXPECT_EQ(stored["type"].stringValue(), "SINA");
    EXPECT_EQ(stored["nickname"].stringValue(), "林小雨");
    EXPECT_EQ(stored["appkey"].stringValue(), BuildSettings::shared().string("sina_app_key_2"));
    EXPECT_FALSE(stored["key"].stringValue().empty());
    // OAuth 2 hands out a single token, and the record carries it under both names.
    EXPECT_EQ(stored["key"], stored["secret"]);
    EXPECT_GT(stored["time"].intValue(), 0);
}

TEST_F(LoginWithMicroblog, TencentFromTheRegistrationScreenLogsInAndSaysSoToThatScreen) {
    open("registbutton.png");
    auto screen = openMicroblogLogin(kTencent);
    ASSERT_TRUE(screen);
    // Tells the authorization screen that the registration screen opened it. It decides which
    // notification is posted at the end.
    EXPECT_EQ(screen->nFromeType, 1);
    grant(*screen->view(), "linxiaoyu", "qq123");
    ASSERT_TRUE(atHome());
    EXPECT_EQ(notices, std::vector<std::string>{"LoginAuthorizeSuccess"});
    EXPECT_TRUE(OverallData::sharedOverallData()->bCheckHFAccount());

    const ns::Value stored = StoredLogin::weiboAccount();
    EXPECT_EQ(stored["name"].stringValue(), "linxiaoyu");
    EXPECT_EQ(stored["type"].stringValue(), "QQ");
    // The record names the second Tencent application although the first one was authorized.
    EXPECT_EQ(stored["appkey"].stringValue(), BuildSettings::shared().string("tencent_app_key_2"));
    // Unlike the Sina record, which has a time above zero, the Tencent record has no such entry at
    // all.
    EXPECT_FALSE(stored.contains("time"));
    const auto isbind = requests(standIn, "product_api", "/api/index.php");
    // Guards front() below. The first product call must be the question whether the account is
    // bound, so it is the one whose query is examined.
    ASSERT_FALSE(isbind.empty());
    EXPECT_NE(isbind.front().find("type=tencent"), std::string::npos);
    EXPECT_NE(isbind.front().find("expires_in=123"), std::string::npos);
}

TEST_F(LoginWithMicroblog, AnUnboundAccountWaitsAndTheNextProductLoginBindsIt) {
    open("loginbutton.png");
    // Kept to check that the authorization screen returns to this very screen, not to a new one.
    auto* login = top();
    auto screen = openMicroblogLogin(kSina);
    ASSERT_TRUE(screen);
    grant(*screen->view(), "1850000012@sina.test", "public123");
    expectAlert(kUnbound);
    EXPECT_EQ(top(), login);
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(OverallData::sharedOverallData()->bCheckHFAccount());
    // A reference to the shared holder, so the check at the end sees what the product login did to
    // it.
    auto& pending = WeibologinBinDingAccount::sharedWeibologinBinDingAccount();
    ASSERT_TRUE(pending.bCheckWeibo());
    EXPECT_EQ(pending.loginWeiboDic()["name"].stringValue(), "1850000012");
    EXPECT_TRUE(StoredLogin::weiboAccount().isAbsent()) << "an unbound login is not kept for the next start";

    // An ordinary product login on the same screen; nothing is typed or tapped for the binding.
    productLogin("zhangwei", "zhang123");
    ASSERT_TRUE(atHome());
    EXPECT_EQ(syncRequests(standIn), 1);
    bool bound = false;
    // The synced account has to show up in the session's own list, not merely at the server.
    for (const auto& account : OverallData::sharedOverallData()->accountArray().items())
        bound = bound || account["name"].stringValue() == "1850000012";
    EXPECT_TRUE(bound);
    EXPECT_FALSE(pending.bCheckWeibo()) << "used once";
}

TEST_F(LoginWithMicroblog, ARegistrationTakesTheHeldLoginAndEntersWithoutAskingForABinding) {
    open("registbutton.png");
    auto* registration = top();
    ASSERT_NO_FATAL_FAILURE(loginUnbound());
    // The refusal for lack of a binding leads back to the registration screen, which can then be
    // filled in.
    ASSERT_EQ(top(), registration);
    auto fields = t::findAll<ui::TextField>(*registration->view());
    ASSERT_EQ(fields.size(), 3u);
    ASSERT_TRUE(t::typeInto(*fields[0], "newuser2"));
    ASSERT_TRUE(t::typeInto(*fields[1], "newuser2@example.com"));
    ASSERT_TRUE(t::typeInto(*fields[2], "secret123"));
    ASSERT_TRUE(t::tapPicture("registration_button.png"));
    ASSERT_TRUE(atHome());
    // Gives a late request to bind an account the time to appear before the alerts are checked.
    t::settle();
    EXPECT_TRUE(t::visibleAlerts().empty()) << "no request to bind an account";
    EXPECT_EQ(syncRequests(standIn), 1);
    const auto accounts = OverallData::sharedOverallData()->accountArray();
    // The new product account has no other microblog, so the one in the list must be the held
    // login.
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["name"].stringValue(), "1850000012");

    // Without a held login the same step reports lists that did not come from a synchronization.
    EXPECT_FALSE(RegistrationViewController::login_PassWorld("newuser2", "secret123"));
    EXPECT_FALSE(RegistrationViewController::login_PassWorld("newuser2", "wrong-password"));
    EXPECT_EQ(OverallData::sharedOverallData()->accountArray().size(), 1u) << "a failed login stores nothing";
}

TEST_F(LoginWithMicroblog, AHeldLoginStaysUntilTheServerConfirmsTheSync) {
    open("loginbutton.png");
    ASSERT_NO_FATAL_FAILURE(loginUnbound());
    auto& pending = WeibologinBinDingAccount::sharedWeibologinBinDingAccount();
    ASSERT_TRUE(pending.bCheckWeibo());

    // Someone opens the microblog login again and leaves it with the back image: the held login stays.
    auto screen = openMicroblogLogin(kSina);
    ASSERT_TRUE(screen);
    auto back = screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView());
    // Leaving without a decision must not count as a new result that replaces or drops the held
    // login.
    t::tap(*back->customView());
    t::advance(1.0);
    EXPECT_NE(top(), screen.get());
    EXPECT_TRUE(pending.bCheckWeibo());

    // The product login goes through, but the server fails the synchronization.
    standIn.script("product_api_host", R"([{"path": "/api/index.php", "count": 1},
                                           {"path": "/api/index.php", "status": 500, "body": ""}])");
    // The first rule above lets one product call through, the login, and the second answers the
    // next one, the sync, with 500. The user still gets in, so the failure shows only in the lists
    // and in the holder.
    productLogin("zhangwei", "zhang123");
    ASSERT_TRUE(atHome());
    EXPECT_EQ(syncRequests(standIn), 1);
    auto bound = [] {
        for (const auto& account : OverallData::sharedOverallData()->accountArray().items())
            if (account["name"].stringValue() == "1850000012") return true;
        return false;
    };
    EXPECT_FALSE(bound());
    // Had the holder been emptied when the sync was sent, the account would be lost here and there
    // would be nothing to try again with.
    ASSERT_TRUE(pending.bCheckWeibo());

    // The next product login of the session asks again; the server's lists now carry the account.
    bool synced = false;
    std::string error;
    // Called directly, because the home page is in front and there is no login screen to type
    // into. synced starts as false, so true can only come from this call.
    EXPECT_FALSE(LoginViewController::loginAndFill("zhangwei", "zhang123", &error, &synced).isAbsent()) << error;
    // The total for the test: the failed attempt and this one.
    EXPECT_EQ(syncRequests(standIn), 2);
    EXPECT_TRUE(synced);
    EXPECT_TRUE(bound());
    EXPECT_FALSE(pending.bCheckWeibo());
}

TEST_F(LoginWithMicroblog, TheHolderBindsTheHeldLoginOrAGivenOneToTheLoggedInProductAccount) {
    auto& pending = WeibologinBinDingAccount::sharedWeibologinBinDingAccount();
    EXPECT_FALSE(pending.bangDing()) << "nothing held";
    open("loginbutton.png");
    ASSERT_NO_FATAL_FAILURE(loginUnbound());
    const ns::Value held = pending.loginWeiboDic();

    std::string error;
    // The service is called without the login screen, so no screen uses up the held login and the
    // holder's own binding can be tested.
    ASSERT_TRUE(Service::loginWithAllAccount_Password_ErrorMsg("zhangwei", "zhang123", &error).isDictionary()) << error;
    ns::Value forged = held;
    // Differs from the held login in the key alone, so the refusal has to come from the key.
    forged.set("key", "forged");
    EXPECT_FALSE(pending.bangDingAccount(forged));
    // The refused attempt with the other value has not spoiled the held one.
    EXPECT_TRUE(pending.bangDing());
    // Asked from the server again, so the binding is confirmed there and not just by the return
    // value.
    const ns::Value lists = Service::getallaccount();
    bool bound = false;
    for (const auto& account : lists["ST"].items()) bound = bound || account["name"] == held["name"];
    EXPECT_TRUE(bound);
}

TEST_F(LoginWithMicroblog, TheEngineAnswerForALoggedInUserAsksToLogOutFirst) {
    open("loginbutton.png");
    // Does not wait for the page, since the answer of the engine is delivered by hand below.
    auto screen = tapMicroblogButton(kSina);
    ASSERT_TRUE(screen);
    screen->engineAlreadyLoggedIn();
    expectAlert("请先登出！");
}

TEST_F(LoginWithMicroblog, ALogoutLetsAHeldLoginGo) {
    open("loginbutton.png");
    ASSERT_NO_FATAL_FAILURE(loginUnbound());
    ASSERT_TRUE(WeibologinBinDingAccount::sharedWeibologinBinDingAccount().bCheckWeibo());

    OverallData::ClearOverallData();  // what a logout does to the session
    EXPECT_FALSE(WeibologinBinDingAccount::sharedWeibologinBinDingAccount().bCheckWeibo());
    // The login screen is still on top, so the same user can log in as in the binding test. This
    // time no sync may follow, because the clearing emptied the holder.
    productLogin("zhangwei", "zhang123");
    ASSERT_TRUE(atHome());
    EXPECT_EQ(syncRequests(standIn), 0);
}

TEST_F(LoginWithMicroblog, RefusingOnTheSinaPageClosesTheScreen) {
    open("loginbutton.png");
    auto* login = top();
    auto screen = openMicroblogLogin(kSina);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(t::tapText("取消"));
    // The screen closes itself after the refusal; nobody taps the back image.
    ASSERT_TRUE(t::waitFor([&] { return top() == login; }));
    t::advance(1.0);
    // A refusal is the user's own choice, so it is not reported as a failure, and there is no code
    // to exchange for a token.
    EXPECT_TRUE(t::visibleAlerts().empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(requests(standIn, "sina_v2", "/oauth2/access_token").empty());
}

TEST_F(LoginWithMicroblog, AFailedAuthorizationSaysSoAndHoldsNothing) {
    // One broken step of the authorization: the account to log in with, and the host and path
    // whose request gets a 500.
    struct Case {
        int service;
        const char* login;
        const char* password;
        const char* hostKey;
        const char* path;
    };
    const Case cases[] = {
        // The Tencent token host refuses the access token.
        {kTencent, "linxiaoyu", "qq123", "tencent_token_host", "/cgi-bin/access_token"},
        // The Sina user cannot be looked up after the code exchange.
        {kSina, "xiaoyu@demo.test", "sina123", "sina_v2_host", "/2/users/show.json"},
        // The Sina token endpoint refuses the code.
        {kSina, "xiaoyu@demo.test", "sina123", "sina_v2_host", "/oauth2/access_token"},
    };
    open("loginbutton.png");
    auto* login = top();
    // The cases share one application, so each must leave the login screen as it found it. The
    // checks at the end of a round are also the starting conditions of the next.
    for (const auto& c : cases) {
        // Set before the screen opens. The authorization page itself still loads, so the failure
        // strikes after the user has granted access.
        standIn.script(c.hostKey, std::string(R"({"path": ")") + c.path + R"(", "status": 500, "body": ""})");
        auto screen = openMicroblogLogin(c.service);
        ASSERT_TRUE(screen);
        grant(*screen->view(), c.login, c.password);
        expectAlert("授权失败, 请检查网络");
        // A failure after the grant closes the screen by itself, since its page has nothing more
        // to offer.
        ASSERT_TRUE(t::waitFor([&] { return top() == login; })) << c.path;
        t::advance(1.0);
        EXPECT_TRUE(t::visibleAlerts().empty()) << c.path;
        // Neither the holder nor the stored record may keep a half-finished login, or a later
        // product login would try to bind it.
        EXPECT_FALSE(WeibologinBinDingAccount::sharedWeibologinBinDingAccount().bCheckWeibo()) << c.path;
        EXPECT_TRUE(StoredLogin::weiboAccount().isAbsent()) << c.path;
        EXPECT_TRUE(notices.empty()) << c.path;
        EXPECT_FALSE(OverallData::sharedOverallData()->bCheckHFAccount()) << c.path;
    }
}

}  // namespace

// Stands outside the unnamed namespace but can still use the fixture, whose name is visible
// throughout the same source file.
TEST_F(LoginWithMicroblog, AnAuthorizationPageThatCannotOpenSaysSoAndStopsWaiting) {
    const std::tuple<int, const char*, const char*> cases[] = {
        // The Sina page's service is down.
        {kSina, "sina_v2_host", R"({"path": "/oauth2/authorize", "drop": true, "count": 5})"},
        // The Tencent token host gives no request token, so there is no page to open.
        {kTencent, "tencent_token_host", R"({"path": "/cgi-bin/request_token", "status": 500, "body": ""})"},
    };
    open("loginbutton.png");
    auto* login = top();
    for (const auto& [service, hostKey, rule] : cases) {
        standIn.script(hostKey, rule);
        // Not openMicroblogLogin, which would wait for a page title that cannot appear here.
        auto screen = tapMicroblogButton(service);
        ASSERT_TRUE(screen);
        expectAlert("授权失败, 请检查网络");
        // The panel is normally hidden when the page is handed over. Here no page comes, so the
        // failure has to hide it.
        EXPECT_FALSE(screen->panel()->isShowing()) << hostKey;
        // The person leaves with the back image and may try again.
        EXPECT_EQ(top(), screen.get()) << hostKey;
        // Unlike a failure after the grant, this one leaves the screen open, so the test has to go
        // back itself before the next case.
        t::tap(*screen->navigationItem().leftBarButtonItem()->customView());
        t::advance(1.0);
        EXPECT_EQ(top(), login) << hostKey;
        EXPECT_TRUE(t::visibleAlerts().empty()) << hostKey;
    }
}
