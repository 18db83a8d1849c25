// Posting identities as a person handles them: the lists of an account's identities filled from the product server,
// an identity of the user's own application registered, authorized on the service's page and chosen; the current
// account authorized under the product's second application; and the analysis service's authorization of a Sina
// account.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Menu/Config/AddSoureViewController.h"
#include "support/LetGo.h"
#include "Classes/Menu/Config/CustomHFsourceViewController.h"
#include "Classes/Menu/Config/CustomSourceListViewController.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/CurrentAccountSource.h"
#include "Share_Logic/FansAnalysisToken.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_View/CustomSourceAuthorizeView.h"
#include "Share_View/CustomSourceSianAuthorizeViewcontroller.h"
#include "Share_View/CustomSourceWebViewController.h"
#include "Share_View/FansAuthorizeViewcontroller.h"
#include "Share_View/NewBaseAccountListViewController.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "accounts/AccountsFixture.h"
#include "foundation/Clock.h"
#include "foundation/UserDefaults.h"
#include "kits/ProgressOverlay.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace accountstest {
namespace {

// The identity an account has without registering anything; in these tests it stands last in the
// list, below the user's own.
constexpr const char* kBuiltIn = "鹤帆助手";
constexpr const char* kOwn = "我的应用";
// Asked when an identity without authorization is tapped. 确定 leads on to the authorization page.
constexpr const char* kAsk = "没有授权，是否进入授权页进行授权";

// Shared steps for the identity tests. Platform numbers are the same throughout: 1 is Sina and 0
// is Tencent.
struct PostingIdentities : AccountsFixture {
    std::shared_ptr<OverallData> data;

