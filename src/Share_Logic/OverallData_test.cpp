/*
 * Checks the session state against in-memory records, the stored defaults and scripted server
 * replies. The identity-map tests call the static builder straight on parsed "bindinfo" JSON and
 * compare the resulting records. The account tests build an OverallData of their own and then read
 * its fields, its clients and the stored "HFused_2.0" to see what a switch reached. The last two
 * tests work on the shared instance, whose replacement and held logins are session-wide matters.
 * Steps within a test build on each other, since a switch or a setter leaves its mark in the
 * instance and the defaults.
 */
#include "Share_Logic/OverallData.h"

#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "Settings/BuildSettings.h"
#include "foundation/Json.h"
#include "foundation/UserDefaults.h"
#include "Share_Logic/Service.h"
#include "support/StandIn.h"

#include <gtest/gtest.h>

namespace {

// A text that does not parse is reported with its content, but the test goes on with an absent
// value instead of stopping.
ns::Value json(std::string_view text) {
    auto value = ns::parseJson(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(ns::Value());
}

// A "bindinfo" reply as the product server sends it: one own Sina app bound to the first Sina account (which
// posts through it), an own app that shares the built-in identity's name, and a Tencent account on the
// built-in identity.
const char* const kBindInfo = R"({
  "custom": {
    "sina": {
      "11": {"appid": "11", "appname": "我的应用", "appkey": "own-key", "appsecret": "own-secret",
             "bindurl": "http://apps.example/cb", "uid": "5",
             "bind": [{"bid": "31", "bind_username": "1850000001", "bind_access_token": "own-token",
                       "expires": "1700090000"}]},
      "12": {"appid": "12", "appname": "鹤帆助手", "appkey": "k12", "appsecret": "s12", "bindurl": "", "uid": "5",
             "bind": []}
    },
    "tencent": {}
  },
  "sina": [
    {"bid": "21", "bind_username": "1850000001", "bind_access_token": "tok-1", "bind_token_secret": "",
     "mybid": "31"},
    {"bid": "22", "bind_username": "1850000002", "bind_access_token": "tok-2", "bind_token_secret": "",
     "mybid": 0}
  ],
  "tencent": [
    {"bid": "23", "bind_username": "qq_user", "bind_access_token": "qtok", "bind_token_secret": "qsec", "mybid": "0"}
  ]
})";

// Name, type and key vary while secret and bid stay the same, so a comparison of whole records
// tells the accounts apart by these three.
ns::Value account(const char* name, const char* type, const char* key) {
    return ns::Value::dictionary({{"name", name}, {"type", type}, {"key", key}, {"secret", "2.0"}, {"bid", "1"}});
}

