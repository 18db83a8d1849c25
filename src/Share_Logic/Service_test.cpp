// The product server client against a scripted loopback server: how each family of replies is judged, the
// requests as they go out, and how the replies are turned into the application's records.
#include "Share_Logic/Service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Reachability.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/UrlLoader.h"
#include "foundation/UserDefaults.h"
#include "foundation/testing/ConfigurationChange.h"
#include "foundation/testing/TestHttpServer.h"
#include "services/DownloadLimits.h"

namespace {

using ns::test::RecordedRequest;
using ns::test::ScriptedReply;
using ns::test::TestHttpServer;

// Names the character set, because the reply text is decoded in the one its header gives.
const ns::test::Headers kJson = {{"Content-Type", "application/json; charset=utf-8"}};

// One scripted server for the whole test program, reset before each test; every host of the product points at it.
TestHttpServer& server() {
    // Made on first use and never destroyed, so its address stays the same from test to test and
    // no destructor runs at exit.
    static TestHttpServer* instance = new TestHttpServer;
    return *instance;
}

// Gives each test a server without leftovers and settings that lead every host to it. The tests
// script a reply, make a call, and then look at the result or at the recorded request.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what the last test scripted and recorded; onlyRequest() relies on this when it
        // expects exactly one request.
        server().reset();
        // HFPILOT_HOME has to be set for the test program, because a std::string cannot be built
        // from a null pointer.
        const std::string file = std::string(std::getenv("HFPILOT_HOME")) + "/service-settings.json";
        std::ofstream out(file);
        out << "{";
        // Empty before the first entry and a comma afterwards, so the object has no trailing comma
        // and stays valid JSON.
        const char* separator = "";
        for (const char* key : {"product_api_host", "product_mobile_host", "appstore_host", "product_push_host",
                                "product_test_host"}) {
            out << separator << '"' << key << "\": \"" << server().url("") << '"';
            separator = ", ";
        }
        out << "}";
        // Closed before the variable below points to it, so whoever reads the settings finds the
        // whole file. The zone is fixed as well, since the expected send times are local: 0 has to
        // read 08:00:00 on every machine.
        out.close();
        ::setenv("HFPILOT_SETTINGS", file.c_str(), 1);
        ::setenv("TZ", "Asia/Shanghai", 1);
    }

    // Scripts a JSON reply for whatever path is asked for, so a test that cares about the address
    // has to check it itself.
    static void reply(const std::string& body, int status = 200) {
        server().script("*", {.status = status, .headers = kJson, .body = body});
    }
    // The same for a body declared as HTML, which is how plain words and maintenance pages arrive.
    static void replyText(const std::string& body, int status = 200) {
        server().script("*", {.status = status, .headers = {{"Content-Type", "text/html; charset=utf-8"}}, .body = body});
    }
    static RecordedRequest onlyRequest() {
        auto requests = server().requests();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a request.
        EXPECT_EQ(requests.size(), 1u);
        // Calling back() on an empty list is undefined, so a call that sent nothing gives an empty
        // record and the test fails on its comparisons instead of crashing.
        return requests.empty() ? RecordedRequest{} : requests.back();
    }
    // Keeps order and repeats, so comparing the names checks the sequence of the form and also
    // that nothing extra was sent.
    static std::vector<std::string> fieldNames(const RecordedRequest& request) {
        std::vector<std::string> names;
        for (const auto& [name, value] : request.form) names.push_back(name);
        return names;
    }
    // Tells a field that was not sent (nullopt) from one sent empty (""), and gives the first of
    // several with the same name.
    static std::optional<std::string> field(const RecordedRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.form)
            if (key == name) return value;
        return std::nullopt;
    }
};

// -- How replies are judged --------------------------------------------------------------------------------

struct Outcome {
    // Success in the terms of the call: its returned bool, or whether a list or dictionary came
    // back at all.
    bool ok;
    // The error text after the call. Tests that start it as "untouched" can see whether the call
    // wrote to it.
    std::string text;
};

struct ReplyCase {
    const char* name;
    ScriptedReply reply;
    // What the call under test must make of this reply.
    bool ok;
    std::optional<std::string> text;  // the error text, when the call writes one
};

// The same six kinds of reply for one call: its good reply, a refusal, a page that is not JSON, its good reply
// under an HTTP error status, bytes that are no text, and a dropped connection.
std::vector<ReplyCase> replyFamily(const std::string& goodBody, std::optional<std::string> goodText,
                                   const std::string& refusal = R"({"error": true, "msg": "拒绝"})",
                                   std::optional<std::string> refusalText = "拒绝") {
    // Keep this order, since a test may change a case by its index. The HTTP 500 case leaves its
    // text open: the body still decodes, so a call may tell the "msg" found there instead of the
    // network error.
    return {
        {"good", {.headers = kJson, .body = goodBody}, true, goodText},
        {"refused", {.headers = kJson, .body = refusal}, false, refusalText},
        {"not JSON", {.headers = {{"Content-Type", "text/html"}}, .body = "<html>502 Bad Gateway</html>"}, false,
         "网络异常"},
        {"HTTP 500", {.status = 500, .headers = kJson, .body = goodBody}, false, std::nullopt},
        {"garbage", {.headers = kJson, .body = "\xff\xfe{\"error\": fal"}, false, "网络异常"},
        {"dropped", {.drop = true, .repeat = true}, false, "网络异常"},
    };
}

// Calls without an error text leave `text` empty and have it unchecked.
void expectFamily(const std::vector<ReplyCase>& cases, const std::function<Outcome()>& call, bool writesText = true) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case left scripted, so the reply below is the one that gets
        // judged.
        server().reset();
        server().script("*", c.reply);
        const Outcome outcome = call();
        EXPECT_EQ(outcome.ok, c.ok);
        // Skips calls that write no text as well as single cases that leave theirs open.
        if (writesText && c.text) {
            EXPECT_EQ(outcome.text, *c.text);
        }
    }
}

TEST_F(ServiceTest, RegistrationSucceedsOnlyOnAnAcceptingJsonReply) {
    // The good reply expects "untouched": a successful registration leaves the caller's text
    // alone, even though the server sent a "msg".
    expectFamily(replyFamily(R"({"error": false, "msg": "注册成功"})", "untouched"), [] {
        std::string text = "untouched";
        return Outcome{Service::registrationAccount_Password_Email_ErrorMsg("u", "p", "e@x.test", &text), text};
    });
}

TEST_F(ServiceTest, ProductLoginNeedsSuccessAndReadsItsLists) {
    // The refusal has no "error" key. Success therefore rests on "msg" being "success", and any
    // other word is handed out as the reason.
    expectFamily(replyFamily(R"({"msg": "success", "bindinfo": {"sina": [], "tencent": []}})", "success",
                             R"({"msg": "密码错误"})", "密码错误"),
                 [] {
                     std::string text;
                     const ns::Value lists = Service::loginWithAllAccount_Password_ErrorMsg("u", "p", &text);
                     return Outcome{lists.isDictionary(), text};
                 });
}