    // The demo user with the Sina account current and an application of his own registered for the service.
    void SetUp() override {
        // The base fixture is set up first, since logIn builds on it, and the session object is
        // fetched after the login.
        AccountsFixture::SetUp();
        logIn();
        data = OverallData::sharedOverallData();
    }
    // Gives the first record of that name, or an absent value when the account is not in the list.
    ns::Value account(const std::string& name) {
        for (const auto& record : data->accountArray().items())
            if (record["name"].stringValue() == name) return record;
        return {};
    }
    // Tests about the Sina account call this first, because linxiaoyu is the current account after
    // the login.
    void useAccount(const std::string& name) {
        data->setUsingAccount_AccountSourceDic(account(name), {});
    }
    // Registers kOwn for one service and reads the identities again. Only a Sina application gets
    // a callback address. The key own-sina-key is looked for later in the token request and in the
    // posting tool. A failed ASSERT here leaves only this helper; the test that called it goes on.
    void registerOwnApplication(int platform) {
        std::string error;
        ASSERT_TRUE(Service::addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg(
            kOwn, platform ? "own-sina-key" : "own-tencent-key", "own-secret", 0, platform,
            platform ? standIn.url("product_mobile_host", "/own-callback") : "", &error))
            << error;
        // Reads the identities of the current account, so the account of the matching service has
        // to be made current before the call.
        data->getSourceArray(data->usedUserDic());
    }
    // Each service has a map of its own, keyed by account name and then by identity name.
    ns::Value identity(OverallData::Platform platform, const std::string& accountName, const std::string& name) {
        const ns::Value map =
            platform == OverallData::Platform::sina ? data->SinaAcountSourceDic() : data->TencentAcountSourceDic();
        return map[accountName][name];
    }
    // Sets no properties on the screen, so the tests see the values it starts with.
    template <typename Screen>
    std::shared_ptr<Screen> open() {
        auto screen = std::make_shared<Screen>();
        navigation->pushViewController(screen, true);
        t::settle();
        return screen;
    }
    // Taps the row of the identity.
    void tapRow(PostingIdentityListViewController& list, const std::string& name) {
        // The row is the position of the name in sourceArray: with kOwn and kBuiltIn listed,
        // kBuiltIn is row 1.
        const auto& names = list.sourceArray();
        const auto at = std::find(names.begin(), names.end(), name);
        // Must come before the row is worked out, since a name not found would give the row after
        // the last.
        ASSERT_NE(at, names.end()) << name;
        auto cell = list.table()->cellForRowAtIndexPath({0, static_cast<int>(at - names.begin())});
        ASSERT_TRUE(cell);
        t::tap(*cell);
        t::settle();
    }
    // Joins the label texts with a bar after each, so labels "a" and "b" read "a|b|". A row
    // without a cell gives an empty text.
    std::string rowText(PostingIdentityListViewController& list, int row) {
        auto cell = list.table()->cellForRowAtIndexPath({0, row});
        std::string text;
        if (cell)
            for (auto* label : t::findAll<ui::Label>(*cell)) text += label->text() + "|";
        return text;
    }
};

TEST_F(PostingIdentities, AnOwnSinaIdentityIsAuthorizedOnItsPageAndThenChosen) {
    // The account is chosen before the registration, which reads the identities of whichever
    // account is current.
    useAccount("1850000001");
    registerOwnApplication(1);
    auto list = open<CustomSourceListViewController>();
    // The user's own identity comes first, so it is the row 0 whose text is read below.
    ASSERT_EQ(list->sourceArray(), (std::vector<std::string>{kOwn, kBuiltIn}));
    t::snapshot(*shell->window, "posting-identities");

    tapRow(*list, kOwn);
    EXPECT_EQ(answerAlert("确定"), kAsk);
    // The cast gives null when another screen is on top, and the assertion then ends the test
    // before the page is used.
    auto page = std::dynamic_pointer_cast<CustomSourceAuthorizeView>(navigation->topViewController());
    ASSERT_TRUE(page);
    grant(*page->view(), "xiaoyu@demo.test", "sina123");
    ASSERT_TRUE(backTo(list.get()));
    EXPECT_TRUE(t::visibleAlerts().empty());
    // The code is exchanged under the key of the user's own application, and the token then goes
    // to the product server as customtoken.
    EXPECT_EQ(countWith("sina_v2", "/oauth2/access_token", "client_id", "own-sina-key"), 1);
    EXPECT_EQ(countWith("product_api", "/api/index.php", "action", "customtoken"), 1);

    const ns::Value own = identity(OverallData::Platform::sina, "1850000001", kOwn);
    // A sourceType of "1" marks an authorized identity; the failure tests below expect "0".
    EXPECT_EQ(own["sourceType"].stringValue(), "1");
    EXPECT_EQ(own["uid"].stringValue(), "1850000001");
    // The Sina login gives a single token, which fills both fields. The Tencent test expects two
    // different values.
    EXPECT_EQ(own["token"], own["tokenSerice"]);
    EXPECT_FALSE(own["accountbid"].stringValue().empty());
    // The expiry is a point in time in seconds and not a duration, so it can be compared with the
    // clock directly.
    EXPECT_GT(own["expires"].longLongValue(), ns::Clock::nowWholeSeconds());
    // Only the fixed end of the text is searched for, because the time left in front of it depends
    // on the clock.
    EXPECT_NE(rowText(*list, 0).find("后过期"), std::string::npos) << rowText(*list, 0);

    // The identity in use does nothing at a tap here; the authorized one is chosen.
    tapRow(*list, kBuiltIn);
    EXPECT_EQ(countWith("product_api", "/api/index.php", "action", "customswitch"), 0);
    tapRow(*list, kOwn);
    // The panel covers the time of the switch, so the request and the new selection are checked
    // only once it is gone.
    ASSERT_TRUE(t::waitFor([&] { return !list->panel()->isShowing(); }));
    // The switch names the identity by the accountbid that came with the authorization, which is
    // why that was checked for being filled.
    EXPECT_EQ(countWith("product_api", "/api/index.php", "bid", own["accountbid"].stringValue()), 1);
    // Choosing one identity must also take the mark from the other, so both are checked.
    EXPECT_EQ(identity(OverallData::Platform::sina, "1850000001", kOwn)["selectType"].stringValue(), "1");
    EXPECT_EQ(identity(OverallData::Platform::sina, "1850000001", kBuiltIn)["selectType"].stringValue(), "0");
    EXPECT_EQ(top(), list.get());
    EXPECT_EQ(data->sinaWeibo2_tools()->_consumerKey(), "own-sina-key") << "posts now go out under the identity";
}

TEST_F(PostingIdentities, TheServersAnswersToASwitch) {
    useAccount("1850000001");
    struct Case {
        const char* reply;
        const char* alert;  // nullptr: the picker closes
        const char* sourceTypeAfter;
    };
    // With error 2 the identity loses its authorization in the session, and sourceType drops to
    // "0". With error 1 the message is shown and the identity stays authorized.
    const Case cases[] = {
        {nullptr, nullptr, "1"},
        {R"({"error": 2, "msg": "该来源尚未授权，请先授权"})", "该来源尚未授权，请先授权", "0"},
        {R"({"error": 1, "msg": "账号未绑定"})", "账号未绑定", "1"},
    };
    for (const auto& c : cases) {
        // Reads the identities from the server again, so the "0" left by the error 2 row does not
        // reach the last row, which expects "1".
        data->getSourceArray(data->usedUserDic());
        auto* opener = top();
        auto picker = open<CustomHFsourceViewController>();
        // toJson turns the reply into a quoted and escaped JSON string, so it can stand as the
        // body inside the rule. A null reply sets no rule and leaves the server to answer as
        // usual.
        if (c.reply)
            standIn.script("product_api_host",
                           std::string(R"({"path": "/api/index.php", "status": 200, "headers": [["Content-Type", )"
                                       R"("application/json; charset=utf-8"]], "body": )") +
                               ns::toJson(ns::Value(c.reply)) + "}");
        // The picker switches to the identity in use too.
        tapRow(*picker, kBuiltIn);
        // After a refusal the picker stays open and the test has to close it; after a success it
        // closes by itself.
        if (c.alert) {
            EXPECT_EQ(answerAlert("确定"), c.alert);
            EXPECT_EQ(top(), picker.get());
            picker->cancelButtonClick();
        }
        ASSERT_TRUE(backTo(opener));
        EXPECT_EQ(identity(OverallData::Platform::sina, "1850000001", kBuiltIn)["sourceType"].stringValue(),
                  c.sourceTypeAfter)
            << (c.alert ? c.alert : "ok");
    }
}

// The switch's panel lies on the navigation view: a list whose view a memory warning let go takes its panel with it,
// and the view loaded again brings one of its own.
TEST_F(PostingIdentities, AListLetGoUnderACoveringScreenComesBackWithOnePanel) {
    auto list = open<CustomSourceListViewController>();
    // Counts the overlays of the whole navigation view, which may include others than this list's,
    // so the checks compare with the starting count and not with fixed numbers.
    const auto panels = [&] { return t::findAll<kit::ProgressOverlay>(*navigation->view()).size(); };
    const std::size_t shown = panels();
    ASSERT_TRUE(hftest::coverAndLetGo(*list));
    // One fewer means that the panel went with the view; an unchanged count would mean that it was
    // left behind on the navigation view.
    EXPECT_EQ(panels(), shown - 1);
    hftest::uncover(*list);
    // Back to the starting count exactly: one more would be a second panel, one fewer a list
    // without any.
    EXPECT_EQ(panels(), shown);
    // The table built for the new view must show the identities again without the list being
    // opened anew.
    EXPECT_EQ(list->table()->numberOfRowsInSection(0), static_cast<int>(list->sourceArray().size()));
}

TEST_F(PostingIdentities, AnOwnTencentIdentityIsAuthorizedWithTheAccountsName) {
    // No useAccount is needed, because the account that is current after the login is already a
    // Tencent one, as the next line checks.
    registerOwnApplication(0);
    ASSERT_EQ(data->usedUserDic()["name"].stringValue(), "linxiaoyu");
    auto list = open<CustomSourceListViewController>();
    tapRow(*list, kOwn);
    EXPECT_EQ(answerAlert("确定"), kAsk);
    auto page = std::dynamic_pointer_cast<CustomSourceAuthorizeView>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Type, 0);
    grant(*page->view(), "linxiaoyu", "qq123");
    ASSERT_TRUE(backTo(list.get()));
    const ns::Value own = identity(OverallData::Platform::tencent, "linxiaoyu", kOwn);
    EXPECT_EQ(own["sourceType"].stringValue(), "1");
    // For Tencent the user id is the account name itself, where Sina has a number.
    EXPECT_EQ(own["uid"].stringValue(), "linxiaoyu");
    EXPECT_FALSE(own["token"].stringValue().empty());
    // This authorization yields a token and a separate secret, so the two fields differ, and there
    // is no expiry to keep.
    EXPECT_NE(own["token"], own["tokenSerice"]);
    EXPECT_FALSE(own.contains("expires"));
}