// The two Sina accounts cover both selections: "mybid" "31" matches the binding of app 11, and
// "mybid" 0 stands for the built-in identity.
TEST(OverallData, IdentityMapsFromTheServersBindInfo) {
    const ns::Value info = json(kBindInfo);
    const auto& settings = BuildSettings::shared();
    std::string selected;
    const ns::Value sina = OverallData::getPlatformSource_AccountArray_SourName(
        info["custom"]["sina"], info["sina"], OverallData::Platform::sina, &selected);
    // A later account's selection overwrites an earlier one: the first account yields "我的应用", then
    // the second yields the built-in name, which is what remains.
    EXPECT_EQ(selected, "鹤帆助手");  // the last account's selection
    ASSERT_EQ(sina.keys(), (std::vector<std::string>{"1850000001", "1850000002"}));

    const ns::Value& first = sina["1850000001"];
    // Two own apps and the built-in identity make three candidates but two keys, because app 12
    // and the built-in identity share a name and the map holds one record per name.
    EXPECT_EQ(first.keys(), (std::vector<std::string>{"我的应用", "鹤帆助手"}));
    // The whole record is compared, so an extra or missing field fails as well. The token and
    // "accountbid" come from the app's own binding ("own-token", "31"), not from the account's
    // entry ("tok-1", "21"). "selectType" is "1" because the account's "mybid" equals that
    // binding's "bid".
    EXPECT_EQ(first["我的应用"], ns::Value::dictionary({{"appkey", "own-key"},
                                                        {"appSerice", "own-secret"},
                                                        {"sourceName", "我的应用"},
                                                        {"sourceappid", "11"},
                                                        {"sourceuid", "5"},
                                                        {"sourceType", "1"},
                                                        {"binUrl", "http://apps.example/cb"},
                                                        {"accountbid", "31"},
                                                        {"uid", "1850000001"},
                                                        {"token", "own-token"},
                                                        {"expires", "1700090000"},
                                                        {"selectType", "1"}}));
    // The own app named like the built-in identity is replaced by it.
    const ns::Value builtIn = first["鹤帆助手"];
    // App 12 carries the key "k12", so finding the configured key here shows which of the two
    // records of this name was kept.
    EXPECT_EQ(builtIn["appkey"].asString(), settings.string("sina_app_key"));
    EXPECT_EQ(builtIn["appSerice"].asString(), settings.string("sina_app_secret"));
    EXPECT_EQ(builtIn["token"], ns::Value("tok-1"));
    // The account's "mybid" is "31", which picks the own app, so its built-in identity is present
    // but not selected.
    EXPECT_EQ(builtIn["selectType"], ns::Value("0"));
    EXPECT_EQ(builtIn["sourceappid"], ns::Value("0"));
    EXPECT_EQ(builtIn["binUrl"].asString(), settings.string("product_api_host"));

    // App 11 has no binding for this account. The record is still made, with "sourceType" "0", but
    // it has no token to post with and no selection mark.
    const ns::Value& second = sina["1850000002"];
    EXPECT_EQ(second["我的应用"]["sourceType"], ns::Value("0"));
    EXPECT_FALSE(second["我的应用"].contains("token"));
    EXPECT_FALSE(second["我的应用"].contains("selectType"));
    // Here "mybid" is the number 0, while the Tencent entry has the text "0".
    EXPECT_EQ(second["鹤帆助手"]["selectType"], ns::Value("1"));

    // With an empty own-app map the account still gets its built-in identity, and a null name
    // pointer is accepted. The token secret comes from "bind_token_secret".
    const ns::Value tencent = OverallData::getPlatformSource_AccountArray_SourName(
        info["custom"]["tencent"], info["tencent"], OverallData::Platform::tencent, nullptr);
    EXPECT_EQ(tencent["qq_user"]["鹤帆助手"]["appkey"].asString(), settings.string("tencent_app_key"));
    EXPECT_EQ(tencent["qq_user"]["鹤帆助手"]["tokenSerice"], ns::Value("qsec"));

    // Garbage in any place gives empty maps, never a failure.
    EXPECT_TRUE(OverallData::getPlatformSource_AccountArray_SourName(ns::Value("x"), ns::Value(3),
                                                                     OverallData::Platform::sina, nullptr)
                    .empty());
}

TEST(OverallData, NumericAccountNamesBuildIdentitiesAsTextsDo) {
    // The server sends a Sina account's name as a number here, as the account lists may.
    const ns::Value info = json(R"({
      "custom": {"sina": {"11": {"appid": 11, "appname": "我的应用", "appkey": "own-key", "appsecret": "own-secret",
                                 "bind": [{"bid": 31, "bind_username": 1850000001, "bind_access_token": "own-token"}]}}},
      "sina": [{"bid": 21, "bind_username": 1850000001, "bind_access_token": "tok-1", "mybid": 31}]
    })");
    // Account name, "bid" and "mybid" are numbers here; the match between account and binding and
    // the one between "mybid" and "bid" must hold as they do for texts.
    std::string selected;
    const ns::Value sina = OverallData::getPlatformSource_AccountArray_SourName(
        info["custom"]["sina"], info["sina"], OverallData::Platform::sina, &selected);
    // The map key is the text form of the number, so a lookup by account name works whichever form
    // the server sent.
    ASSERT_EQ(sina.keys(), std::vector<std::string>{"1850000001"});
    EXPECT_EQ(selected, "我的应用");
    const ns::Value& own = sina["1850000001"]["我的应用"];
    EXPECT_EQ(own["sourceType"], ns::Value("1"));
    EXPECT_EQ(own["selectType"], ns::Value("1"));
    // The record's own fields are texts too: the numbers 1850000001 and 31 become "1850000001" and
    // "31".
    EXPECT_EQ(own["uid"], ns::Value("1850000001"));
    EXPECT_EQ(own["accountbid"], ns::Value("31"));
    EXPECT_EQ(sina["1850000001"]["鹤帆助手"]["uid"], ns::Value("1850000001"));
}