TEST_F(ServiceTest, InstallRecordAndIdentityCallsFailOnUnreadableReplies) {
    // This call has no error text, so the last argument turns that check off and only the result
    // counts.
    expectFamily(replyFamily(R"({"error": false})", std::nullopt), [] { return Outcome{Service::recordInst(), ""}; },
                 false);
    // Here "error" is a number, 0 or 1, and not a flag in words.
    expectFamily(replyFamily(R"({"error": 0, "msg": "success"})", "success", R"({"error": 1, "msg": "拒绝"})"), [] {
        std::string text;
        return Outcome{Service::addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg("n", "k", "s", 0, 1,
                                                                                             "http://cb.test", &text),
                       text};
    });
}

// A reply that came whole but is no answer of its call is told to the request layer, once; an answer, a refusal
// included, is not, and a reply that failed on the way is told as that.
TEST_F(ServiceTest, RepliesThatAreNoAnswerAreToldAsUnreadable) {
    // The results are ignored on purpose, since only what the failure observer hears matters here.
    // The null error texts in the calls below also show that a caller may pass none.
    const auto install = [] { Service::recordInst(); };
    const auto identity = [] {
        Service::addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg("n", "k", "s", 0, 1, "http://cb.test",
                                                                              nullptr);
    };
    const auto identities = [] { Service::getSourceList_Sync_ErrorMsg(1, "7", nullptr); };
    const auto records = [] { Service::getSendRecords_nType_nPage_Date_ErrorMsg("a", 1, "1", "d", nullptr); };
    const auto store = [] { Service::getItunesVersion(); };
    const auto version = [] { Service::getServiceVerson(); };
    const auto pictures = [] { Service::getPicLibarary_tId_pageSize_nPage("tencent", "2", "20", "1"); };
    const struct {
        const char* name;
        std::function<void()> call;
        ScriptedReply reply;
        // An empty string stands for silence and is turned into an empty list when compared.
        const char* told;  // "" when nothing is
    } cases[] = {
        {"install, an answer in words", install, {.body = R"({"msg": "ok"})"}, ""},
        {"install, nothing said", install, {.body = "{}"}, "a reply that could not be read"},
        {"install, a page", install, {.body = "<html></html>"}, "a reply that could not be read"},
        {"install, refused over HTTP", install, {.status = 500, .body = "<html></html>"}, "the server answered 500"},
        {"identity, accepted", identity, {.body = R"({"error": 0, "msg": "success"})"}, ""},
        {"identity, refused", identity, {.body = R"({"error": 1, "msg": "拒绝"})"}, ""},
        {"identity, without its flag", identity, {.body = R"({"msg": "success"})"}, "a reply that could not be read"},
        {"identities, a list", identities, {.body = R"({"error": 0, "bindinfo": {"sina": []}})"}, ""},
        {"identities, of another shape", identities, {.body = R"({"error": 0, "bindinfo": 5})"},
         "a reply that could not be read"},
        {"records, rows", records, {.body = R"({"error": false, "rowset": []})"}, ""},
        {"records, refused", records, {.body = R"({"error": true, "msg": "拒绝"})"}, ""},
        {"records, without rows", records, {.body = R"({"error": false})"}, "a reply that could not be read"},
        {"store, nothing found", store, {.body = R"({"resultCount": 0, "results": []})"}, ""},
        {"store, without results", store, {.body = R"({"resultCount": 1})"}, "a reply that could not be read"},
        {"version, a number", version, {.body = " 1.70\n"}, ""},
        {"version, empty", version, {.body = ""}, "a reply that could not be read"},
        {"version, a page", version, {.body = "<html>1.70</html>"}, "a reply that could not be read"},
        {"pictures, a list", pictures, {.body = R"({"error": false, "msg": "success", "data": []})"}, ""},
        {"pictures, refused", pictures, {.body = R"({"error": true, "msg": "拒绝"})"}, ""},
        {"pictures, no content", pictures, {.status = 204}, "a reply that could not be read"},
        {"pictures, not modified", pictures, {.status = 304}, "a reply that could not be read"},
        {"pictures, a list of another type", pictures, {.body = R"({"msg": "success", "data": 5})"},
         "a reply that could not be read"},
    };
    // Two kinds of failure are kept apart. A 500 is told by the request layer with its status and
    // not a second time as unreadable. A 204 or 304 has a usable status but no JSON, so it counts
    // as a reply that could not be read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().reset();
        server().script("*", c.reply);
        std::vector<std::string> told;
        // The observer writes to a local list through a reference, so it has to be taken off
        // before the list goes out of scope.
        ns::UrlLoader::setFailureObserver([&](const std::string&, const std::string& why) { told.push_back(why); });
        c.call();
        ns::UrlLoader::setFailureObserver({});
        // Comparing whole lists proves both the wording and the count: a failure that was told
        // twice would fail here.
        EXPECT_EQ(told, *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
    }
}

