// The product server client against the local stand-in: the session that login starts, registration,
// bindings, posting identities, timed posts and their records, the libraries, favourites, the install record
// and the version checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Share_Logic/Service.h"
#include "foundation/CookieStore.h"
#include "foundation/Json.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "graphics/Image.h"
#include "support/StandIn.h"

namespace {

using hftest::StandIn;

// Drives the static Service calls one after another and checks both halves of their answer: the
// returned value and the message text written through the last argument. A test builds its own
// fixture, and so its own StandIn, before its first call. Calls that read the account need a login
// first, since the session lives in the shared cookie store and not in an object the test holds.
// Later calls take ids from earlier replies, such as a bid, cid or tid, so the order of the steps
// within a test matters.
class ProductService : public ::testing::Test {
protected:
    StandIn standIn;  // first: the build settings point at it

    static ns::Value loginDemo() {
        std::string text;
        // This login reports "success" in its message, while loginAccount_Password_ErrorMsg
        // reports "ok". The check does not stop the helper, so the lists are returned even when it
        // fails.
        ns::Value lists = Service::loginWithAllAccount_Password_ErrorMsg("demo", "demo123", &text);
        EXPECT_EQ(text, "success");
        return lists;
    }
    // The product server's requests as the stand-in received them.
    std::vector<ns::Value> productRequests(const std::string& path) {
        std::vector<ns::Value> found;
        // A log that cannot be parsed becomes a default Value instead of ending the test. The
        // named local keeps the parsed log alive while the loop refers to its entries.
        const ns::Value log = ns::parseJson(standIn.log("product_api")).value_or(ns::Value());
        for (const ns::Value& entry : log.items())
            if (entry["path"] == ns::Value(path)) found.push_back(entry);
        return found;
    }
};

TEST_F(ProductService, LoginStartsTheSessionThatLaterCallsCarry) {
    // Without a session the answer is absent, which differs from an account with no bindings: that
    // one gets empty arrays.
    EXPECT_TRUE(Service::getallaccount().isAbsent());

    std::string text;
    EXPECT_TRUE(Service::loginWithAllAccount_Password_ErrorMsg("demo", "wrong", &text).isAbsent());
    EXPECT_EQ(text, "密码错误");
    EXPECT_FALSE(Service::loginAccount_Password_ErrorMsg("nobody", "x", &text));
    // rfind with position 0 can match at the very start alone, so this is a prefix test. What
    // follows the colon is left open.
    EXPECT_EQ(text.rfind("用户不存在，如果您忘记了用户名请点击, http://127.0.0.1:", 0), 0u);

    const ns::Value lists = loginDemo();
    // Fatal on a mismatch, because the next lines index entries 0 and 1.
    ASSERT_EQ(lists["ST"].size(), 2u);
    EXPECT_EQ(lists["ST"][0]["type"], ns::Value("QQ"));
    EXPECT_EQ(lists["ST"][0]["name"], ns::Value("linxiaoyu"));
    EXPECT_EQ(lists["ST"][1]["type"], ns::Value("SINA"));
    EXPECT_EQ(lists["ST"][1]["name"], ns::Value("1850000001"));
    EXPECT_EQ(lists["ST"][1]["secret"], ns::Value("2.0"));
    EXPECT_EQ(lists["163"][0]["bind_extra"]["bind_uid"], ns::Value("6500000000000000001"));
    EXPECT_TRUE(lists["sohu"].isArray());

    // No credentials are passed here; the session from the login must be enough to get the same
    // lists again.
    EXPECT_EQ(Service::getallaccount(), lists);
    EXPECT_EQ(Service::getSourceList_Sync_ErrorMsg(0, "7", &text)["sina"][0]["bind_username"], ns::Value("1850000001"));
}

TEST_F(ProductService, RegistrationMakesAnAccountThatLogsIn) {
    // The marker shows that a successful registration leaves the message alone. The repeated call
    // below does overwrite it.
    std::string text = "untouched";
    EXPECT_TRUE(Service::registrationAccount_Password_Email_ErrorMsg("newcomer", "secret1", "new@x.test", &text));
    EXPECT_EQ(text, "untouched");
    EXPECT_FALSE(Service::registrationAccount_Password_Email_ErrorMsg("newcomer", "secret1", "new@x.test", &text));
    EXPECT_EQ(text, "用户已存在");

    const ns::Value lists = Service::loginWithAllAccount_Password_ErrorMsg("newcomer", "secret1", &text);
    // Compares the whole dictionary: a new account has all three keys, each with an empty array,
    // rather than missing keys.
    EXPECT_EQ(lists, ns::Value::dictionary({{"ST", ns::Value::array()}, {"163", ns::Value::array()},
                                            {"sohu", ns::Value::array()}}));
    EXPECT_TRUE(Service::loginAccount_Password_ErrorMsg("newcomer", "secret1", &text));
    EXPECT_EQ(text, "ok");
}

TEST_F(ProductService, BindingsComeAndGoFromTheAccountLists) {
    const ns::Value lists = loginDemo();
    // Entry 1 is the SINA binding, as the login test checks. Its bid is what the cancel call
    // takes.
    const std::string sinaBid = lists["ST"][1]["bid"].stringValue();
    // An id that is not bound is refused; the size check after the real cancel then sees one entry
    // fewer, 2 - 1 = 1.
    EXPECT_FALSE(Service::cancelBinDingA_type("999999", 1));
    EXPECT_TRUE(Service::cancelBinDingA_type(sinaBid, 1));
    EXPECT_EQ(Service::getallaccount()["ST"].size(), 1u);

    // The unbound microblog login finds no product account; binding it brings it back.
    const std::string token = "sina-access-1850000001";
    EXPECT_TRUE(Service::weiboLoginAccount_Secret_Type_UID_ExpiresIn(token, "", "sina", "1850000001", "86400").isAbsent());
    EXPECT_TRUE(Service::binDingAccount(
        ns::Value::dictionary({{"uid", "1850000001"}, {"token", token}, {"secret", "2.0"}, {"type", "SINA"}})));
    // Binding also writes to the local user defaults, not just to the server.
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey("sina2.0"), "2.0");
    const ns::Value again = Service::getallaccount();
    // The renewed binding must be there before index 1 is read; it takes the same place it had
    // before the cancel.
    ASSERT_EQ(again["ST"].size(), 2u);
    EXPECT_EQ(again["ST"][1]["name"], ns::Value("1850000001"));
    // Differs from the accepted call in the token alone, so the refusal must come from the token.
    EXPECT_FALSE(Service::binDingAccount(
        ns::Value::dictionary({{"uid", "1850000001"}, {"token", "forged"}, {"secret", "2.0"}, {"type", "SINA"}})));