// Every account gets one identity per own app: a reply of many accounts and many apps asks for the square of its
// size. The own apps' identities stop at a limit, in account order; every account keeps its built-in one.
TEST(OverallData, IdentitiesOfManyAccountsAndAppsStopAtALimit) {
    // 200 apps for 100 accounts would ask for 20000 own identities, well above the limit of 4096.
    // The names repeat after 150, so apps 150 to 199 reuse "app0" to "app49".
    ns::Value::Members apps;
    for (int i = 0; i < 200; ++i) {
        // Two bindings of the same account with different "bid" values show which of them is
        // taken.
        ns::Value::Array binds = {ns::Value::dictionary({{"bind_username", "a0"}, {"bid", "first"}}),
                                  ns::Value::dictionary({{"bind_username", "a0"}, {"bid", "second"}})};
        // The key is the app's index, so it tells which of two apps with the same name left its
        // record.
        apps.emplace_back(std::to_string(i), ns::Value::dictionary({{"appname", "app" + std::to_string(i % 150)},
                                                                    {"appkey", std::to_string(i)},
                                                                    {"bind", ns::Value::array(std::move(binds))}}));
    }
    ns::Value::Array accounts;
    for (int i = 0; i < 100; ++i) accounts.push_back(ns::Value::dictionary({{"bind_username", "a" + std::to_string(i)}}));
    const ns::Value identities = OverallData::getPlatformSource_AccountArray_SourName(
        ns::Value::dictionary(std::move(apps)), ns::Value::array(std::move(accounts)), OverallData::Platform::sina,
        nullptr);

    // The limit does not drop accounts: those past it are still in the map.
    ASSERT_EQ(identities.size(), 100u);
    std::size_t own = 0;
    for (const auto& [name, perAccount] : identities.members()) {
        ASSERT_TRUE(perAccount.contains("鹤帆助手")) << std::string_view(name);
        // The built-in identity does not count towards the limit, so one is taken off each
        // account's size.
        own += perAccount.size() - 1;
    }
    EXPECT_LE(own, OverallData::kMaxOwnAppIdentities);
    // At 150 distinct names per account the limit is reached within the 28th account (27 × 150 =
    // 4050), and sooner if repeated names count, so the last account is far beyond it.
    EXPECT_EQ(identities["a99"].keys(), std::vector<std::string>{"鹤帆助手"});

    // Apps of a repeated name leave one record, the later one in the earlier one's place; the first binding of an
    // account counts.
    const ns::Value& first = identities["a0"];
    // 150 distinct app names and the built-in identity.
    EXPECT_EQ(first.size(), 151u);
    EXPECT_EQ(first.keys().front(), "app0");
    // Apps 0 and 150 are both named "app0". The record holds the key of the later one, yet the
    // name keeps the first position.
    EXPECT_EQ(first["app0"]["appkey"], ns::Value("150"));
    EXPECT_EQ(first["app0"]["accountbid"], ns::Value("first"));
}