TEST_F(PostingIdentities, AFailedAuthorizationLeavesTheIdentityUnauthorized) {
    // The platform decides the account and the login; the rule is the failure scripted for that
    // row.
    struct Case {
        int platform;
        const char* hostKey;
        const char* rule;
        const char* alert;
    };
    const Case cases[] = {
        // The product server refuses the token: the identity is to blame.
        {1, "product_api_host",
         R"({"path": "/api/index.php", "status": 200, "body": "{\"error\": 1, \"msg\": \"授权无效\"}"})",
         "绑定授权失败，请检查来源是否正确"},
        // The service refuses the code or the verifier: a failed exchange like any other.
        {1, "sina_v2_host",
         R"({"path": "/oauth2/access_token", "status": 400, "body": "{\"error\": \"invalid_grant\", \"error_code\": 21325}"})",
         "授权失败, 请检查网络"},
        {0, "tencent_token_host", R"({"path": "/cgi-bin/access_token", "status": 500, "body": ""})",
         "授权失败, 请检查网络"},
    };
    // Each application is registered once, before the cases, so the two Sina rows share one
    // identity. A failed row leaves it unauthorized, and the next tap brings the question again.
    for (const int platform : {0, 1}) {
        useAccount(platform ? "1850000001" : "linxiaoyu");
        registerOwnApplication(platform);
    }
    for (const auto& c : cases) {
        const bool sina = c.platform == 1;
        useAccount(sina ? "1850000001" : "linxiaoyu");
        data->getSourceArray(data->usedUserDic());
        auto list = open<CustomSourceListViewController>();
        tapRow(*list, kOwn);
        EXPECT_EQ(answerAlert("确定"), kAsk);
        auto page = std::dynamic_pointer_cast<CustomSourceAuthorizeView>(navigation->topViewController());
        ASSERT_TRUE(page);
        // Waits for the login form before setting the rule, so that it meets the exchange and not
        // the loading of the page.
        ASSERT_TRUE(t::waitFor([&] { return t::findByText(*page->view(), "userId") != nullptr; }));
        standIn.script(c.hostKey, c.rule);
        grant(*page->view(), sina ? "xiaoyu@demo.test" : "linxiaoyu", sina ? "sina123" : "qq123");
        EXPECT_EQ(answerAlert("确定"), c.alert) << c.hostKey;
        ASSERT_TRUE(backTo(list.get()));
        const auto platform = sina ? OverallData::Platform::sina : OverallData::Platform::tencent;
        // The identity is still listed and still unauthorized, so the user can try again.
        EXPECT_EQ(identity(platform, sina ? "1850000001" : "linxiaoyu", kOwn)["sourceType"].stringValue(), "0")
            << c.hostKey;
        // Closes the list, so the next row opens its own with its own account.
        list->cancelButtonClick();
        t::settle();
    }
}