// A failed call is named by what it does, the module and action of its query or form, and by no other value of
// either: a password or a token never reaches the report.
TEST_F(ServiceTest, AFailedCallIsNamedByItsModuleAndActionAndNothingElse) {
    // The address carries no port although the test server listens on one, because the name is
    // built from host and path alone.
    const std::string host = "127.0.0.1";
    const struct {
        const char* name;
        std::function<void()> call;
        ScriptedReply reply;
        // Keys stand in the order sent, query before form. In the library case "inajax" is part of
        // the query but does not say what the call does, so it is left out.
        std::string address;
    } cases[] = {
        {"login, in the query",
         [] { Service::loginWithAllAccount_Password_ErrorMsg("demo", "secret-password", nullptr); },
         {.status = 500, .body = "busy"},
         host + "/api/index.php?action=login&mod=member"},
        {"picture list, in the form",
         [] { Service::getPicLibarary_tId_pageSize_nPage("tencent", "secret-tid", "20", "1"); },
         {.status = 204},
         host + "/api/index.php?action=list&mod=picture"},
        {"library, in both", [] { Service::getMyFavContentList_nType_ErrorMsg("1", 1, nullptr); },
         {.drop = true, .repeat = true}, host + "/timer/index.php?mod=library&action=list&op=favorite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().reset();
        server().script("*", c.reply);
        std::vector<std::string> told;
        // Keeps the address this time and ignores the reason, which the test above covers.
        ns::UrlLoader::setFailureObserver([&](const std::string& address, const std::string&) { told.push_back(address); });
        c.call();
        ns::UrlLoader::setFailureObserver({});
        // An exact match, so a password or other value that slipped into the name would show up
        // here.
        EXPECT_EQ(told, std::vector<std::string>{c.address});
    }
}

TEST_F(ServiceTest, TheErrorFlagReadsAsTheServerMeantIt) {
    // The second value says whether the call succeeds, so true means the flag reads as not set. A
    // missing key, null, 0, "0" and "no" leave it unset; 2, "true" and "Yes" set it. " -007" sets
    // it too: the space, the sign and the leading zeros are passed over until the 7.
    const std::pair<const char*, bool> cases[] = {
        {R"({"error": "0"})", true},     {R"({"error": "no"})", true},    {R"({"error": 0})", true},
        {R"({"msg": "ok"})", true},      {R"({"error": null})", true},    {R"({"error": "true"})", false},
        {R"({"error": " -007"})", false}, {R"({"error": "Yes"})", false}, {R"({"error": 2})", false},
    };
    for (const auto& [body, accepted] : cases) {
        SCOPED_TRACE(body);
        server().reset();
        reply(body);
        EXPECT_EQ(Service::recordInst(), accepted);
    }
}

TEST_F(ServiceTest, RecordListsAndDeletesTreatARefusalAsAFailure) {
    // An empty "rowset" is a success with no rows, so the check is for an array and not for its
    // size. The text stays "untouched" because record lists write it only on failure.
    expectFamily(replyFamily(R"({"error": false, "msg": "", "rowset": []})", "untouched"), [] {
        std::string text = "untouched";
        const ns::Value rows = Service::getSendRecords_nType_nPage_Date_ErrorMsg("a", 1, "1", "2030-01-02", &text);
        return Outcome{rows.isArray(), text};
    });
    // Deleting writes the text in both cases: the server's confirmation on success and its reason
    // on a refusal.
    expectFamily(replyFamily(R"({"error": false, "msg": "删除成功"})", "删除成功", R"({"error": true, "msg": "记录不存在"})",
                             "记录不存在"),
                 [] {
                     std::string text;
                     return Outcome{Service::deleteSenDRecords_RecordID_DeleteType_nType_ErrorMsg("a", "7", "1", 0, &text),
                                    text};
                 });
}

TEST_F(ServiceTest, AnalysisNeedsOkAndNoErrorCode) {
    // The refusal says "ok" and is betrayed only by its error code. The code comes as the text
    // "1", so it has to be read as a number even then.
    expectFamily(replyFamily(R"({"msg": "ok", "error_code": 0})", std::nullopt, R"({"msg": "ok", "error_code": "1"})"),
                 [] { return Outcome{Service::setSinaUid("1850000001"), ""}; }, false);
}

TEST_F(ServiceTest, LibraryPagesTellWhenThereIsNoMore) {
    // One row was sent, so a size of 1 shows the page arrived; the failing replies must give
    // something else.
    expectFamily(replyFamily(R"({"error": false, "msg": "第一页", "rowset": [{"cid": "1"}]})", "第一页"), [] {
        std::string text;
        const ns::Value items =
            Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg("6000000001", "3", "1", "20", 1, &text);
        return Outcome{items.size() == 1, text};
    });

    std::string text;
    server().reset();
    // An empty page is not a failure: the caller gets an empty array, and the text says there is
    // no more. The server's own "msg" is empty here, so the words come from the client.
    reply(R"({"error": false, "msg": "", "rowset": []})");
    const ns::Value empty = Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg("a", "3", "9", "20", 0, &text);
    EXPECT_TRUE(empty.isArray());
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(text, "没有更多信息");
}

TEST_F(ServiceTest, PictureListsNeedSuccessNotOk) {
    // This family accepts "success" only. The second reply has the same shape with "ok" and must
    // give an absent value, not its list.
    reply(R"({"msg": "success", "data": [{"pid": "1", "path": "p/1.jpg"}]})");
    EXPECT_EQ(Service::getPicLibarary_tId_pageSize_nPage("tencent", "2", "20", "1")[0]["pid"], ns::Value("1"));
    reply(R"({"msg": "ok", "data": [{"pid": "1"}]})");
    EXPECT_TRUE(Service::getPicLibarary_tId_pageSize_nPage("tencent", "2", "20", "1").isAbsent());
}

TEST_F(ServiceTest, ATimedPostIsSavedOnlyWhenConfirmedAndAPageIsPassedOnAsItsText) {
    // The refusal sets the flag and gives a reason; the good reply has to carry the exact
    // confirmation.
    auto cases = replyFamily(R"({"error": false, "msg": "定时微博提交成功"})", "定时微博提交成功",
                             R"({"error": true, "msg": "发送时间格式不正确"})", "发送时间格式不正确");
    // Index 2 is the reply that is not JSON. This call hands the page on as it came, where the
    // other calls tell the network error.
    cases[2].text = "<html>502 Bad Gateway</html>";
    expectFamily(cases,
                 [] {
                     std::string text;
                     return Outcome{Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
                                        "a", "c", "", "2030-01-02", "10", "05", 1, "1", &text),
                                    text};
                 });
    server().reset();
    // Plain words that are not JSON are passed on in the same way, so the user reads the server's
    // own notice.
    replyText("服务器维护中");
    std::string text;
    EXPECT_FALSE(Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg("a", "c", "", "d", "h", "m",
                                                                                          0, "1", &text));
    EXPECT_EQ(text, "服务器维护中");
    // A reply that confirms nothing stored nothing.
    for (const char* unconfirmed : {R"({"error": null, "msg": null})", R"({"error": false})", "{}"}) {
        SCOPED_TRACE(unconfirmed);
        server().reset();
        reply(unconfirmed);
        EXPECT_FALSE(Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
            "a", "c", "", "d", "h", "m", 0, "1", &text));
        EXPECT_EQ(text, "网络异常");
    }
}

TEST_F(ServiceTest, IdentitySwitchAnswersSwitchedNotAuthorizedOrFailed) {
    // The call has three answers: 1 for switched, 2 for a source that is not authorized yet, and 0
    // for other failures. After a switch the text still reads "网络异常", so callers must go by the
    // number and not by the text.
    struct Case {
        ScriptedReply reply;
        int result;
        std::string text;
    } cases[] = {
        {{.headers = kJson, .body = R"({"error": 0, "msg": "切换成功"})"}, 1, "网络异常"},
        {{.headers = kJson, .body = R"({"error": 2, "msg": "该来源尚未授权，请先授权"})"}, 2, "该来源尚未授权，请先授权"},
        {{.headers = kJson, .body = R"({"error": 1, "msg": "账号未绑定"})"}, 0, "账号未绑定"},
        {{.body = "<html></html>"}, 0, "网络异常"},
        {{.drop = true, .repeat = true}, 0, "网络异常"},
    };
    for (const auto& c : cases) {
        // Each reply gets a clean server, and the text below starts empty, so no case can pass on
        // what an earlier one left behind.
        server().reset();
        server().script("*", c.reply);
        std::string text;
        EXPECT_EQ(Service::setAccountSource_Appid_Bid_nType_ErrorMsg("1850000001", "3", "4", "sina", &text), c.result);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(ServiceTest, FavouritesTellTheirDelegateOnTheMainThread) {
    struct Delegate : kit::FormDataRequestDelegate {
        // Notes each message together with the thread it came on; a message from a worker is
        // recorded as "off main" and fails the comparison.
        std::vector<std::string> heard;
        void requestFinished(kit::FormDataRequest&) override { heard.push_back(ns::isMainThread() ? "finished" : "off main"); }
        void requestFailed(kit::FormDataRequest&) override { heard.push_back(ns::isMainThread() ? "failed" : "off main"); }
    };
    // Touches the main run loop on this thread before a worker has anything to post to it.
    ns::RunLoop::main();
    const std::pair<ScriptedReply, std::string> cases[] = {
        {{.headers = kJson, .body = R"({"error": false, "msg": "收藏成功"})"}, "finished"},
        {{.headers = kJson, .body = R"({"error": true, "msg": "请先登录"})"}, "failed"},
        {{.status = 500, .body = "oops"}, "failed"},
        {{.drop = true, .repeat = true}, "failed"},
    };
    for (const auto& [scripted, expected] : cases) {
        server().reset();
        server().script("*", scripted);
        // The test keeps the delegate alive until it has heard, because
        // ServiceRequest::getInBackground() holds it only weakly and tells nobody once it is gone.
        auto delegate = std::make_shared<Delegate>();
        Service::saveFavPic_Tager("17", delegate);
        // The message is posted to the main thread, which is this one, so the loop has to be run
        // here or it would never be delivered. ASSERT stops the test if nothing comes in time.
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !delegate->heard.empty(); }, 20));
        // Exactly one message: neither both outcomes nor the same one twice.
        EXPECT_EQ(delegate->heard, std::vector<std::string>{expected});
    }
    // The last case dropped its connection, but the server still recorded the request, so its
    // method and address can be checked.
    const auto request = server().requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/member.php?mod=picture&action=jionfav&pid=17");
}