TEST(OverallData, ListsSplitByServiceInOrder) {
    OverallData data;
    // The services alternate, so the expected lists also show that the relative order survives the
    // split. The type "163" lands in the Sina list, as any type other than "QQ" does.
    const ns::Value list = ns::Value::array({account("q1", "QQ", "a"), account("s1", "SINA", "b"),
                                            account("q2", "QQ", "c"), account("x1", "163", "d")});
    data.getAccountClassification(list);
    EXPECT_EQ(data.tencentAccountList(), ns::Value::array({list[0], list[2]}));
    EXPECT_EQ(data.sinaAccountList(), ns::Value::array({list[1], list[3]}));
    // An absent list replaces both earlier lists with empty arrays, not with absent values.
    data.getAccountClassification(ns::Value());
    EXPECT_EQ(data.tencentAccountList(), ns::Value::array());
    EXPECT_EQ(data.sinaAccountList(), ns::Value::array());
}

TEST(OverallData, StoredCurrentAccountIsFoundInTheList) {
    OverallData data;
    auto& defaults = ns::UserDefaults::standard();
    const ns::Value list =
        ns::Value::array({account("111", "SINA", "a"), account("222", "SINA", "b"), account("333", "QQ", "c")});
    // With no name stored there is nothing to find, and the answer is position 0.
    EXPECT_EQ(data.getUsedAccount(list), 0);
    defaults.setObject("HFused_2.0", ns::Value("222"));
    EXPECT_EQ(data.getUsedAccount(list), 1);
    // A stored name that is not in the list also gives 0, so the result alone does not tell a miss
    // from a match on the first account.
    defaults.setObject("HFused_2.0", ns::Value("999"));
    EXPECT_EQ(data.getUsedAccount(list), 0);
}

TEST(OverallData, SwitchingConfiguresOnlyTheClientsOfTheAccountsService) {
    OverallData data;
    const auto& settings = BuildSettings::shared();
    // The identity's key and token differ from those in the account records, so each client's
    // values show which source it was configured from.
    const ns::Value identity = ns::Value::dictionary(
        {{"appkey", "own-key"}, {"appSerice", "own-secret"}, {"token", "own-token"}, {"tokenSerice", "own-ts"}});

    const ns::Value qq = ns::Value::dictionary({{"name", "qq_user"}, {"type", "QQ"}, {"key", "qk"}, {"secret", "qs"}});
    // This call makes the account current and configures the chosen-identity client; the next one
    // configures the built-in client with the account's own token. Both are needed to set up the
    // pair.
    data.setUsingAccount_AccountSourceDic(qq, identity);
    data.setUsingAccount(qq);
    EXPECT_EQ(data.nUsedType(), 0);
    EXPECT_EQ(data.usedUserDic(), qq);
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey("HFused_2.0"), "qq_user");
    EXPECT_EQ(data.tencentWeibo_tools()->appKey(), "own-key");
    EXPECT_EQ(data.tencentWeibo_tools()->tokenSecret(), "own-ts");
    EXPECT_EQ(data.tencentREVodez_tools()->appKey(), settings.string("tencent_app_key"));
    EXPECT_EQ(data.tencentREVodez_tools()->tokenKey(), "qk");
    EXPECT_EQ(data.tencentREVodez_tools()->tokenSecret(), "qs");
    // Neither Sina client has been given a token, because the two calls so far were for a Tencent
    // account.
    EXPECT_EQ(data.sinaWeibo2_tools()->Keyaccess_token(), "");
    EXPECT_EQ(data.sinaREVodez2_tools()->Keyaccess_token(), "");

    // A type that is neither "QQ" nor "SINA" is a Sina account.
    const ns::Value other =
        ns::Value::dictionary({{"name", "1850000009"}, {"type", "weibo"}, {"key", "sk"}, {"secret", "2.0"}});
    data.setUsingAccount_AccountSourceDic(other, identity);
    data.setUsingAccount(other);
    EXPECT_EQ(data.nUsedType(), 1);
    EXPECT_TRUE(data.bCheckSian2());
    EXPECT_EQ(data.sinaWeibo2_tools()->_consumerKey(), "own-key");
    EXPECT_EQ(data.sinaWeibo2_tools()->Keyaccess_token(), "own-token");
    // The Sina client holds the user id as a number, taken from the account's name.
    EXPECT_EQ(data.sinaWeibo2_tools()->_userid(), 1850000009u);
    EXPECT_EQ(data.sinaREVodez2_tools()->_consumerKey(), settings.string("sina_app_key"));
    EXPECT_EQ(data.sinaREVodez2_tools()->Keyaccess_token(), "sk");
    EXPECT_EQ(data.tencentWeibo_tools()->appKey(), "own-key");  // untouched by the Sina switch
}

