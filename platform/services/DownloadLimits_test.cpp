#include "services/DownloadLimits.h"

#include "services/FormDataRequest.h"
#include "services/TencentKit.h"

#include "foundation/testing/ConfigurationChange.h"
#include "foundation/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using ns::test::ScriptedReply;
using ns::test::TestHttpServer;

// A reply is counted as it is decoded: a small compressed body that unpacks past the cap fails like a long one.
TEST(DownloadLimits, ServiceRepliesPastTheCapFailAsNetworkErrors) {
    using Send = std::function<std::optional<std::string>(const std::string& url)>;
    const Send formRequest = [](const std::string& url) -> std::optional<std::string> {
        auto request = kit::FormDataRequest::requestWithURL(url);
        request->startSynchronous();
        if (request->error() == kit::RequestError::connectionFailure) return std::nullopt;
        return request->responseData();
    };
    const Send tencentKit = [](const std::string& url) -> std::optional<std::string> {
        const std::string text = kit::TencentKit::syncRequest(url, "GET", {}, {});
        if (text.empty()) return std::nullopt;
        return text;
    };
    const std::string atCap(kit::kMaxReplyBytes, 'a');
    struct Case {
        const char* name;
        Send send;
        ScriptedReply reply;
        bool arrives;
    };
    const Case cases[] = {
        {"form request, at the cap", formRequest, {.body = atCap}, true},
        {"form request, compressed, at the cap", formRequest, {.body = atCap, .gzip = true}, true},
        {"form request, compressed, past the cap", formRequest, {.body = atCap + "a", .gzip = true}, false},
        {"form request, unsized, past the cap", formRequest, {.body = atCap + "a", .unsized = true}, false},
        {"Tencent kit, at the cap", tencentKit, {.body = atCap}, true},
        {"Tencent kit, past the cap", tencentKit, {.body = atCap + "a"}, false},
    };
    TestHttpServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.script("/reply", c.reply);
        const auto body = c.send(server.url("/reply"));
        if (c.arrives) {
            EXPECT_TRUE(body == atCap) << (body ? body->size() : 0);
        } else {
            EXPECT_EQ(body, std::nullopt);
        }
    }
}

// A reply that keeps coming a byte at a time fails the call at its deadline, a form request's sending again
// included, and its connection ends there.
TEST(DownloadLimits, AServiceReplyThatTricklesFailsAtTheDeadline) {
    const ns::test::ConfigurationChange shortDeadline([](ns::Configuration& c) { c.downloadDeadlineSeconds = 0.5; });
    const std::string body(100, 'x');
    const struct {
        const char* name;
        std::function<bool(const std::string& url)> arrives;
    } cases[] = {
        {"form request",
         [](const std::string& url) {
             auto request = kit::FormDataRequest::requestWithURL(url);
             request->timeOutSeconds = 5;
             request->startSynchronous();
             return request->error() == kit::RequestError::none;
         }},
        {"form request sent again on a time-out",
         [](const std::string& url) {
             auto request = kit::FormDataRequest::requestWithURL(url);
             request->timeOutSeconds = 5;
             request->numberOfTimesToRetryOnTimeout = 3;
             request->startSynchronous();
             return request->error() == kit::RequestError::none;
         }},
        {"Tencent kit", [](const std::string& url) { return !kit::TencentKit::syncRequest(url, "GET", {}, {}).empty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        server.script("/trickle", {.body = body, .repeat = true, .trickleSeconds = 0.1});
        EXPECT_FALSE(c.arrives(server.url("/trickle")));
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_LT(sent[0].bodyBytesSent, body.size());
    }
}

}  // namespace