// -- Requests as they go out ---------------------------------------------------------------------------

TEST_F(ServiceTest, ValuesPlacedInAnAddressArriveUnchanged) {
    reply(R"({"error": true, "msg": "unbound"})");
    // Each of these characters would break a query if it went out raw: "&" and "=" would start new
    // keys, "+" could turn into a space, "%" could begin an escape and "#" would end the query.
    const std::string token = "a&b=c d+%", secret = "中文?#";
    EXPECT_TRUE(Service::weiboLoginAccount_Secret_Type_UID_ExpiresIn(token, secret, "sina", "18&x=1", "3600").isAbsent());
    const auto request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    // Everything travels in the address, so the POST has no body at all.
    EXPECT_EQ(request.body, "");
    // Cuts the target after its first "?" and decodes it, so the comparison is on values and not
    // on how they were escaped.
    const auto query = ns::parseQueryString(request.target.substr(request.target.find('?') + 1));
    // The whole list is compared. If "18&x=1" had not been escaped, an extra key "x" would appear
    // here.
    EXPECT_EQ(query, (std::vector<std::pair<std::string, std::string>>{{"action", "isbind"}, {"mod", "member"},
                                                                      {"inajax", "1"}, {"from", "iphone"},
                                                                      {"type", "sina"}, {"token", token},
                                                                      {"secret", secret}, {"appuid", "18&x=1"},
                                                                      {"expires_in", "3600"}}));
}

TEST_F(ServiceTest, FormsCarryTheirFieldsInOrderAndLeaveOutAnEmptyPicture) {
    reply(R"({"error": false, "msg": "ok"})");
    std::string text;
    // The third argument is the picture address; being empty, it must leave no "uploadpic" in the
    // form.
    Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg("1850000001", "a&b=c 中", "", "2030-01-02",
                                                                             "10", "05", 0, "1", &text);
    auto request = onlyRequest();
    // Platform 0 is "tencent", and only the type stands in the address; "mod" and "action" are
    // form fields of this call.
    EXPECT_EQ(request.target, "/api/index.php?type=tencent");
    // The place between "content" and "date" is where the picture would have stood.
    EXPECT_EQ(fieldNames(request), (std::vector<std::string>{"mod", "action", "account", "content", "date", "hour",
                                                            "minute", "istimer", "inajax", "from"}));
    EXPECT_EQ(field(request, "content"), "a&b=c 中");

    server().reset();
    reply(R"({"error": false, "msg": "ok"})");
    // Now with a picture, and with an account whose "&" must not end its value in the address.
    Service::eidtWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_CID_ErrorMsg("18&1", "c", "weibo/p.jpg", "d", "h",
                                                                                 "m", 1, "1", "42", &text);
    request = onlyRequest();
    // The "&" of "18&1" arrives as %26, so the account stays a single value.
    EXPECT_EQ(request.target, "/api/index.php?mod=send&type=sina&action=save&account=18%261&inajax=1");
    // When editing, the picture comes after "from" and before "istimer", which is not the order of
    // a new post.
    EXPECT_EQ(fieldNames(request), (std::vector<std::string>{"id", "content", "date", "hour", "minute", "from",
                                                            "uploadpic", "istimer"}));

    server().reset();
    reply(R"({"error": false})");
    // The first argument is not given, and the form below has no field for it; leaving it out is
    // not the same as sending it empty.
    Service::searchLibrary_KeyWord_PageSize_nType_Page_ErrorMsg(std::nullopt, "春天", 20, 1, 2, &text);
    request = onlyRequest();
    EXPECT_EQ(fieldNames(request),
              (std::vector<std::string>{"keyword", "size", "inajax", "type", "from", "page"}));
    EXPECT_EQ(field(request, "type"), "sina");

    server().reset();
    reply(R"({"error": 0, "bindinfo": {"bid": "9"}})");
    Service::UsingSource_appSecret_Token_TokenSecret_Expires_Uid_nType_ErrorMsg("k", "s", "t", "ts", "3600", "18", 1,
                                                                                &text);
    request = onlyRequest();
    // A token secret was passed in, but for this platform it must not be sent.
    EXPECT_FALSE(field(request, "tokensecret").has_value());
    EXPECT_EQ(field(request, "type"), "sina");
}