TEST(OverallData, WithoutAChosenIdentityTheAccountPostsThroughTheBuiltInOne) {
    OverallData data;
    const ns::Value sina =
        ns::Value::dictionary({{"name", "1850000001"}, {"type", "SINA"}, {"key", "sk"}, {"secret", "2.0"}});
    // The absent identity makes the posting client take the product's application key, with the
    // record's "key" as its token.
    data.setUsingAccount_AccountSourceDic(sina, ns::Value());
    EXPECT_EQ(data.sinaWeibo2_tools()->_consumerKey(), BuildSettings::shared().string("sina_app_key"));
    EXPECT_EQ(data.sinaWeibo2_tools()->Keyaccess_token(), "sk");
    EXPECT_EQ(data.sinaWeibo2_tools()->_userid(), 1850000001u);
}

TEST(OverallData, SettingsDefaultsAndTheTimedPostInterval) {
    OverallData data;
    // The settings stay at 0 until they are loaded; the defaults below come from getSetInfon, not
    // from construction.
    EXPECT_EQ(data.nFontSize(), 0);
    EXPECT_FALSE(data.bCheckSet());
    data.getSetInfon();
    EXPECT_EQ(data.nNetWorkType(), 1);
    EXPECT_EQ(data.nFontSize(), 15);
    EXPECT_EQ(data.nDowncount(), 20);
    EXPECT_EQ(data.nPicQuality_width(), 3000);
    EXPECT_EQ(data.nPicQuality_height(), 3000);
    EXPECT_TRUE(data.bCheckSet());

    const ns::Value sina = ns::Value::dictionary({{"name", "1850000001"}, {"type", "SINA"}, {"key", "sk"}});
    // The interval is stored under the current account's name, so an account has to be current
    // before setTimeInterval. With this one the key is "1850000001_timeInterval_2.0".
    data.setUsingAccount_AccountSourceDic(sina, ns::Value());
    data.setTimeInterval(15);
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey("1850000001_timeInterval_2.0"), 15);
    data.setSentDate(1'700'000'000.0);
    // Clearing works on the fields in memory only. The stored 15 stays, which is why loading it
    // again brings the interval back while the sent date is gone.
    data.clearTimeInterval();
    EXPECT_EQ(data.timeInterval(), 0);
    EXPECT_FALSE(data.sentDate());
    data.getTimeInterval();
    EXPECT_EQ(data.timeInterval(), 15);
}

