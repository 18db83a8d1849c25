// The automatic login at launch against the local stand-in: the stored product login, else the stored
// microblog login, filling the session state or showing why not.
#include "Classes/StoredLogin.h"

#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "Settings/BuildSettings.h"
#include "foundation/CookieStore.h"
#include "foundation/CredentialStore.h"
#include "foundation/Files.h"
#include "foundation/Json.h"
#include "foundation/UserDefaults.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

using hftest::StandIn;

class AutoLogin : public ::testing::Test {
protected:
    void SetUp() override { window_ = ui::testing::startApplication(); }

    // The requests the product server received, as "action=…" of their address.
    std::vector<std::string> productActions() {
        std::vector<std::string> actions;
        // A log that is missing or can't be parsed counts as no requests, so the comparison in the
        // test fails instead of the helper.
        const ns::Value log = ns::parseJson(standIn_.log("product_api")).value_or(ns::Value());
        for (const ns::Value& entry : log.items()) {
            const std::string query = entry["query"].stringValue();
            const auto at = query.find("action=");
            // Cuts from "action=" up to the next "&": "action=login&x=1" gives "action=login".
            // When no "&" follows, find returns npos, the length becomes huge and substr stops at
            // the end of the text.
            if (at != std::string::npos) actions.push_back(query.substr(at, query.find('&', at) - at));
        }
        return actions;
    }
    static std::vector<std::string> alertMessages() {
        std::vector<std::string> messages;
        for (const auto& alert : ui::testing::visibleAlerts()) messages.push_back(alert->message());
        return messages;
    }
    // A full Sina record whose token and key differ, so that a test can tell which of them was
    // sent. It has no "time", which makes the login fall back on its default expiry, and it
    // carries each of the four fields that belong in the credential store.
    static ns::Value sinaLogin(const char* token) {
        return ns::Value::dictionary({{"name", "1850000001"}, {"type", "SINA"}, {"token", token},
                                      {"key", "not-this"}, {"secret", "2.0"}, {"nickname", "林小雨"},
                                      {"appkey", "app-key-2"}, {"appsecret", "app-secret-2"}});
    }

    StandIn standIn_;
    std::shared_ptr<ui::Window> window_;
};

TEST_F(AutoLogin, StoredProductLoginFillsTheSessionState) {
    // Names the account that is to be current after the login; the name read from usedUserDic
    // below has to match it.
    ns::UserDefaults::standard().setObject("HFused_2.0", ns::Value("1850000001"));
    ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "demo123"));
    ASSERT_TRUE(StoredLogin::AutoLogin());

    const auto data = OverallData::sharedOverallData();
    EXPECT_TRUE(data->bCheckHFAccount());
    // The two accounts are the Tencent and the Sina one from the "ST" list. The 163 and Sohu
    // accounts arrive in lists of their own and don't count here.
    ASSERT_EQ(data->accountArray().size(), 2u);
    EXPECT_EQ(data->tencentAccountList().size(), 1u);
    EXPECT_EQ(data->sinaAccountList().size(), 1u);
    EXPECT_EQ(data->easeyAccountList().size(), 1u);
    EXPECT_EQ(data->souhuAccountList().size(), 1u);
    EXPECT_EQ(data->usedUserDic()["name"], ns::Value("1850000001"));
    EXPECT_EQ(data->nUsedType(), 1);
    // The demo accounts post through the built-in identity with their own tokens.
    const ns::Value identity = data->SinaAcountSourceDic()["1850000001"]["鹤帆助手"];
    EXPECT_EQ(identity["selectType"], ns::Value("1"));
    // The two tools take their tokens from different places: this one has the built-in application
    // key and the identity's token, the other one the current account's own key.
    EXPECT_EQ(data->sinaWeibo2_tools()->_consumerKey(), BuildSettings::shared().string("sina_app_key"));
    EXPECT_EQ(data->sinaWeibo2_tools()->Keyaccess_token(), identity["token"].stringValue());
    EXPECT_EQ(data->sinaREVodez2_tools()->Keyaccess_token(), data->usedUserDic()["key"].stringValue());
    // One login call makes two requests, first the login and then the bound accounts, in this
    // order.
    EXPECT_EQ(productActions(), (std::vector<std::string>{"action=login", "action=bindinfo"}));
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(AutoLogin, RefusedProductLoginShowsTheServersMessageAndKeepsBothLogins) {
    // The password is wrong while a good microblog login lies ready, so a fallback from one to the
    // other would show up as a success or as a second request.
    ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "wrong"));
    ASSERT_TRUE(StoredLogin::saveWeiboAccount(sinaLogin("sina-access-1850000001")));
    EXPECT_FALSE(StoredLogin::AutoLogin());
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"密码错误"}));
    EXPECT_EQ(productActions(), (std::vector<std::string>{"action=login"}));  // the microblog login is not tried
    EXPECT_FALSE(OverallData::sharedOverallData()->bCheckHFAccount());
    // A refusal must not delete anything: both logins are still there for the next launch.
    EXPECT_TRUE(OverallMsg::sharedOverallMsg().storedAccount());
    EXPECT_TRUE(StoredLogin::weiboAccount().isDictionary());
}

