// Garbage in the shell's own files (drafts, offline lists) and in the product server's replies: the readers
// give nothing, a file that could not be read is never replaced unread, and no reply that is not the
// server's answer passes for a success.
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/ServiceRequest.h"

#include "foundation/Files.h"
#include "foundation/PropertyList.h"
#include "foundation/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Contents no list file may be read from: not a property list, cut short, nested beyond reason, a list of the
// wrong kind, or one holding a text the property list library cannot read.
const std::vector<std::string> kUnreadableLists = {
    "",
    std::string("\0\0\0\0\xff", 5),
    "bplist00\xff\xff\xff",
    R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><dict><key>text</key><string>cut)",
    "<plist version=\"1.0\">" + repeated("<array>", 100000) + repeated("</array>", 100000) + "</plist>",
    R"(<plist version="1.0"><dict><key>a</key><string>a dictionary, not a list</string></dict></plist>)",
    R"(<plist version="1.0"><string>a text</string></plist>)",
    R"(<plist version="1.0"><array><string>)" "\xff\xfe" R"(</string></array></plist>)",
    R"(["a JSON list is no property list"])",
    std::string(R"(<plist version="1.0"><array><dict><key>text</key><string>a NUL)") + '\0' +
        "</string></dict></array></plist>",
};

TEST(GarbageFiles, UnreadableDraftsAreKeptAsideAndNeverOverwritten) {
    const std::string path = GlobalMethods::getLoadDataPath("unsendList");
    const ns::Value draft = ns::Value::dictionary({{"text", "新的草稿"}});
    for (const std::string& bytes : kUnreadableLists) {
        ns::removeItem(path + ".unreadable");
        ASSERT_TRUE(ns::writeFileAtomically(path, bytes));
        EXPECT_FALSE(GlobalMethods::unsendList()) << bytes.substr(0, 40);
        GlobalMethods::deleteUnsendWeibo(0);
        EXPECT_EQ(ns::readFile(path), bytes) << "deleting from an unreadable list changes nothing";

        GlobalMethods::saveUnsendWeibo_Index(draft, 0);
        EXPECT_EQ(ns::readFile(path + ".unreadable"), bytes) << "kept as it was";
        EXPECT_EQ(GlobalMethods::unsendList(), ns::Value::array({draft}));
    }
}

TEST(GarbageFiles, UnreadableOfflineListsReadAsNothingAndStayAsTheyAre) {
    auto& msg = OverallMsg::sharedOverallMsg();
    const auto path = msg.getLoadDataPath("17");
    ASSERT_TRUE(path);
    for (const std::string& bytes : kUnreadableLists) {
        ASSERT_TRUE(ns::writeFileAtomically(*path, bytes));
        EXPECT_FALSE(msg.readData("17")) << bytes.substr(0, 40);
        EXPECT_EQ(ns::readFile(*path), bytes);
    }
    for (const std::string& name : {std::string(), std::string("../17"), std::string("a/b"), std::string("17\n"),
                                    std::string("\xe4\xb8\xad"), std::string("17\0x", 4)}) {
        EXPECT_FALSE(msg.getLoadDataPath(name)) << name;
        EXPECT_FALSE(msg.readData(name)) << name;
        EXPECT_FALSE(msg.saveData_fileName(ns::Value::array({1}), name)) << name;
    }
}