TEST_F(ServiceTest, PlatformNumbersChooseTheServerApplication) {
    // Platform numbers do not mean the same in every call. For record lists 1 leads to "/time",
    // while for favourites 1 leads to "/timer" and both 0 and 2 to "/time". For the new content
    // library 1 is "tencent", and for timed days it is "sina". These cases pin each call to its
    // own numbering.
    struct Case {
        std::function<void()> call;
        std::string target;
        std::optional<std::pair<std::string, std::string>> field;
    } cases[] = {
        {[] { Service::getSendRecords_nType_nPage_Date_ErrorMsg("a", 1, "1", "d", nullptr); },
         "/time/index.php?mod=list&action=sendJson", {}},
        {[] { Service::getUnRepostRecords_nType_nPage_Date_ErrorMsg("a", 0, "1", "d", nullptr); },
         "/timer/index.php?mod=list&action=relayJson", {}},
        {[] { Service::getMyFavContentList_nType_ErrorMsg("1", 1, nullptr); },
         "/timer/index.php?mod=library&action=list&op=favorite&inajax=1", {}},
        {[] { Service::getMyFavContentList_nType_ErrorMsg("1", 2, nullptr); },
         "/time/index.php?mod=library&action=list&op=favorite&inajax=1", {}},
        {[] { Service::getMyFavContentList_nType_ErrorMsg("1", 0, nullptr); },
         "/time/index.php?mod=library&action=list&op=favorite&inajax=1", {}},
        {[] { Service::getNewContentLibrary_Tid_Page_Offset_nType_ErrorMsg("a", "1", "1", "20", 1, nullptr); },
         "/api/index.php?", std::pair<std::string, std::string>{"type", "tencent"}},
        {[] { Service::getTimingWeiboWithType_Account(1, "a"); },
         "/api/index.php?mod=member&action=sendlist&inajax=1&from=iphone",
         std::pair<std::string, std::string>{"type", "sina"}},
        {[] { Service::cancelBinDingA_type("3,4", 2); },
         "/api/index.php?action=unbind&mod=member&type=163&inajax=1&from=iphone&ids=3%2C4", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        server().reset();
        // An accepting reply without data is enough, as only the outgoing request is looked at.
        reply(R"({"error": false})");
        c.call();
        const auto request = onlyRequest();
        EXPECT_EQ(request.target, c.target);
        // Only calls that name the platform in their form have a field to check; the others show
        // it in the address.
        if (c.field) {
            EXPECT_EQ(field(request, c.field->first), c.field->second);
        }
    }
}

TEST_F(ServiceTest, PictureUploadGivesTheStoredAddressOrNothing) {
    // Contains a zero byte and the byte of a quote, so a body that was cut at the zero or treated
    // as text would not compare equal.
    const ns::Bytes jpeg = {0xff, 0xd8, 0x00, 0x27, 0xff, 0xd9};
    // The address is what stands between the first two quotes, and one quote is enough. The HTTP
    // 500 reply has a well-formed address in it and still gives nothing, because the status is
    // checked first.
    const std::pair<ScriptedReply, std::optional<std::string>> cases[] = {
        {{.body = "<script>parent.uploadsucc('weibo/2030/a.jpg');</script>"}, "weibo/2030/a.jpg"},
        {{.body = "x'weibo/b.jpg"}, "weibo/b.jpg"},
        {{.body = "error"}, std::nullopt},
        {{.body = "''"}, std::nullopt},
        {{.status = 500, .body = "'weibo/c.jpg'"}, std::nullopt},
        {{.drop = true, .repeat = true}, std::nullopt},
    };
    for (const auto& [scripted, expected] : cases) {
        server().reset();
        server().script("*", scripted);
        EXPECT_EQ(Service::sentPic_nType(jpeg, 0), expected);
    }
    // Every case sent the same upload, so looking at the last one is enough.
    const auto request = server().requests().back();
    EXPECT_EQ(request.target, "/timer/index.php?mod=send&action=upload&index=1");
    // The plain field comes first and the file second. ASSERT guards the indexing below.
    ASSERT_EQ(request.parts.size(), 2u);
    EXPECT_EQ(request.parts[0].name, "from");
    EXPECT_EQ(request.parts[0].body, "iphone");
    EXPECT_EQ(request.parts[1].name, "picture");
    EXPECT_EQ(request.parts[1].fileName, "upload.jpg");
    EXPECT_EQ(request.parts[1].contentType, "multipart/form-data");
    EXPECT_EQ(request.parts[1].body, std::string(jpeg.begin(), jpeg.end()));
}

TEST_F(ServiceTest, PasswordsAndTokensStayOutOfTheDebugLog) {
    // At a quieter level the log could lack the secrets simply because little was written.
    const ns::test::ConfigurationChange debugLog([](ns::Configuration& c) { c.logLevel = "debug"; });
    // Three outcomes for the three calls below: a refusal with a reason, one without, and a
    // dropped connection, so the failure paths are covered as well.
    reply(R"({"error": true, "msg": "密码错误"})");
    reply(R"({"error": true})");
    server().script("*", {.drop = true, .repeat = true});
    // Has to start before the calls, since the log is read from standard error.
    testing::internal::CaptureStderr();
    Service::loginWithAllAccount_Password_ErrorMsg("demo", "pw-Secret-1", nullptr);
    Service::weiboLoginAccount_Secret_Type_UID_ExpiresIn("tok-Secret-2", "sec-Secret-3", "sina", "1", "60");
    Service::saveSinaAccessToken_Expires_UID("acc-Secret-4", "60", "1");
    const std::string log = testing::internal::GetCapturedStderr();
    // Proves that the calls were logged at all; with an empty log the checks for secrets below
    // would pass and mean nothing.
    EXPECT_NE(log.find("/tongji/sina/authorize/account"), std::string::npos) << log;
    for (const char* secret : {"pw-Secret-1", "tok-Secret-2", "sec-Secret-3", "acc-Secret-4"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// -- Replies turned into records ---------------------------------------------------------------------------

TEST_F(ServiceTest, AccountListsFollowTheRecordRules) {
    // Uneven on purpose: ids as number and as text, keys left out, and "bind_extra" once as an
    // empty list and once missing.
    reply(R"({
        "sina": [{"bid": 7, "bind_username": "1850000001", "bind_nickname": "林小雨", "bind_head": "http://h/s.jpg",
                  "bind_access_token": "sa", "bind_extra": {"bind_uid": "1850000001234"}}],
        "tencent": [{"bid": "1", "bind_username": "t1", "bind_head": "http://h/t1", "bind_access_token": "a1",
                     "bind_token_secret": "", "bind_extra": []},
                    {"bid": "2", "bind_username": "t2", "bind_access_token": "a2", "bind_token_secret": "s2"}],
        "163": [{"bid": "5", "bind_nickname": "网易", "bind_extra": {"bind_head": "http://h/n"}, "other": 1}]})");
    const ns::Value lists = Service::getallaccount();
    // "ST" joins two platforms, tencent accounts first and sina after them, although the reply
    // lists sina first.
    const ns::Value& st = lists["ST"];
    ASSERT_EQ(st.size(), 3u);
    // The tencent picture address gets "/50" added. The empty token secret is kept as "", and
    // without a uid in "bind_extra" the fixed "123456789" is put in.
    EXPECT_EQ(st[0], ns::Value::dictionary({{"bid", "1"}, {"name", "t1"}, {"head", "http://h/t1/50"}, {"type", "QQ"},
                                            {"key", "a1"}, {"secret", ""}, {"bind_uid", "123456789"}}));
    EXPECT_EQ(st[1]["secret"], ns::Value("s2"));
    // No picture was sent for this account, so the key is missing and not just "/50" on its own.
    EXPECT_FALSE(st[1].contains("head"));
    EXPECT_EQ(st[1]["bind_uid"], ns::Value("123456789"));
    // The sina picture address stays as it came, the numeric id 7 turns into text, and the secret
    // is "2.0" although the server sent none.
    EXPECT_EQ(st[2], ns::Value::dictionary({{"bid", "7"}, {"name", "1850000001"}, {"nickname", "林小雨"},
                                            {"head", "http://h/s.jpg"}, {"type", "SINA"}, {"key", "sa"},
                                            {"secret", "2.0"}, {"bind_uid", "1850000001234"}}));
    // Lists outside "ST" keep keys that are not known, with their type.
    EXPECT_EQ(lists["163"][0]["other"], ns::Value(1));
    EXPECT_FALSE(lists.contains("sohu"));

    // A list of the wrong shape gives nothing rather than a partial list; a refusal gives nothing too.
    reply(R"({"sina": {"bid": "7"}})");
    // A list was expected for "sina" and an object came.
    EXPECT_TRUE(Service::getallaccount().isAbsent());
    reply(R"({"error": true, "msg": "请先登录"})");
    EXPECT_TRUE(Service::getallaccount().isAbsent());

    // A product login whose bind info is no object holds no lists.
    reply(R"({"msg": "success", "bindinfo": []})");
    // The login itself succeeded, so the result is an empty dictionary and not the absent value
    // that stands for a failed login.
    EXPECT_EQ(Service::loginWithAllAccount_Password_ErrorMsg("u", "p", nullptr), ns::Value::dictionary());
}

TEST_F(ServiceTest, MemberLoginRefusalsPointToTheSite) {
    std::string text;
    // This "msg" also contains the words of the wrong-password refusal below, so the unknown user
    // has to be recognised first.
    reply(R"({"error": true, "msg": "密码错误或用户不存在"})");
    EXPECT_FALSE(Service::loginAccount_Password_ErrorMsg("u", "p", &text));
    // The text is rewritten and points to the site, whose address comes from the settings; that is
    // why the test server's own address is expected in it.
    EXPECT_EQ(text, "用户不存在，如果您忘记了用户名请点击, " + server().url("") + "找回账号!");
    reply(R"({"error": true, "msg": "密码错误"})");
    Service::loginAccount_Password_ErrorMsg("u", "p", &text);
    // The wrong password alone gets a different hint, about the password and not the user name.
    EXPECT_EQ(text, "密码错误，如果您忘记了密码, " + server().url("") + "找回密码!");
    reply(R"({"error": false, "msg": "ok"})");
    EXPECT_TRUE(Service::loginAccount_Password_ErrorMsg("u", "p", &text));
    // After a success the server's "msg" is handed out unchanged.
    EXPECT_EQ(text, "ok");
}

TEST_F(ServiceTest, BindingRemembersAnOAuth2SinaBindingEvenWhenRefused) {
    // The server refuses, and the mark for the OAuth 2 binding must be stored all the same.
    reply(R"({"v": 1, "msg": "error"})");
    EXPECT_FALSE(Service::binDingAccount(
        ns::Value::dictionary({{"uid", "1850000001"}, {"token", "t"}, {"secret", "2.0"}, {"type", "SINA"}})));
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey("sina2.0"), "2.0");
    const auto request = onlyRequest();
    EXPECT_EQ(field(request, "type"), "sina");
    // The form names the server application: "time" for sina here and "timer" for the tencent
    // binding below.
    EXPECT_EQ(field(request, "app"), "time");

    server().reset();
    reply(R"({"v": 0, "msg": "ok"})");
    std::string refusal;
    EXPECT_TRUE(Service::binDingAccount(ns::Value::dictionary({{"uid", "u"}, {"token", "t"}, {"type", "QQ"}}), &refusal));
    EXPECT_EQ(field(onlyRequest(), "app"), "timer");
    // A successful binding gives no refusal, although the server sent a "msg".
    EXPECT_EQ(refusal, "");

    // A refusal's reason is told; the bare "error", an empty one or a reply that is no object are none.
    const std::pair<const char*, const char*> refusals[] = {
        {R"({"error": true, "msg": "该微博账号已绑定其他鹤帆账号"})", "该微博账号已绑定其他鹤帆账号"},
        {R"({"error": true, "msg": "error"})", ""},
        {R"({"error": true, "msg": ""})", ""},
        {R"(["msg"])", ""}};
    for (const auto& [body, reason] : refusals) {
        reply(body);
        // Emptied each time, so a reason left from the previous reply cannot pass for the one
        // expected now.
        refusal.clear();
        EXPECT_FALSE(Service::binDingAccount(ns::Value::dictionary({{"uid", "u"}, {"token", "t"}, {"type", "QQ"}}),
                                             &refusal));
        EXPECT_EQ(refusal, reason) << body;
    }
}

TEST_F(ServiceTest, RecordRowsCarryStatusWordsLocalTimesAndRepostIds) {
    // The rows mix numbers and texts for the same keys, leave some out, and end with an entry that
    // is no object.
    reply(R"({"error": false, "rowset": [
        {"cid": "1", "picture": {"path": "2030/p.jpg", "pid": "3", "title": ""}, "content": "a", "sendtime": 0, "status": 2},
        {"cid": 2, "picture": "", "content": "b", "sendtime": "1357000000", "status": "1"},
        {"cid": "3", "content": "c", "status": 0},
        "garbage"]})");
    const ns::Value rows = Service::getUnSendRecords_nType_nPage_Date_ErrorMsg("a", 1, "1", "2030-01-02", nullptr);
    // Four entries came and three stay: "garbage" is dropped. The call for unsent records keeps
    // all statuses.
    ASSERT_EQ(rows.size(), 3u);
    // Status 2 is neither "0" nor "1" and so reads as failed. A send time of 0 is midnight UTC,
    // which is eight in the morning in the zone set by the fixture.
    EXPECT_EQ(rows[0], ns::Value::dictionary({{"cid", "1"},
                                              {"picture", ns::Value::dictionary({{"path", "2030/p.jpg"}, {"pid", "3"}, {"title", ""}})},
                                              {"content", "a"},
                                              {"sendtime", "1970-01-01 08:00:00"},
                                              {"status", "发送失败"}}));
    EXPECT_EQ(rows[1]["cid"], ns::Value("2"));
    // 1357000000 is 00:26:40 UTC on that day, and eight hours are added; the time was sent as text
    // and is read all the same.
    EXPECT_EQ(rows[1]["sendtime"], ns::Value("2013-01-01 08:26:40"));
    EXPECT_EQ(rows[1]["status"], ns::Value("发送成功"));
    EXPECT_EQ(rows[2]["status"], ns::Value("待发送"));
    // No send time came, so the row has no key for it instead of showing 1970.
    EXPECT_FALSE(rows[2].contains("sendtime"));

    // This reply has no "error" key, which counts as not refused.
    reply(R"({"rowset": [
        {"rid": "8", "relay_url": "http://t.test/zhang/status/3500000001", "relay_username": "zhang",
         "relay_nickname": "张", "content": "转", "sendtime": "0", "status": "0"},
        {"rid": "9", "relay_url": "http://t.test/short", "status": 0},
        {"rid": "10", "relay_url": "http://t.test/x/status/1", "status": "1"}]})");
    const ns::Value reposts = Service::getUnRepostRecords_nType_nPage_Date_ErrorMsg("a", 0, "1", "d", nullptr);
    // The row with status "1" was already sent and is filtered out; "0" as text and 0 as number
    // both stay.
    ASSERT_EQ(reposts.size(), 2u);
    // "wid" is the last piece of the repost's address, and the server's "rid" is stored as "cid".
    EXPECT_EQ(reposts[0], ns::Value::dictionary({{"relay_url", "http://t.test/zhang/status/3500000001"},
                                                 {"relay_username", "zhang"},
                                                 {"relay_nickname", "张"},
                                                 {"content", "转"},
                                                 {"sendtime", "1970-01-01 08:00:00"},
                                                 {"status", "待发送"},
                                                 {"wid", "3500000001"},
                                                 {"cid", "8"}}));
    EXPECT_FALSE(reposts[1].contains("wid"));
    EXPECT_EQ(reposts[1]["cid"], ns::Value("9"));

    // Seconds as a number and as text must give the same kind of date value.
    reply(R"({"error": false, "list": [1357000000, "1357000060"]})");
    EXPECT_EQ(Service::getTimingWeiboWithType_Account(0, "a"),
              ns::Value::array({ns::Value::date(1357000000), ns::Value::date(1357000060)}));
}