    // A bound microblog login logs its product user in on a fresh session.
    ns::CookieStore::shared().deleteAll();
    // With the cookies gone, the demo login can no longer help: the lists have to come from the
    // session this call opens.
    const ns::Value viaWeibo =
        Service::weiboLoginAccount_Secret_Type_UID_ExpiresIn(token, "", "sina", "1850000001", "86400");
    EXPECT_EQ(viaWeibo["ST"].size(), 2u);
    // Asks for the lists again without a token or uid, so it relies on the login just made.
    EXPECT_EQ(Service::binDingAccountRefresh("sina")["ST"].size(), 2u);
}

TEST_F(ProductService, PostingIdentitiesAreAddedAndSwitched) {
    loginDemo();
    std::string text;
    EXPECT_TRUE(Service::addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg(
        "我的应用", "mykey", "mysecret", 0, 1, "http://cb.test/back", &text));
    // The same arguments a second time are refused as a duplicate, with the reason in the message.
    EXPECT_FALSE(Service::addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg(
        "我的应用", "mykey", "mysecret", 0, 1, "http://cb.test/back", &text));
    EXPECT_EQ(text, "该应用已添加");

    const ns::Value info = Service::getSourceList_Sync_ErrorMsg(0, "7", &text);
    ASSERT_EQ(info["custom"]["sina"].size(), 1u);
    // The entries under "sina" form a dictionary, so the value is taken from the first key and
    // value pair without knowing the key. The size check above guards the index.
    const ns::Value& app = info["custom"]["sina"].members()[0].second;
    EXPECT_EQ(app["appkey"], ns::Value("mykey"));

    const std::string appId = app["appid"].stringValue();
    // The result is a number, not a flag: 2 means the identity exists but still needs
    // authorization, and the message says so. The next call, with "0" for both ids, gets 1.
    EXPECT_EQ(Service::setAccountSource_Appid_Bid_nType_ErrorMsg("1850000001", appId, "999", "sina", &text), 2);
    EXPECT_EQ(text, "该来源尚未授权，请先授权");
    EXPECT_EQ(Service::setAccountSource_Appid_Bid_nType_ErrorMsg("1850000001", "0", "0", "sina", &text), 1);
    EXPECT_TRUE(Service::deleteSource_nType_ErrorMsg(appId, 1, &text));
    // The first delete removed the identity, so the same id now fails.
    EXPECT_FALSE(Service::deleteSource_nType_ErrorMsg(appId, 1, &text));
}