TEST_F(PostingIdentities, TheSettingsListShowsTheAccountPickedInItsTitle) {
    auto list = open<CustomSourceListViewController>();
    EXPECT_EQ(list->UsingAccount["name"].stringValue(), "linxiaoyu");
    list->accountListButton();
    t::settle();
    auto cell = list->accountListView()->accoutTable()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    // The account tile is told from the cell's other buttons by its height of 80. The loop ends
    // right after the tap, since picking an account may rebuild the cell and leave the collected
    // pointers invalid.
    for (auto* tile : t::findAll<ui::Button>(*cell))
        if (tile->frame().size.height == 80) {
            t::tap(*tile);
            break;
        }
    t::settle();
    EXPECT_EQ(list->UsingAccount["name"].stringValue(), "1850000001");
    EXPECT_EQ(data->usedUserDic()["name"].stringValue(), "linxiaoyu") << "picking shows, it does not switch";
    // The title shows the nickname of the account picked, not its number.
    EXPECT_TRUE(t::findByText(*list->navigationItem().titleView(), "林小雨"));
}

TEST_F(PostingIdentities, TheQuestionActsOnlyOnTheIdentityItAskedAbout) {
    // Sina first and Tencent last, because the list opens on the current account and the check
    // below expects linxiaoyu.
    for (const int platform : {1, 0}) {
        useAccount(platform ? "1850000001" : "linxiaoyu");
        registerOwnApplication(platform);
    }
    auto list = open<CustomSourceListViewController>();
    ASSERT_EQ(list->UsingAccount["name"].stringValue(), "linxiaoyu");
    // While the question about the Tencent account's identity is open, the list comes to show the Sina account,
    // whose first row is an unauthorized identity too; then the list of that account is read again with fewer rows.
    const std::function<void()> replacements[] = {
        [&] { list->ChangeAccount(account("1850000001")); },
        [&] {
            // Empties the Sina identities for the rest of the test. It is therefore the last
            // replacement, and what follows uses the Tencent account only.
            data->setSinaAcountSourceDic(ns::Value::dictionary());
            list->ChangeAccount(account("1850000001"));
        },
    };
    for (const auto& replace : replacements) {
        list->ChangeAccount(account("linxiaoyu"));
        tapRow(*list, kOwn);
        // The question must be on screen before the list changes under it; otherwise the
        // replacement would come before the tap had its effect.
        ASSERT_TRUE(t::waitFor([] { return !t::visibleAlerts().empty(); }));
        replace();
        // The question itself stays open and can still be answered; only its consequence is
        // dropped.
        EXPECT_EQ(answerAlert("确定"), kAsk);
        EXPECT_EQ(top(), list.get()) << "no authorization page for another row";
    }
    // Asked and answered on the same list, the page opens for that identity.
    list->ChangeAccount(account("linxiaoyu"));
    // Shows that the question does open the page when nothing changed. Without this, a question
    // that never led anywhere would pass the checks above.
    tapRow(*list, kOwn);
    EXPECT_EQ(answerAlert("确定"), kAsk);
    auto page = std::dynamic_pointer_cast<CustomSourceAuthorizeView>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->accountName, "linxiaoyu");
    EXPECT_EQ(page->sourceName, kOwn);
}