TEST(OverallData, AccountListFromTheProductServerMakesTheStoredAccountCurrent) {
    hftest::StandIn standIn;
    std::string error;
    const ns::Value lists = Service::loginWithAllAccount_Password_ErrorMsg("demo", "demo123", &error);
    ASSERT_EQ(lists["ST"].size(), 2u) << error;
    OverallData data;
    // The entry "earlier" is a marker: it is still there if the map was left alone and gone if it
    // was rebuilt.
    data.setSinaAcountSourceDic(ns::Value::dictionary({{"earlier", ns::Value::dictionary()}}));

    // The identity list cannot be fetched: the maps stay, and the current account posts through the built-in
    // identity with its own token rather than with no key at all.
    standIn.script("product_api_host", R"({"path": "/api/index.php", "status": 500, "body": "busy"})");
    // True means that a list was given, not that the identities could be fetched.
    ASSERT_TRUE(data.getWeiboAccount(lists["ST"]));
    EXPECT_EQ(data.SinaAcountSourceDic().keys(), std::vector<std::string>{"earlier"});
    const ns::Value current = data.usedUserDic();
    EXPECT_EQ(current, lists["ST"][0]);  // nothing stored under "HFused_2.0": the first account
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey("HFused_2.0"), current["name"].asString());
    // The first account of the login result is a Tencent one, hence type 0 and the checks on the
    // Tencent client.
    EXPECT_EQ(data.nUsedType(), 0);
    EXPECT_EQ(data.tencentWeibo_tools()->appKey(), BuildSettings::shared().string("tencent_app_key"));
    EXPECT_EQ(data.tencentWeibo_tools()->tokenKey(), current["key"].stringValue());

    // Fetched: the maps hold every bound account.
    ASSERT_TRUE(data.getWeiboAccount(lists["ST"]));
    // The marker is gone because the maps are rebuilt rather than merged. No new failure was
    // scripted, so this second fetch went through.
    EXPECT_EQ(data.SinaAcountSourceDic().keys(), std::vector<std::string>{"1850000001"});
    EXPECT_EQ(data.TencentAcountSourceDic().keys(), std::vector<std::string>{"linxiaoyu"});

    // An empty list still counts as a list: the answer is true, but no account is current and the
    // type goes to 1. An absent list gives false.
    EXPECT_TRUE(data.getWeiboAccount(ns::Value::array()));
    EXPECT_TRUE(data.usedUserDic().isAbsent());
    EXPECT_EQ(data.nUsedType(), 1);
    EXPECT_FALSE(data.getWeiboAccount(ns::Value()));
    EXPECT_TRUE(data.accountArray().isAbsent());
    EXPECT_EQ(data.sinaAccountList(), ns::Value::array());
}

TEST(OverallData, LogoutReplacesTheStateWithoutFreeingWhatAWorkerHolds) {
    // Holding the pointer plays the part of a worker that began before the logout.
    const auto held = OverallData::sharedOverallData();
    held->setBCheckHFAccount(true);
    EXPECT_EQ(OverallData::sharedOverallData(), held);
    OverallData::ClearOverallData();
    const auto fresh = OverallData::sharedOverallData();
    // The old instance is still alive through the held pointer, so the new one cannot have reused
    // its address and the comparison is meaningful.
    EXPECT_NE(fresh, held);
    EXPECT_FALSE(fresh->bCheckHFAccount());
    // The replaced instance keeps its values and its clients for as long as someone holds it.
    EXPECT_TRUE(held->bCheckHFAccount());
    EXPECT_TRUE(held->sinaWeibo2_tools());
}

TEST(OverallData, WhatALoginLeftWaitingGoesInOneStepAndOnlyAsItWas) {
    const auto session = OverallData::sharedOverallData();
    const ns::Value login = ns::Value::dictionary({{"name", "1850000001"}, {"type", "SINA"}});
    session->setHeldWeiboLogin(login);
    // The release compares the given record with the held one, so a caller that finished with an
    // older login cannot drop a newer one.
    session->releaseHeldWeiboLogin(ns::Value::dictionary({{"name", "linxiaoyu"}, {"type", "QQ"}}));
    EXPECT_EQ(session->heldWeiboLogin(), login) << "another login was let go, not this one";
    session->releaseHeldWeiboLogin(login);
    EXPECT_TRUE(session->heldWeiboLogin().isAbsent());

    // Both values are set again first, as the release above emptied the held login.
    session->setHeldWeiboLogin(login);
    session->setSourceFromeDic(ns::Value::dictionary({{"uid", "1850000001"}, {"token", "t"}}));
    session->clearHeldLogins();
    EXPECT_TRUE(session->heldWeiboLogin().isAbsent());
    EXPECT_TRUE(session->sourceFromeDic().isAbsent());
}

}  // namespace