TEST_F(ProductService, ATimedPostIsStoredAndListedInTheRecords) {
    loginDemo();
    // The post below is due on 2030-01-02 at 10:05, which is 26 hours and 5 minutes after this
    // moment. The clock has to be set before posting so that the date lies ahead whatever the real
    // day is.
    standIn.setClock(1893456000);  // 2030-01-01 08:00 in the server's zone
    const auto picture = gfx::Image::blank(16, 16)->jpegData(0.8);
    const auto address = Service::sentPic_nType(picture, 1);
    // The address is dereferenced from here on, so a failed upload must end the test.
    ASSERT_TRUE(address.has_value());

    std::string text;
    // The text mixes Chinese characters, spaces and an ampersand, which would split a form field
    // if it were sent unescaped. The stored record must give it back unchanged.
    EXPECT_TRUE(Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
        "1850000001", "明天见 & 再会", *address, "2030-01-02", "10", "05", 1, "1", &text));
    EXPECT_EQ(text, "定时微博提交成功");
    EXPECT_FALSE(Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
        "9999", "c", "", "2030-01-02", "10", "05", 1, "1", &text));
    EXPECT_EQ(text, "该微博账号未绑定");

    const ns::Value rows = Service::getUnSendRecords_nType_nPage_Date_ErrorMsg("1850000001", 1, "1", "2030-01-02", &text);
    // One row, not two: the refused post for account 9999 left no record here.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["content"], ns::Value("明天见 & 再会"));
    EXPECT_EQ(rows[0]["status"], ns::Value("待发送"));
    // The upload's address is the record's picture path with "weibo/" in front, so the two are
    // compared after adding it.
    EXPECT_EQ("weibo/" + rows[0]["picture"]["path"].stringValue(), *address);
    const ns::Value days = Service::getTimingWeiboWithType_Account(1, "1850000001");
    ASSERT_FALSE(days.empty());
    // 1893456000 + 93900 seconds (26 h 5 min) = 1893549900, the due time of the post. The last
    // entry is checked because the list may hold other days.
    EXPECT_EQ(days[days.size() - 1], ns::Value::date(1893549900));

    const std::string cid = rows[0]["cid"].stringValue();
    EXPECT_TRUE(Service::eidtWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_CID_ErrorMsg(
        "1850000001", "改过了", "", "2030-01-02", "11", "00", 1, "1", cid, &text));
    // The edit keeps the cid and changes the text in place. It is read through getSendRecords, not
    // the getUnSendRecords call used above.
    EXPECT_EQ(Service::getSendRecords_nType_nPage_Date_ErrorMsg("1850000001", 1, "1", "2030-01-02", &text)[0]["content"],
              ns::Value("改过了"));
    EXPECT_TRUE(Service::deleteSenDRecords_RecordID_DeleteType_nType_ErrorMsg("1850000001", cid, "1", 1, &text));
    // Deleting again tells a missing record from a deleted one: the call fails with a message,
    // while the listing afterwards is simply empty.
    EXPECT_FALSE(Service::deleteSenDRecords_RecordID_DeleteType_nType_ErrorMsg("1850000001", cid, "1", 1, &text));
    EXPECT_EQ(text, "记录不存在");
    EXPECT_TRUE(Service::getSendRecords_nType_nPage_Date_ErrorMsg("1850000001", 1, "1", "2030-01-02", &text).empty());
}