TEST_F(PostingIdentities, TheFormRegistersAnOwnApplication) {
    useAccount("1850000001");
    auto list = open<CustomSourceListViewController>();
    ASSERT_EQ(list->sourceArray().size(), 1u);
    EXPECT_FALSE(list->navigationItem().rightBarButtonItem()) << "no control of the list opens the form";
    // Called directly, since the list has no button for it.
    list->addSourceButtonClick();
    t::settle();
    auto form = std::dynamic_pointer_cast<AddSoureViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    ASSERT_TRUE(t::typeInto(*form->appNameField, kOwn));
    ASSERT_TRUE(t::typeInto(*form->appKeyField, "own-sina-key"));
    ASSERT_TRUE(t::lowerKeyboard());
    // The secret and the address are still empty, so the form refuses and stays open.
    ASSERT_TRUE(t::tapText("添加"));
    EXPECT_EQ(answerAlert("确定"), "请填写完整的应用信息");
    // Only the two missing fields are typed now; the name and the key must have survived the
    // refusal for the second try to succeed.
    ASSERT_TRUE(t::typeInto(*form->appSecretField, "own-secret"));
    ASSERT_TRUE(t::lowerKeyboard());
    ASSERT_TRUE(t::typeInto(*form->appUrlField, standIn.url("product_mobile_host", "/own-callback")));
    ASSERT_TRUE(t::lowerKeyboard());
    ASSERT_TRUE(t::tapText("添加"));
    ASSERT_TRUE(backTo(list.get()));
    // The list the form returns to already shows the new identity, above the built-in one.
    EXPECT_EQ(list->sourceArray(), (std::vector<std::string>{kOwn, kBuiltIn}));
}