TEST_F(ServiceTest, CategoriesAreTheObjectsOfTheReply) {
    // Only the values that are objects count, so "x" is dropped. They keep the order of the reply,
    // with 3 before 1, and are not sorted by key.
    reply(R"({"3": {"tid": 3, "name": "节日"}, "1": {"tid": 1, "name": "笑话"}, "x": "y"})");
    EXPECT_EQ(Service::getTypeList(1), ns::Value::array({ns::Value::dictionary({{"tid", 3}, {"name", "节日"}}),
                                                         ns::Value::dictionary({{"tid", 1}, {"name", "笑话"}})}));
    reply(R"({"error": true, "msg": "请先登录"})");
    EXPECT_TRUE(Service::getTypeList(0).isAbsent());
}

TEST_F(ServiceTest, AnalysisPicksItsDataPoint) {
    // Number 1 picks the third entry and number 2 the second.
    reply(R"({"msg": "ok", "error_code": 0, "data": ["a", "b", "c"]})");
    EXPECT_EQ(Service::getSinaAnalysis(1), ns::Value("c"));
    reply(R"({"msg": "ok", "error_code": 0, "data": ["a", "b", "c"]})");
    EXPECT_EQ(Service::getSinaAnalysis(2), ns::Value("b"));
    reply(R"({"msg": "ok", "error_code": 0, "data": ["a"]})");
    // The position is fixed and not counted from the end, or a list holding only "a" would give
    // "a" here. A missing day gives an empty dictionary, not a failure.
    EXPECT_EQ(Service::getSinaAnalysis(1), ns::Value::dictionary()) << "a reply without the day is no data";
    EXPECT_EQ(server().requests().back().target, "/tongji/sina/trend/todaydata&from=iphone");
    // A number that stands for no data point gives an absent value, unlike a day that is merely
    // missing.
    EXPECT_TRUE(Service::getSinaAnalysis(4).isAbsent());
}

