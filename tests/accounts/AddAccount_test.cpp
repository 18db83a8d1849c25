// Adding microblog accounts to the product account as a person does it: the service's page in the web view, the
// account typed in and access granted, then the binding on the product server, the lists read again and, for
// Sina and Tencent, the follow question.
#include <algorithm>
#include <string>
#include <vector>

#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/MultiPlatformAuthorize.h"
#include "Share_View/WebViewController.h"
#include "Share_View/weibologinauthorizeViewcontroller.h"
#include "accounts/AccountsFixture.h"
#include "foundation/CookieStore.h"
#include "foundation/CredentialStore.h"
#include "foundation/UserDefaults.h"
#include "kits/ProgressOverlay.h"
#include "ui/WebView.h"

namespace accountstest {
namespace {

// The question that follows the adding of a Sina or Tencent account. Answering 确定 sends a follow
// request for the official account, and 取消 declines it.
constexpr const char* kFollow = "是否关注鹤帆助手手机版？";

// Matches the "name" field exactly. An empty list gives false, since any_of finds nothing in an
// empty range.
bool hasAccount(const ns::Value& list, const std::string& name) {
    const auto& items = list.items();
    return std::any_of(items.begin(), items.end(), [&](const ns::Value& a) { return a["name"].stringValue() == name; });
}
std::string setting(const char* key) { return BuildSettings::shared().string(key); }

// One cookie in each cookie domain the screens know, and one of a neighbouring domain that always stays.
std::vector<std::string> plantCookies() {
    // The last entry is the Sina web domain without its first character, so ".a.test" would give
    // "a.test". It differs from the real domain by that character alone, which catches a clearing
    // that matches too loosely. The setting must not be empty, or substr(1) throws.
    std::vector<std::string> domains = {setting("sina_v1_cookie_domain"), setting("sina_web_cookie_domain"),
                                        setting("netease_cookie_domain"), setting("sohu_cookie_domain"),
                                        setting("sina_web_cookie_domain").substr(1)};
    // The cookies share name and value, so the domain is the only thing that tells them apart
    // afterwards.
    for (const auto& domain : domains)
        EXPECT_TRUE(ns::CookieStore::shared().setCookie({.name = "S", .value = "earlier", .domain = domain}));
    return domains;
}
// Returns the planted domains that still hold a cookie. Cookies the pages set in other domains are
// ignored, while a second cookie in a planted domain would appear twice. The result is sorted
// because the order of the store is not relied on, so callers must sort what they expect as well.
std::vector<std::string> cookieDomainsLeft(const std::vector<std::string>& planted) {
    std::vector<std::string> left;
    for (const auto& cookie : ns::CookieStore::shared().cookies())
        if (std::find(planted.begin(), planted.end(), cookie.domain) != planted.end()) left.push_back(cookie.domain);
    std::sort(left.begin(), left.end());
    return left;
}

struct AddingAccounts : AccountsFixture {
    // Pushes a new screen and lets the push finish. bindToProduct has an effect only for
    // weibologinauthorizeViewcontroller: for another screen type the if constexpr drops the
    // assignment, so that class needs no such member and the argument is ignored.
    template <typename Screen>
    std::shared_ptr<Screen> open(int type, bool bindToProduct = false) {
        auto screen = std::make_shared<Screen>();
        // Type and bCheckHF are set before the push, so whatever the screen does on being shown
        // already sees them.
        screen->Type = type;
        if constexpr (std::is_same_v<Screen, weibologinauthorizeViewcontroller>) screen->bCheckHF = bindToProduct;
        navigation->pushViewController(screen, true);
        t::settle();
        return screen;
    }
};

TEST_F(AddingAccounts, ATencentAccountIsBoundListedAndTheOfficialAccountFollowed) {
    logIn();
    // Planted before the screen exists, so a cookie missing at the end was removed in the course
    // of the flow.
    const auto planted = plantCookies();
    auto* opener = top();
    auto screen = open<WebViewController>(0);
    grant(*screen->view(), "public_12", "public123");
    // The answer 确定 is what makes the follow request counted at the end of this test; declining
    // would leave that count at zero.
    EXPECT_EQ(answerAlert("确定"), kFollow);
    ASSERT_TRUE(backTo(opener));
    t::settle();

    // Comparing the whole vector also catches a second notice for the same account.
    EXPECT_EQ(notices, std::vector<std::string>{"LoginSuccess"});
    // Only the old Sina pages' cookies went, for Tencent as well.
    std::vector<std::string> expected = planted;
    // Takes one entry out of the five, so four domains must survive. The find cannot miss, because
    // plantCookies puts this very setting into the list.
    expected.erase(std::find(expected.begin(), expected.end(), setting("sina_v1_cookie_domain")));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cookieDomainsLeft(planted), expected);