// The two screens that authorize the current account under the product's second application of its service keep
// the identity for that account only: in the credential store and in the session.
TEST_F(PostingIdentities, TheCurrentAccountIsAuthorizedUnderTheProductsSecondApplication) {
    // A null alert means success, and only those rows name the setting with the expected
    // application key.
    struct Case {
        bool oldInterfaceScreen;
        const char* account;
        const char* login;
        const char* password;
        const char* appKeySetting;
        const char* alert;  // nullptr: the identity is kept
    };
    // The first four rows pair each screen with each service. The last two log in as another
    // account than the current one, which must be refused.
    const Case cases[] = {
        {true, "linxiaoyu", "linxiaoyu", "qq123", "tencent_app_key_2", nullptr},
        {true, "1850000001", "xiaoyu@demo.test", "sina123", "sina_app_key_2", nullptr},
        {false, "linxiaoyu", "linxiaoyu", "qq123", "tencent_app_key_2", nullptr},
        {false, "1850000001", "xiaoyu@demo.test", "sina123", "sina_app_key_2", nullptr},
        {true, "1850000001", "1850000012@sina.test", "public123", nullptr, "授权不是当前账号，请重新授权！"},
        {false, "linxiaoyu", "public_12", "public123", nullptr, "授权不是当前账号，请重新授权！"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since the rows share their assertions.
        SCOPED_TRACE(std::string(c.oldInterfaceScreen ? "old interface " : "") + c.login);
        // Several rows use the same account. An identity kept by an earlier row would let a later
        // success pass unearned and make the refused rows fail, so both the store and the session
        // are emptied first.
        CurrentAccountSource::remove(c.account);
        data->setSourceFromeDic({});
        useAccount(c.account);
        auto* opener = top();
        std::shared_ptr<AuthorizeWebViewController> screen;
        if (c.oldInterfaceScreen) {
            screen = open<CustomSourceWebViewController>();
            EXPECT_TRUE(t::findByText(*screen->navigationItem().titleView(), "林小雨帐号授权"));
        } else {
            screen = open<CustomSourceSianAuthorizeViewcontroller>();
        }
        grant(*screen->view(), c.login, c.password);
        if (c.alert) {
            EXPECT_EQ(answerAlert("确定"), c.alert);
        }
        ASSERT_TRUE(backTo(opener));
        EXPECT_TRUE(t::visibleAlerts().empty());

        const ns::Value kept = CurrentAccountSource::forAccount(c.account);
        if (c.alert) {
            // A refused login leaves nothing in the store or in the session, and the checks on a
            // kept identity do not apply.
            EXPECT_TRUE(kept.isAbsent());
            EXPECT_TRUE(data->sourceFromeDic().isAbsent());
            continue;
        }
        // The identity belongs to the account that is current, and its key is that of the second
        // application.
        EXPECT_EQ(kept["uid"].stringValue(), c.account);
        EXPECT_EQ(kept["appkey"].stringValue(), BuildSettings::shared().string(c.appKeySetting));
        EXPECT_FALSE(kept["token"].stringValue().empty());
        EXPECT_EQ(kept["status"].stringValue(), "1");
        // Compares two truth values, so it also demands different fields where equality is not
        // expected. Only the fourth row expects equal ones: a Sina account on the newer screen.
        // The same account on the old interface has a token with a separate secret.
        EXPECT_EQ(kept["token"] == kept["tokensecret"], std::string(c.account) == "1850000001" && !c.oldInterfaceScreen)
            << "only the OAuth 2.0 token is its own secret";
        // The session must hold the same record as the store, so that it takes effect without a
        // new start.
        EXPECT_EQ(data->sourceFromeDic(), kept);
        EXPECT_TRUE(ns::UserDefaults::standard().objectForKey("accessTokenVerifier").isAbsent());
    }
}

TEST_F(PostingIdentities, TheAnalysisAuthorizationIsKeptUnderTheSinaUser) {
    auto* opener = top();
    auto screen = open<FansAuthorizeViewcontroller>();
    // open sets no Type here, so 1, the value for Sina, comes from the screen itself.
    EXPECT_EQ(screen->Type, 1);
    grant(*screen->view(), "xiaoyu@demo.test", "sina123");
    ASSERT_TRUE(backTo(opener));
    // This authorization posts its own notice and not LoginSuccess, since no account was added.
    EXPECT_EQ(notices, std::vector<std::string>{"weifenxi"});
    const ns::Value answer = FansAnalysisToken::forUser("1850000001");
    EXPECT_FALSE(answer["access"].stringValue().empty());
    EXPECT_EQ(answer["uid"].stringValue(), "1850000001");

    // The analysis service refuses the code: nothing more is kept.
    notices.clear();
    // The second run logs in as another Sina user, so the answer kept for the first cannot be
    // mistaken for a result of this one.
    screen = open<FansAuthorizeViewcontroller>();
    ASSERT_TRUE(t::waitFor([&] { return t::findByText(*screen->view(), "userId") != nullptr; }));
    standIn.script("product_api_host", R"({"path": "/tongji/sina/authorize/token", "status": 500, "body": ""})");
    grant(*screen->view(), "1850000012@sina.test", "public123");
    // This screen has its own failure text, without the mention of the network that the other
    // screens make.
    EXPECT_EQ(answerAlert("确定"), "授权失败！");
    ASSERT_TRUE(backTo(opener));
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(FansAnalysisToken::forUser("1850000012").isAbsent());
}

}  // namespace
}  // namespace accountstest