TEST_F(AutoLogin, ProductLoginWithoutNetworkSaysSo) {
    ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord("demo", "demo123"));
    standIn_.script("product_api_host", R"({"path": "/api/index.php", "drop": true, "count": 2})");
    EXPECT_FALSE(StoredLogin::AutoLogin());
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"网络异常"}));
}

TEST_F(AutoLogin, StoredMicroblogLoginOfABoundAccount) {
    ASSERT_TRUE(StoredLogin::saveWeiboAccount(sinaLogin("sina-access-1850000001")));
    // The tokens live in the credential store, not in the defaults.
    const auto preferences = ns::readFile(ns::UserDefaults::standard().path());
    // The file has to be readable before it is searched; otherwise a missing file would look like
    // one without secrets.
    ASSERT_TRUE(preferences);
    for (const char* secret : {"sina-access-1850000001", "app-secret-2"})
        EXPECT_EQ(preferences->find(secret), std::string::npos) << secret;
    // Reading joins the two halves again, and the result has to equal the saved record field by
    // field.
    EXPECT_EQ(StoredLogin::weiboAccount(), sinaLogin("sina-access-1850000001"));

    ASSERT_TRUE(StoredLogin::AutoLogin());
    const auto data = OverallData::sharedOverallData();
    EXPECT_TRUE(data->bCheckHFAccount());
    EXPECT_EQ(data->accountArray().size(), 2u);
    // The token rather than the key, the Sina type, and "123" for a record without an expiry.
    const ns::Value log = ns::parseJson(standIn_.log("product_api")).value_or(ns::Value());
    // Stops the test before the first entry is taken from an empty log.
    ASSERT_FALSE(log.empty());
    const std::string query = log[0]["query"].stringValue();
    for (const char* part : {"action=isbind", "type=sina", "token=sina-access-1850000001", "appuid=1850000001",
                             "expires_in=123"})
        EXPECT_NE(query.find(part), std::string::npos) << part;
}

TEST_F(AutoLogin, AMicroblogLoginKeptWithItsSecretsInTheDefaultsMovesThemOutWhenRead) {
    auto& defaults = ns::UserDefaults::standard();
    const ns::Value full = sinaLogin("sina-access-1850000001");
    // Written straight into the defaults, past saveWeiboAccount, to get a record with its secrets
    // still beside the plain fields.
    defaults.setObject("HFWeboAccount_2.0", full);
    // Puts the secrets into the file before the read. Without this, not finding them there later
    // could simply mean that they had never been written.
    ASSERT_TRUE(defaults.synchronize());
    // This first read has two effects: it returns the full record and moves the secrets, which the
    // checks below then look for.
    EXPECT_EQ(StoredLogin::weiboAccount(), full);
    const ns::Value plain = defaults.objectForKey("HFWeboAccount_2.0");
    for (const char* field : {"token", "key", "secret", "appsecret"}) EXPECT_FALSE(plain.contains(field)) << field;
    // The application key is not among the secret fields, so it stays in the defaults.
    EXPECT_EQ(plain["appkey"].stringValue(), "app-key-2");
    const auto preferences = ns::readFile(defaults.path());
    ASSERT_TRUE(preferences);
    EXPECT_EQ(preferences->find("app-secret-2"), std::string::npos);
    // The secrets are gone from the defaults by now, so this second read can only get them from
    // the credential store.
    EXPECT_EQ(StoredLogin::weiboAccount(), full) << "nothing lost";
}

TEST_F(AutoLogin, UnboundMicroblogLoginHasExpired) {
    ASSERT_TRUE(StoredLogin::saveWeiboAccount(sinaLogin("forged-token")));
    EXPECT_FALSE(StoredLogin::AutoLogin());
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"绑定账号信息过期，请重新登陆鹤帆账号！"}));
    // The record is kept although its binding was refused.
    EXPECT_TRUE(StoredLogin::weiboAccount().isDictionary());
}

TEST_F(AutoLogin, NothingStoredIsNoLoginAndNoMessage) {
    // With neither login stored there is nothing to send, so the list of requests stays empty as
    // well.
    EXPECT_FALSE(StoredLogin::AutoLogin());
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_TRUE(productActions().empty());

    ASSERT_TRUE(StoredLogin::saveWeiboAccount(sinaLogin("t")));
    StoredLogin::removeWeiboAccount();
    EXPECT_TRUE(StoredLogin::weiboAccount().isAbsent());
    // The credential store is asked directly, because weiboAccount gives up as soon as the
    // defaults hold no record and so couldn't reveal a credential left behind.
    EXPECT_FALSE(ns::CredentialStore::shared().get("HFWeboAccount_2.0", "1850000001"));
}

}  // namespace