TEST_F(ServiceTest, StoreLookupAndVersionText) {
    reply(R"({"resultCount": 1, "results": [{"version": "1.70", "releaseNotes": "新"}]})");
    // The store's "version" and "releaseNotes" come back as "ver" and "updateInfo".
    EXPECT_EQ(Service::getItunesVersion(), ns::Value::dictionary({{"ver", "1.70"}, {"updateInfo", "新"}}));
    EXPECT_EQ(onlyRequest().target, "/lookup?id=700000001");
    reply(R"({"resultCount": 0, "results": []})");
    // An app that is not found gives an empty dictionary, while the page below gives an absent
    // value; callers can thus tell "nothing there" from "could not be read".
    EXPECT_EQ(Service::getItunesVersion(), ns::Value::dictionary());
    replyText("<html>maintenance</html>");
    EXPECT_TRUE(Service::getItunesVersion().isAbsent());

    server().script("*", {.body = "1.70"});
    EXPECT_EQ(Service::getServiceVerson(), "1.70");
    // The body of an error status must not be taken for a version.
    server().script("*", {.status = 404, .body = "404 Not Found"});
    EXPECT_EQ(Service::getServiceVerson(), std::nullopt);
    // The byte 0xFF never occurs in valid UTF-8, so the reply has no text.
    server().script("*", {.body = "1.\xff"});
    EXPECT_EQ(Service::getServiceVerson(), std::nullopt);
    // One byte over the limit of the request layer, made of digits so that only its size can be
    // what rejects it.
    server().script("*", {.body = std::string(kit::kMaxReplyBytes + 1, '1')});
    EXPECT_EQ(Service::getServiceVerson(), std::nullopt);
}

// -- What Service keeps and probes itself -----------------------------------------------------------------

TEST(ServiceLocal, PendingTextNetworkTypeAndDigest) {
    // The pending text is kept between calls, so this check relies on no earlier test having left
    // one behind.
    EXPECT_EQ(Service::getText(), std::nullopt);
    Service::setText("#话题#");
    // Storing the text it has just handed out must not lose it.
    Service::setText(Service::getText());
    EXPECT_EQ(Service::getText(), "#话题#");
    Service::ClearText();
    // Clearing a second time, with nothing stored, has to be harmless.
    Service::ClearText();
    EXPECT_EQ(Service::getText(), std::nullopt);

    // 2 stands for Wi-Fi, 1 for the mobile network and 0 for no connection.
    const std::pair<ns::NetworkStatus, int> kinds[] = {{ns::NetworkStatus::reachableViaWiFi, 2},
                                                       {ns::NetworkStatus::reachableViaWWAN, 1},
                                                       {ns::NetworkStatus::notReachable, 0}};
    for (const auto& [status, type] : kinds) {
        ns::Reachability::setOverride(status);
        EXPECT_EQ(Service::isNetWork(), type);
    }
    // Taken off again so that later tests see the real network state.
    ns::Reachability::setOverride(std::nullopt);

    EXPECT_EQ(Service::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The digest stops at the first zero byte: four bytes go in, and only "ab" is counted.
    EXPECT_EQ(Service::md5(std::string("ab\0c", 4)), Service::md5("ab"));
}

}  // namespace

namespace {

TEST_F(ServiceTest, TheCallsNothingMakesStillSpeakTheServersProtocol) {
    std::string text;
    // No "error" key is needed here; "ok" in "msg" is what lets the login succeed.
    reply(R"({"msg": "ok"})");
    EXPECT_TRUE(Service::LoginAccountForFan_Password_ErrorMsg("fan", "secret", &text));
    auto request = onlyRequest();
    EXPECT_EQ(request.target, "/tongji/member/dologin?mod=login&action=dologin&inajax=1");
    EXPECT_EQ(field(request, "username"), "fan");
    // The password leaves as its MD5 digest and not as typed: this is the digest of "secret".
    EXPECT_EQ(field(request, "password"), "5eb65d433a752f20d1da4eb86c784c8a");
    server().reset();
    reply(R"({"msg": "密码错误"})");
    EXPECT_FALSE(Service::LoginAccountForFan_Password_ErrorMsg("fan", "secret", &text));
    EXPECT_EQ(text, "密码错误");

    server().reset();
    reply(R"({"msg": "ok", "error_code": 0, "data": {"clicks": 3}})");
    // The caller passes the whole address, and only the "data" part of the reply comes back.
    EXPECT_EQ(Service::CheckSinaUrl(server().url("/check")), ns::Value::dictionary({{"clicks", 3}}));
    request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "");
    // An address that is not a web address gives nothing.
    EXPECT_TRUE(Service::CheckSinaUrl("file:///etc/passwd").isAbsent());

