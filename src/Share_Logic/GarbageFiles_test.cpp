// Garbage in the shell's own files (drafts, offline lists) and in the product server's replies: the readers
// give nothing, a file that could not be read is never replaced unread, and no reply that is not the
// server's answer passes for a success.
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/ServiceRequest.h"
#include "Share_Logic/testing/EveryProductCall.h"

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
    const ProductCalls calls = everyProductCall(msg);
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
        for (const auto& [name, call] : calls.yesOrNo) {
            const bool yes = call();
            if (body.empty() || body[0] != '{') {
                EXPECT_FALSE(yes) << name << ": " << body.substr(0, 40);
            }
        }
        for (const auto& call : calls.others) call();
    }
}

}  // namespace