    // The binding is counted once by account and once by type, so a request sent twice or with the
    // wrong service fails here.
    EXPECT_EQ(countWith("product_api", "/member.php", "account", "public_12"), 1);
    EXPECT_EQ(countWith("product_api", "/member.php", "type", "tencent"), 1);
    // The lists were read again through the stored product login.
    const auto data = OverallData::sharedOverallData();
    EXPECT_TRUE(hasAccount(data->tencentAccountList(), "public_12"));
    EXPECT_TRUE(data->bCheckHFAccount());
    // Tencent's official account is followed by name, while the Sina request names it by user id.
    EXPECT_EQ(countWith("tencent_api", "/api/friends/add", "name", setting("tencent_official_name")), 1);
}

TEST_F(AddingAccounts, ASinaAccountOfTheOldInterfaceIsBound) {
    logIn();
    auto* opener = top();
    // The same class serves both services: type 0 opened Tencent above, and 1 opens Sina.
    auto screen = open<WebViewController>(1);
    grant(*screen->view(), "1850000012@sina.test", "public123");
    EXPECT_EQ(answerAlert("确定"), kFollow);
    ASSERT_TRUE(backTo(opener));
    EXPECT_EQ(notices, std::vector<std::string>{"LoginSuccess"});
    EXPECT_EQ(countWith("product_api", "/member.php", "account", "1850000012"), 1);
    EXPECT_TRUE(hasAccount(OverallData::sharedOverallData()->sinaAccountList(), "1850000012"));
    EXPECT_EQ(countWith("sina_v1", "/friendships/create.json", "user_id", setting("sina_official_uid")), 1);
    EXPECT_TRUE(ns::UserDefaults::standard().objectForKey("accessTokenVerifier").isAbsent())
        << "the verifier is good for one exchange";
}

TEST_F(AddingAccounts, ASinaAccountIsBoundThroughTheCodeOnce) {
    logIn();
    auto* opener = top();
    // The second argument sets bCheckHF, which in this test leads to a clientbind request to the
    // product server.
    auto screen = open<weibologinauthorizeViewcontroller>(1, true);
    grant(*screen->view(), "1850000012@sina.test", "public123");
    // The callback seen a second time starts nothing.
    ASSERT_TRUE(t::waitFor([&] { return screen->webView()->isHidden(); }));
    // The web view is hidden once the callback has been taken, so its request now holds the
    // callback address with the code. Copied earlier, it could still be the address of the login
    // page.
    ns::UrlRequest again;
    again.url = screen->webView()->request().url;
    screen->webView()->loadRequest(again);
    // The question is declined here, which is why the friendship request is expected to be missing
    // at the end.
    EXPECT_EQ(answerAlert("取消"), kFollow);
    ASSERT_TRUE(backTo(opener));
    EXPECT_EQ(notices, std::vector<std::string>{"LoginSuccess"});
    // A callback handled twice would show up here as a second exchange of the same code, and in
    // the next check as a second binding.
    EXPECT_EQ(requests("sina_v2", "/oauth2/access_token").size(), 1u);
    EXPECT_EQ(countWith("product_api", "/member.php", "action", "clientbind"), 1);
    EXPECT_EQ(countWith("product_api", "/member.php", "oauth_token_secret", "secret"), 1);
    EXPECT_TRUE(hasAccount(OverallData::sharedOverallData()->sinaAccountList(), "1850000012"));
    EXPECT_TRUE(requests("sina_v2", "/2/friendships/create.json").empty()) << "not asked to follow";
}

// No logIn here: with no product account, the added accounts go into a list on the device, and the
// credential store must hold the same list as the session.
TEST_F(AddingAccounts, WithoutAProductAccountTheAccountsMakeALocalListKeptAsSecret) {
    auto* opener = top();
    // Adds one account and declines the follow question. A null firstAlert means that the question
    // is the only alert; otherwise that text must be on screen together with the question.
    const auto add = [&](int type, const char* login, const char* password, const char* firstAlert) {
        auto screen = open<weibologinauthorizeViewcontroller>(type);
        grant(*screen->view(), login, password);
        if (!firstAlert) {
            EXPECT_EQ(answerAlert("取消"), kFollow) << login;
        } else {
            // The question follows the alert, both on screen; only the question has "取消".
            ASSERT_TRUE(t::waitFor([] { return t::visibleAlerts().size() == 2; })) << login;
            // Both lists are sorted before the comparison, so the test does not depend on which of
            // the two alerts is listed first.
            std::vector<std::string> shown;
            for (const auto& alert : t::visibleAlerts()) shown.push_back(alert->message());
            std::sort(shown.begin(), shown.end());
            std::vector<std::string> expected = {firstAlert, kFollow};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(shown, expected) << login;
            // The question goes first, by the button only it has. Both alerts can be answered with
            // 确定, so pressing that first might accept the follow question instead of closing the
            // other alert.
            ASSERT_TRUE(t::pressAlertButton("取消"));
            t::settle();
            EXPECT_EQ(answerAlert("确定"), firstAlert) << login;
        }
        EXPECT_TRUE(backTo(opener)) << login;
    };
    // The order matters for the checks below: Sina comes first and stays current, Tencent becomes
    // the second record, and the repeated Sina account must bring the alert without a third
    // record.
    add(1, "1850000012@sina.test", "public123", nullptr);
    add(0, "public_12", "public123", nullptr);
    add(1, "1850000012@sina.test", "public123", "授权账号已存在，请重新授权！");
    // Adding an account that is already there still posts the notice, so three calls give three
    // notices although only two records exist.
    EXPECT_EQ(notices, std::vector<std::string>(3, "LoginSuccess"));

    const auto data = OverallData::sharedOverallData();
    EXPECT_FALSE(data->bCheckHFAccount());
    ASSERT_EQ(data->accountArray().size(), 2u);
    EXPECT_EQ(data->usedUserDic()["name"].stringValue(), "1850000012") << "the first account stays current";
    // The default holds just the name of the current account; the records themselves are looked
    // for in the credential store below.
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey("HFused_2.0"), "1850000012");
    EXPECT_TRUE(hasAccount(data->tencentAccountList(), "public_12"));
    // The store keeps the list as JSON text. Parsing it and comparing it with the session's list
    // shows that both hold the same records in the same order.
    const auto stored = ns::parseJson(ns::CredentialStore::shared().get("WeiBoAccount", "accounts").value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, data->accountArray());
    // The records keep the order of adding, so index 0 is Sina and index 1 is Tencent.
    const ns::Value sina = (*stored)[0];
    // An OAuth 2.0 login yields a single token, which fills both fields. Its "time" is set too,
    // while the Tencent record has no such key.
    EXPECT_EQ(sina["key"], sina["secret"]);
    EXPECT_GT(sina["time"].intValue(), 0);
    EXPECT_FALSE((*stored)[1].contains("time"));
    EXPECT_TRUE(ns::UserDefaults::standard().objectForKey("WeiBoAccount").isAbsent()) << "never in the defaults";
}