    server().reset();
    reply(R"({"msg": "success"})");
    EXPECT_TRUE(Service::sentDriveToken_IDNum_Type_Vresion("tok en", "id1", 1, "2.0"));
    // The token appears twice in different forms: escaped as "tok%20en" in its own value, but raw
    // with its space in the digest, which is taken over id, tab and token.
    EXPECT_EQ(onlyRequest().target, "/s7/mobile/reg?idnum=id1&mtype=1&v=2.0&token=tok%20en&uid=1&hash=" +
                                        Service::md5("id1\ttok en") + "&from=iphone");
    server().reset();
    reply(R"({"msg": "ok"})");
    // This call wants "success", so the "ok" that other calls accept is a failure.
    EXPECT_FALSE(Service::sentDriveToken_IDNum_Type_Vresion("t", "id1", 1, "2.0"));

    server().reset();
    // The picture has a reply of its own path, because the call fetches it in addition to the
    // list.
    server().script("/head.png", {.status = 200, .headers = {{"Content-Type", "image/png"}}, .body = "PNG"});
    reply(R"([{"bind_nickname": "小雨", "bind_head": ")" + server().url("/head.png") +
          R"(", "bind_username": "xiaoyu", "bind_type": "sina", "bind_order": "1", "bid": 7}, "garbage"])");
    const ns::Value friends = Service::getSpecialFriend();
    // The entry that is no object is dropped.
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["nickname"], ns::Value("小雨"));
    EXPECT_EQ(friends[0]["username"], ns::Value("xiaoyu"));
    // The id stays a number here, whereas the account lists turn it into text.
    EXPECT_EQ(friends[0]["bid"], ns::Value(7));
    // The row holds the downloaded bytes of the picture and not its address.
    EXPECT_EQ(friends[0]["head"], ns::Value::bytes(ns::Bytes{'P', 'N', 'G'}));

    server().reset();
    reply(R"({"list": []})");
    // The reply is handed on whole, with its "list" key, even when that list is empty.
    EXPECT_EQ(Service::getFollowlist(), ns::Value::dictionary({{"list", ns::Value::array()}}));
    request = onlyRequest();
    EXPECT_EQ(request.target, "/time/index.php?mod=relay&action=idolist");
    EXPECT_EQ(fieldNames(request), (std::vector<std::string>{"account", "offset", "page", "from"}));
}

TEST_F(ServiceTest, TheTimedPostAndLibraryCallsNothingMakesSendWhatTheServerReads) {
    std::string text;
    reply(R"({"error": false, "msg": "定时微博提交成功"})");
    // Has the same rules as the call without the extra id, including the exact confirmation.
    EXPECT_TRUE(Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_Mypid_ErrorMsg(
        "a", "c", "", "2030-01-02", "10", "05", 1, "1", "77", &text));
    auto request = onlyRequest();
    EXPECT_EQ(request.target, "/api/index.php?type=sina");
    // "mypid" stands between "istimer" and "inajax"; the empty picture is left out here too.
    EXPECT_EQ(fieldNames(request), (std::vector<std::string>{"mod", "action", "account", "content", "date", "hour",
                                                            "minute", "istimer", "mypid", "inajax", "from"}));
    EXPECT_EQ(field(request, "mypid"), "77");
    server().reset();
    reply(R"({"error": false, "msg": "ok"})");
    // "ok" is not the confirmation, so the post does not count as stored.
    EXPECT_FALSE(Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_Mypid_ErrorMsg(
        "a", "c", "", "d", "h", "m", 1, "1", "77", &text));

    server().reset();
    reply(R"({"rowset": [{"rid": "8", "relay_url": "u", "status": "1"}, {"rid": "9", "relay_url": "v", "status": 0}]})");
    // The same server action as for waiting reposts, but without the filter on status, so the row
    // with "1" stays as well.
    EXPECT_EQ(Service::getRepostRecords_nType_nPage_Date_ErrorMsg("a", 0, "1", "d", &text).size(), 2u)
        << "every row, sent or not";
    EXPECT_EQ(fieldNames(onlyRequest()), (std::vector<std::string>{"account", "date", "page", "inajax", "from"}));

    server().reset();
    reply(R"({"1": {"name": "新闻"}})");
    EXPECT_EQ(Service::getNewTypeList(0), ns::Value::array({ns::Value::dictionary({{"name", "新闻"}})}));
    request = onlyRequest();
    EXPECT_EQ(request.target, "/api/index.php?mod=library&action=topcate&inajax=1&from=iPhone");
    // The platform's name is the key of this field and "type" its value, and it is checked in just
    // that order.
    EXPECT_EQ(request.form, (decltype(request.form){{"tencent", "type"}}));

    server().reset();
    reply(R"({"msg": "success", "data": [{"id": 1}]})");
    // Only the list under "data" comes back, without the wrapping reply.
    EXPECT_EQ(Service::getPicLibararyClassification_pageSize_nPage("t", "20", "2"),
              ns::Value::array({ns::Value::dictionary({{"id", 1}})}));
    EXPECT_EQ(fieldNames(onlyRequest()),
              (std::vector<std::string>{"action", "mod", "from", "type", "size", "page", "inajax"}));

    server().reset();
    reply(R"({"list": []})");
    // This differs from the record lists, where an empty list is a success; here the caller cannot
    // tell "no pictures" from a failure.
    EXPECT_TRUE(Service::getMyPicList("a").isAbsent()) << "an empty list is no list";
    server().reset();
    reply(R"({"list": [{"pid": 1}]})");
    EXPECT_EQ(Service::getMyPicList("a").size(), 1u);

    // The reply is a bare word and not JSON: "error" means the picture was not stored, while "ok"
    // means it was.
    for (const auto& [answer, stored] : {std::pair{"error", false}, std::pair{"ok", true}}) {
        server().reset();
        replyText(answer);
        EXPECT_EQ(Service::UploadToMyPic_ntype_withData("a", "2", ns::Bytes{0xFF, 0xD8}), stored) << answer;
    }
    // The server was reset at each turn of the loop, so only the request of the last one is
    // recorded.
    request = onlyRequest();
    // The double "&" is part of the address as it goes out, and the comparison covers it.
    EXPECT_EQ(request.target, "/member.php?mod=picture&action=swfupload&&operation=upload&from=iphone");
    ASSERT_EQ(request.parts.size(), 3u);
    // The second part is named after the platform, and the picture comes last.
    EXPECT_EQ(request.parts[1].name, "tencent");
    EXPECT_EQ(request.parts[2].name, "Filedata");
    EXPECT_EQ(request.parts[2].fileName, "upload.jpg");
}

}  // namespace