// Every success test fails for a reply that is not the server's JSON object, and the error text is the
// network failure's; an error status fails them too.
TEST(GarbageFiles, ProductRepliesThatAreNoAnswerPassNoTest) {
    ns::test::TestHttpServer server;
    const ns::test::Headers json = {{"Content-Type", "application/json; charset=utf-8"}};
    const struct Case {
        int status;
        ns::test::Headers headers;
        std::string body;
    } cases[] = {
        {200, json, ""},
        {200, json, R"({"error":false,"msg":"ok","error_code":0)"},
        {200, json, R"([{"error":false,"msg":"ok"}])"},
        {200, json, "null"},
        {200, json, "0"},
        {200, json, R"("ok")"},
        {200, json, "{\"error\":false,\"msg\":\"ok\xff\"}"},
        {200, {{"Content-Type", "text/html"}}, "<html><body><h1>502 Bad Gateway</h1></body></html>"},
        {200, {{"Content-Type", "application/json; charset=no-such-charset"}}, R"({"error":false,"msg":"ok"})"},
        {200, {{"Content-Type", "application/json; charset=gb2312"}}, "{\"error\":false,\"msg\":\"\xff\xff\"}"},
        {200, json, std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {200, json, repeated("[", 100000)},
    };
    for (const Case& c : cases) {
        server.reset();
        server.script("*", {.status = c.status, .headers = c.headers, .body = c.body});
        const ServiceReply reply = ServiceRequest::get(server.url("/anything"));
        for (const auto test : {ServiceReply::Test::errorNotSet, ServiceReply::Test::msgOk, ServiceReply::Test::msgSuccess,
                                ServiceReply::Test::msgOkNoErrorCode, ServiceReply::Test::errorIsZero}) {
            EXPECT_FALSE(reply.passes(test)) << c.status << " " << c.body.substr(0, 40);
        }
        std::string errorMsg;
        reply.report(false, &errorMsg);
        EXPECT_EQ(errorMsg, kNetworkErrorText) << c.status << " " << c.body.substr(0, 40);
    }
    for (const int status : {404, 500, 502}) {
        server.reset();
        server.script("*", {.status = status, .headers = json, .body = R"({"error":false,"msg":"success","error_code":0})"});
        const ServiceReply reply = ServiceRequest::get(server.url("/anything"));
        EXPECT_FALSE(reply.passes(ServiceReply::Test::errorNotSet)) << status;
        EXPECT_FALSE(reply.passes(ServiceReply::Test::msgSuccess)) << status;
    }
}

// Every call of the product server client, given replies that are garbage or have wrong kinds at every level:
// nothing crashes or throws, and no call that answers yes or no says yes to a reply that is not an object.
TEST(GarbageFiles, EveryProductCallSurvivesGarbageReplies) {
    ns::test::TestHttpServer server;
    const std::string settings = std::string(std::getenv("HFPILOT_HOME")) + "/garbage-hosts.json";
    std::ofstream(settings) << R"({"product_api_host": ")" << server.url("") << R"(", "product_mobile_host": ")"
                            << server.url("") << R"(", "appstore_host": ")" << server.url("") << R"("})";
    ::setenv("HFPILOT_SETTINGS", settings.c_str(), 1);

    std::string msg;
    const ns::Bytes jpeg = {0xff, 0xd8, 0xff, 0xd9};
    const std::weak_ptr<kit::FormDataRequestDelegate> nobody;
    const std::vector<std::pair<const char*, std::function<bool()>>> yesOrNo = {
        {"register", [&] { return Service::registrationAccount_Password_Email_ErrorMsg("u", "p", "e@x.cn", &msg); }},
        {"login", [&] { return Service::loginAccount_Password_ErrorMsg("u", "p", &msg); }},
        {"bind", [&] { return Service::binDingAccount(ns::Value::dictionary({{"type", "sina"}})); }},
        {"unbind", [&] { return Service::cancelBinDingA_type("1,2", 1); }},
        {"send", [&] { return Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
                           "a", "c", "", "2013-05-07", "1", "2", 1, "1", &msg); }},
        {"edit", [&] { return Service::eidtWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_CID_ErrorMsg(
                           "a", "c", "", "2013-05-07", "1", "2", 0, "1", "9", &msg); }},
        {"repost", [&] { return Service::replayWeibo_Content_Date_Hour_Minute_nType_nTime_RelayNickname_RelayUserkname_Relayid_ErrorMsg(
                             "a", "c", "2013-05-07", "1", "2", 1, "1", "n", "u", "1", &msg); }},
        {"delete", [&] { return Service::deleteSenDRecords_RecordID_DeleteType_nType_ErrorMsg("a", "1", "0", 1, &msg); }},
        {"delete relay", [&] { return Service::deleteRelayRecords_RecordID_DeleteType_nType_ErrorMsg("a", "1", "0", 0, &msg); }},
        {"library send", [&] { return Service::sentContentLibrary_nType_ErrorMsg(ns::Value::dictionary({{"id", 1}}), 1, &msg); }},
        {"add source", [&] { return Service::addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg(
                                 "n", "k", "s", 1, 1, "http://x", &msg); }},
        {"delete source", [&] { return Service::deleteSource_nType_ErrorMsg("1", 1, &msg); }},
        {"sina token", [&] { return Service::saveSinaAccessToken_Expires_UID("t", "60", "1"); }},
        {"sina uid", [&] { return Service::setSinaUid("1"); }},
        {"fans login", [&] { return Service::LoginAccountForFan_Password_ErrorMsg("u", "p", &msg); }},
        {"install", [&] { return Service::recordInst(); }},
        {"device token", [&] { return Service::sentDriveToken_IDNum_Type_Vresion("t", "1", 1, "1.0"); }},
    };
    const std::vector<std::function<void()>> others = {
        [&] { (void)Service::getallaccount(); },
        [&] { (void)Service::loginWithAllAccount_Password_ErrorMsg("u", "p", &msg); },
        [&] { (void)Service::weiboLoginAccount_Secret_Type_UID_ExpiresIn("t", "s", "sina", "1", "60"); },
        [&] { (void)Service::binDingAccountRefresh("sina"); },
        [&] { (void)Service::sentPic_nType(jpeg, 1); },
        [&] { (void)Service::getSendRecords_nType_nPage_Date_ErrorMsg("a", 1, "1", "2013-05-07", &msg); },
        [&] { (void)Service::getUnSendRecords_nType_nPage_Date_ErrorMsg("a", 0, "1", "2013-05-07", &msg); },
        [&] { (void)Service::getUnRepostRecords_nType_nPage_Date_ErrorMsg("a", 1, "1", "2013-05-07", &msg); },
        [&] { (void)Service::getRepostRecords_nType_nPage_Date_ErrorMsg("a", 1, "1", "2013-05-07", &msg); },
        [&] { (void)Service::getTimingWeiboWithType_Account(1, "a"); },
        [&] { (void)Service::getTypeList(1); },
        [&] { (void)Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg("a", "1", "1", "0", 1, &msg); },
        [&] { (void)Service::getNewContentLibrary_Tid_Page_Offset_nType_ErrorMsg("a", "1", "1", "20", 1, &msg); },
        [&] { (void)Service::getMyFavContentList_nType_ErrorMsg("1", 1, &msg); },
        [&] { (void)Service::searchLibrary_KeyWord_PageSize_nType_Page_ErrorMsg("a", "k", 20, 1, 1, &msg); },
        [&] { (void)Service::getNewTypeList(1); },
        [&] { Service::saveFavoriteContent_Tager_ErrorMsg("1", nobody, &msg); },
        [&] { Service::DeleFavoriteContent_Tager("1", nobody); },
        [&] { Service::saveFavPic_Tager("1", nobody); },
        [&] { Service::deleteFavPic_Tager("1", nobody); },
        [&] { (void)Service::getPicLibarary_tId_pageSize_nPage("1", "1", "20", "1"); },
        [&] { (void)Service::SearchPicLibarary_keyWord_pageSize_nPage("1", "k", "20", "1"); },
        [&] { (void)Service::getPicLibararyClassification_pageSize_nPage("1", "20", "1"); },
        [&] { (void)Service::getMyFavPicList_pageSize_ErrorMsg("1", "20", &msg); },
        [&] { (void)Service::getMyPicList("a"); },
        [&] { (void)Service::UploadToMyPic_ntype_withData("a", "1", jpeg); },  // any text but "error" is the new id
        [&] { (void)Service::getSourceList_Sync_ErrorMsg(0, "1", &msg); },
        [&] { (void)Service::UsingSource_appSecret_Token_TokenSecret_Expires_Uid_nType_ErrorMsg(
                  "k", "s", "t", "ts", "60", "1", 1, &msg); },
        [&] { (void)Service::setAccountSource_Appid_Bid_nType_ErrorMsg("a", "1", "1", "sina", &msg); },
        [&] { (void)Service::getSinaUrl(); },
        [&] { (void)Service::getSinaAccess("code"); },
        [&] { (void)Service::getSinaAnalysis(2); },
        [&] { (void)Service::getWeiboAnalysis(ns::Value::dictionary({{"uid", "1"}})); },
        [&] { (void)Service::CheckSinaUrl("http://t.cn/x"); },
        [&] { (void)Service::getItunesVersion(); },
        [&] { (void)Service::getServiceVerson(); },
        [&] { (void)Service::getSpecialFriend(); },
        [&] { (void)Service::getFollowlist(); },
    };
    std::vector<std::string> replies = {"", "null", "[]", "\"ok\"", "42", "<html>502</html>", "{\"error\":false,\"msg\":\"ok",
                                        repeated("[", 100000)};
    // Objects whose every member a call may read holds one wrong kind.
    for (const char* wrong : {"null", "\"x\"", "-1", "1e308", "99999999999999999999", "[]", "{}", "[[1]]", "{\"a\":[]}"}) {
        std::string reply = "{";
        for (const char* key : {"error", "msg", "error_code", "data", "rowset", "list", "bindinfo", "sina", "tencent",
                                "163", "sohu", "results", "pid", "url", "access", "expires_in", "uid", "version",
                                "count", "total", "page", "cid", "id", "info", "picture", "tid", "name", "content"})
            reply += std::string(reply.size() > 1 ? "," : "") + "\"" + key + "\":" + wrong;
        replies.push_back(reply + "}");
    }
    for (const std::string& body : replies) {
        server.reset();
        server.script("*", {.status = 200, .headers = {{"Content-Type", "application/json"}}, .body = body,
                            .repeat = true});
        for (const auto& [name, call] : yesOrNo) {
            const bool yes = call();
            if (body.empty() || body[0] != '{') {
                EXPECT_FALSE(yes) << name << ": " << body.substr(0, 40);
            }
        }
        for (const auto& call : others) call();
    }
}

}  // namespace