TEST_F(AddingAccounts, ALocalAccountTheDeviceCannotKeepIsNotAdded) {
    auto* opener = top();
    // Set before access is granted, so the authorization itself goes through and only the storing
    // of the result fails.
    refuseCredentials();
    auto screen = open<weibologinauthorizeViewcontroller>(1);
    grant(*screen->view(), "1850000012@sina.test", "public123");
    EXPECT_EQ(answerAlert("确定"), "授权失败, 请检查网络");
    ASSERT_TRUE(backTo(opener));
    // Gives a late follow question a second to appear; checked at once, the empty list of alerts
    // would prove little.
    t::advance(1.0);
    EXPECT_TRUE(t::visibleAlerts().empty()) << "no follow question";
    EXPECT_TRUE(notices.empty());
    // The session must not hold what the store refused, or the account would be usable now and
    // gone at the next start.
    EXPECT_TRUE(OverallData::sharedOverallData()->accountArray().empty());
    EXPECT_TRUE(OverallData::sharedOverallData()->usedUserDic().isAbsent());
}

// Runs the same steps for two services on one screen class, with type 1 for NetEase and 0 for
// Sohu. Success is reported by an alert of its own, with neither a follow question nor a notice.
TEST_F(AddingAccounts, NetEaseByThePinAndSohuByTheVerifierAreBound) {
    struct Case {
        int type;
        const char* login;
        const char* uid;
        const char* type_name;
    };
    // The uid is the part of the login before the @. The NetEase id has 19 digits, more than a
    // double can hold: it would be rounded to 6500000000000000000, so comparing it as text shows
    // that it was never turned into one.
    const Case cases[] = {{1, "6500000000000000012@netease.test", "6500000000000000012", "163"},
                          {0, "300000012@sohu.test", "300000012", "sohu"}};
    logIn();
    auto* opener = top();
    for (const auto& c : cases) {
        // Planted again for each case, since the case before removed two of the domains.
        const auto planted = plantCookies();
        auto screen = open<MultiPlatformAuthorize>(c.type);
        grant(*screen->view(), c.login, "public123");
        EXPECT_EQ(answerAlert("确定"), "添加账号成功") << c.login;
        ASSERT_TRUE(backTo(opener));
        // The two cases use different type names, so the count stays 1 without clearing the
        // request log between them.
        EXPECT_EQ(countWith("product_api", "/member.php", "type", c.type_name), 1) << c.login;
        const auto data = OverallData::sharedOverallData();
        const ns::Value list = c.type == 0 ? data->souhuAccountList() : data->easeyAccountList();
        const auto& items = list.items();
        // These records are looked up by bind_username, so hasAccount, which reads "name", does
        // not serve here.
        EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                                [&](const ns::Value& a) { return a["bind_username"].stringValue() == c.uid; }))
            << c.login;
        // Both services' cookies go, whichever is added.
        std::vector<std::string> expected = {setting("sina_v1_cookie_domain"), setting("sina_web_cookie_domain"),
                                             setting("sina_web_cookie_domain").substr(1)};
        std::sort(expected.begin(), expected.end());
        // Five domains were planted and the NetEase and Sohu ones are gone, which leaves the three
        // Sina entries.
        EXPECT_EQ(cookieDomainsLeft(planted), expected) << c.login;
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(AddingAccounts, AFailedAuthorizationSaysSoAddsNothingAndAsksNothing) {
    // sinaOrTencent and sinaBound open the same class; only sinaBound sets bCheckHF.
    enum Screen { oldKeys, sinaOrTencent, sinaBound, multi };
    // One failure: the screen and login that lead to it, the request that is made to fail and the
    // alert expected in the end.
    struct Case {
        Screen screen;
        int type;
        const char* login;
        const char* password;
        const char* hostKey;  // nullptr: the stand-in answers as it does
        const char* path;
        const char* reply;  // a JSON rule's "status" and "body", or "drop"
        const char* alert;
    };
    const char* const addFailed = "添加账号失败, 请检查网络";
    const char* const authorizeFailed = "授权失败, 请检查网络";
    // A fragment of a rule and not a whole JSON object. Its body is JSON inside a JSON string,
    // hence the escaped quotes; the braces are added where the rule is put together.
    const char* const refusedCode =
        R"("status": 400, "body": "{\"error\": \"invalid_grant\", \"error_code\": 21325, \"request\": \"/oauth2/access_token\"}")";
    // The rows fail at later and later steps: the token, the lookup of the new account, then the
    // binding. Those with a null host key script nothing and use accounts the product server
    // refuses by itself, so the alert shows the reason it gives.
    const Case cases[] = {
        // The token host refuses the access token.
        {oldKeys, 0, "public_12", "public123", "tencent_token_host", "/cgi-bin/access_token",
         R"("status": 500, "body": "")", authorizeFailed},
        {sinaOrTencent, 0, "public_12", "public123", "tencent_token_host", "/cgi-bin/access_token",
         R"("status": 500, "body": "")", authorizeFailed},
        {multi, 0, "300000012@sohu.test", "public123", "sohu_host", "/oauth/access_token",
         R"("status": 401, "body": "")", authorizeFailed},
        // The Sina token endpoint refuses the code, cannot be reached, or answers with no token or no dictionary.
        {sinaOrTencent, 1, "1850000012@sina.test", "public123", "sina_v2_host", "/oauth2/access_token", refusedCode,
         authorizeFailed},
        {sinaBound, 1, "1850000012@sina.test", "public123", "sina_v2_host", "/oauth2/access_token", refusedCode,
         authorizeFailed},
        {sinaBound, 1, "1850000012@sina.test", "public123", "sina_v2_host", "/oauth2/access_token",
         R"("drop": true, "count": 2)", authorizeFailed},
        {sinaBound, 1, "1850000012@sina.test", "public123", "sina_v2_host", "/oauth2/access_token",
         R"("status": 200, "body": "{\"uid\": \"1850000012\", \"expires_in\": 3600}")", authorizeFailed},
        {sinaOrTencent, 1, "1850000012@sina.test", "public123", "sina_v2_host", "/oauth2/access_token",
         R"("status": 200, "body": "[\"access_token\", \"uid\"]")", authorizeFailed},
        // The new account cannot be looked up.
        {oldKeys, 1, "1850000012@sina.test", "public123", "sina_v1_host", "/users/show.json",
         R"("status": 500, "body": "")", authorizeFailed},
        {sinaOrTencent, 1, "1850000012@sina.test", "public123", "sina_v2_host", "/2/users/show.json",
         R"("status": 500, "body": "")", authorizeFailed},
        {multi, 1, "6500000000000000012@netease.test", "public123", "netease_host", "/account/verify_credentials.json",
         R"("status": 500, "body": "")", "获取账号信息失败，请检查账号是否异常"},
        // The product server refuses the binding: its reason when it gives one, else the network.
        {sinaBound, 1, "1850000012@sina.test", "public123", "product_api_host", "/member.php",
         R"("status": 200, "body": "{\"error\": true, \"msg\": \"error\"}")", addFailed},
        {multi, 0, "300000012@sohu.test", "public123", "product_api_host", "/member.php",
         R"("status": 200, "body": "{\"error\": true, \"msg\": \"error\"}")", addFailed},
        {oldKeys, 0, "zhangwei88", "qq456", nullptr, "/member.php", nullptr, "该微博账号已绑定其他鹤帆账号"},
        {sinaBound, 1, "zhangwei@demo.test", "sina456", nullptr, "/member.php", nullptr, "该微博账号已绑定其他鹤帆账号"},
        {multi, 1, "zhangwei@163.test", "wy456", nullptr, "/member.php", nullptr, "该微博账号已绑定其他鹤帆账号"},
    };
    logIn();
    auto* opener = top();
    // Taken once for all rows, because no row may change the list.
    const auto before = OverallData::sharedOverallData()->accountArray();
    for (const auto& c : cases) {
        std::shared_ptr<AuthorizeWebViewController> screen;
        if (c.screen == oldKeys) screen = open<WebViewController>(c.type);
        if (c.screen == sinaOrTencent) screen = open<weibologinauthorizeViewcontroller>(c.type);
        if (c.screen == sinaBound) screen = open<weibologinauthorizeViewcontroller>(c.type, true);
        if (c.screen == multi) screen = open<MultiPlatformAuthorize>(c.type);
        // The rule is set only once the login form is there, so requests made while the page loads
        // are answered as usual.
        ASSERT_TRUE(t::waitFor([&] { return t::findByText(*screen->view(), "userId") != nullptr; }));
        // With the path "/oauth2/access_token" and the reply "drop": true, "count": 2 this gives
        // {"path": "/oauth2/access_token", "drop": true, "count": 2}.
        if (c.hostKey) standIn.script(c.hostKey, std::string(R"({"path": ")") + c.path + R"(", )" + c.reply + "}");
        grant(*screen->view(), c.login, c.password);
        EXPECT_EQ(answerAlert("确定"), c.alert) << c.path << " " << c.login;
        ASSERT_TRUE(backTo(opener)) << c.path;
        t::advance(1.0);
        EXPECT_TRUE(t::visibleAlerts().empty()) << "no follow question after " << c.path;
        EXPECT_TRUE(notices.empty()) << c.path;
        EXPECT_EQ(OverallData::sharedOverallData()->accountArray(), before) << c.path;
        // A failed binding must not fall back to the list on the device, so the credential store
        // stays without an entry.
        EXPECT_FALSE(ns::CredentialStore::shared().get("WeiBoAccount", "accounts")) << c.path;
        // A failure before the binding must keep it from being sent, while the /member.php rows
        // fail in that very request and are left out. The std::string makes this a comparison of
        // text; two bare pointers would be compared by address.
        if (std::string(c.path) != "/member.php") {
            EXPECT_EQ(countWith("product_api", "/member.php", "action", "clientbind"), 0) << c.path;
        }
        // Lets the next row count its requests from zero.
        standIn.clearLog();
    }
}

TEST_F(AddingAccounts, OnlyTheCodeOfACallbackReachesTheTokenRequest) {
    auto* opener = top();
    auto screen = open<weibologinauthorizeViewcontroller>(1);
    ASSERT_TRUE(t::waitFor([&] { return t::findByText(*screen->view(), "userId") != nullptr; }));
    // Keys of the callback beside the code would change the token request if they were passed on.
    ns::UrlRequest callback;
    // The callback repeats names the token request uses itself and carries two codes. The first
    // code, abc, must be the one sent, and the other keys must leave no trace.
    callback.url = setting("product_api_host") +
                   "?code=abc&grant_type=password&client_id=other&redirect_uri=http%3A%2F%2Felsewhere&code=second";
    screen->webView()->loadRequest(callback);
    EXPECT_EQ(answerAlert("确定"), "授权失败, 请检查网络") << "the stand-in knows no such code";
    ASSERT_TRUE(backTo(opener));

    const auto sent = requests("sina_v2", "/oauth2/access_token");
    ASSERT_EQ(sent.size(), 1u);
    // Split first and decoded afterwards, so an encoded & inside a value cannot create an extra
    // piece. A piece that cannot be decoded is kept as it is and shows up in the comparison.
    std::vector<std::string> pieces;
    for (const auto& piece : ns::splitText(sent[0].query, "&")) pieces.push_back(ns::percentDecode(piece).value_or(piece));
    // The comparison covers the order and the number of the pieces, so an extra parameter fails as
    // surely as a changed one.
    EXPECT_EQ(pieces, (std::vector<std::string>{"client_id=" + setting("sina_app_key"),
                                                "client_secret=" + setting("sina_app_secret"),
                                                "grant_type=authorization_code",
                                                "redirect_uri=" + setting("product_api_host"), "code=abc"}));
    // The parameters travel in the query alone.
    EXPECT_EQ(sent[0].body, "");
}

TEST_F(AddingAccounts, RefusingOnTheSinaPageClosesTheScreenSilently) {
    auto* opener = top();
    auto screen = open<weibologinauthorizeViewcontroller>(1);
    ASSERT_TRUE(t::waitFor([&] { return t::findByText(*screen->view(), "userId") != nullptr; }));
    // This 取消 is pressed while the Sina page is showing, before any login is typed; no alert is
    // open at this point.
    ASSERT_TRUE(t::tapText("取消"));
    ASSERT_TRUE(backTo(opener));
    t::advance(1.0);
    EXPECT_TRUE(t::visibleAlerts().empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(requests("sina_v2", "/oauth2/access_token").empty());
}

TEST_F(AddingAccounts, APinPageElsewhereIsNoAnswer) {
    // With two headings that both fit, the first one counts.
    EXPECT_EQ(MultiPlatformAuthorize::pinOfPage("<p>x</p><h1>12345678</h1><h1>87654321</h1>"), "12345678");
    // Each page misses in one way: seven digits, a space among the digits, an attribute on the
    // tag, and no text at all.
    for (const char* page : {"<h1>1234567</h1>", "<h1>1234 5678</h1>", "<h1 class=\"pin\">12345678</h1>", ""})
        EXPECT_EQ(MultiPlatformAuthorize::pinOfPage(page), std::nullopt) << page;

    logIn();
    auto screen = open<MultiPlatformAuthorize>(1);
    ASSERT_TRUE(t::waitFor([&] { return t::findByText(*screen->view(), "userId") != nullptr; }));
    // The page holds a heading that pinOfPage accepts, but its address is on the Sohu host while
    // the screen is adding a NetEase account. Only the address can be the reason for ignoring it.
    screen->webView()->loadHTMLString("<html><body><h1>12345678</h1></body></html>",
                                      standIn.url("sohu_host", "/oauth/authorize"));
    ASSERT_TRUE(t::waitFor([&] { return !screen->webView()->isLoading(); }));
    t::advance(1.0);
    // A web view still on screen and no token request together show that the flow is still waiting
    // for its answer.
    EXPECT_FALSE(screen->webView()->isHidden());
    EXPECT_TRUE(requests("netease", "/oauth/access_token").empty());
}

}  // namespace
}  // namespace accountstest