TEST_F(ProductService, LibrariesAndFavourites) {
    // No login comes before this, so the libraries must answer without a session.
    const ns::Value categories = Service::getTypeList(1);
    ASSERT_FALSE(categories.empty());
    const std::string tid = categories[0]["tid"].stringValue();
    EXPECT_FALSE(categories[0]["name"].stringValue().empty());

    std::string text;
    const ns::Value items = Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg("6000000001", tid, "1", "5", 1, &text);
    EXPECT_EQ(items.size(), 5u);
    // A page past the end is an empty result with a message, not an absent page that a caller must
    // treat apart.
    EXPECT_TRUE(Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg("6000000001", tid, "99", "5", 1, &text).empty());
    EXPECT_EQ(text, "没有更多信息");
    EXPECT_FALSE(Service::getNewContentLibrary_Tid_Page_Offset_nType_ErrorMsg("6000000001", tid, "1", "20", 1, &text).empty());
    const ns::Value pictures = Service::getPicLibarary_tId_pageSize_nPage("tencent", "1", "20", "1");
    ASSERT_FALSE(pictures.empty());
    EXPECT_FALSE(pictures[0]["path"].stringValue().empty());

    // Favourites need the session: without it the server refuses and the delegate hears a failure.
    struct Delegate : kit::FormDataRequestDelegate {
        // Keeps the outcomes in order, so one vector shows how many callbacks came and which came
        // first.
        std::vector<std::string> heard;
        void requestFinished(kit::FormDataRequest&) override { heard.push_back("finished"); }
        void requestFailed(kit::FormDataRequest&) override { heard.push_back("failed"); }
    };
    auto delegate = std::make_shared<Delegate>();
    const std::string cid = items[1]["cid"].stringValue();
    Service::saveFavoriteContent_Tager_ErrorMsg(cid, delegate, nullptr);
    // The save returns before its outcome is known, and the callback needs the main run loop to
    // turn. Waiting for the count to reach 1 keeps the first outcome from mixing with the second
    // request's; 20 bounds the wait.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return delegate->heard.size() == 1; }, 20));
    loginDemo();
    Service::saveFavoriteContent_Tager_ErrorMsg(cid, delegate, nullptr);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return delegate->heard.size() == 2; }, 20));
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"failed", "finished"}));

    const ns::Value favourites = Service::getMyFavContentList_nType_ErrorMsg("1", 2, &text);
    bool found = false;
    // Searches by cid instead of position, as the account may hold other favourites.
    for (const ns::Value& item : favourites["rowset"].items()) found = found || item["cid"].stringValue() == cid;
    EXPECT_TRUE(found);
    EXPECT_FALSE(Service::getMyFavPicList_pageSize_ErrorMsg("1", "20", &text).empty());
}

TEST_F(ProductService, InstallRecordIsSentOnceAndVersionsAreRead) {
    // Empties the log so that the count of one below covers recordInst alone.
    standIn.clearLog();
    EXPECT_TRUE(Service::recordInst());
    const auto installs = productRequests("/client/index.php");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0]["method"], ns::Value("POST"));

    const ns::Value newest = Service::getItunesVersion();
    EXPECT_EQ(newest["ver"], ns::Value("1.70"));
    EXPECT_FALSE(newest["updateInfo"].stringValue().empty());
    // Returns the bare version text, where getItunesVersion gives a dictionary with the same text
    // under "ver".
    EXPECT_EQ(Service::getServiceVerson(), "1.70");

    // Dropped lookups stand for a lost connection, and the version must then be absent rather than
    // the one read before.
    standIn.script("appstore_host", R"({"path": "/lookup", "drop": true, "count": 2})");
    EXPECT_TRUE(Service::getItunesVersion().isAbsent());
}

}  // namespace
