/*
 * Runs both client paths against a local test server, once with a reply exactly at
 * kit::kMaxReplyBytes and once with one byte more. The first must arrive whole, the second as an
 * empty text.
 */
#include "WeiBoSDK/MultiPlat/MicroBlogSyncHttp.h"
#include "WeiBoSDK/SinaWeibo/httpClient/HttpResponse.h"
#include "WeiBoSDK/SinaWeibo/httpClient/method/BaseMethod.h"
#include "services/DownloadLimits.h"

#include "foundation/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Both ways the clients send stop reading a reply at a service reply's cap; such a reply comes back empty.
TEST(ServiceReplies, AReplyPastTheCapComesBackEmpty) {
    using Send = std::function<std::string(const std::string& url)>;
    // value_or turns a missing text into "", so both entries give the same result type.
    const struct {
        const char* name;
        Send send;
    } clients[] = {
        {"Sohu", [](const std::string& url) { return MicroBlogSyncHttp().httpGet_queryString(url, "").value_or(""); }},
        {"Sina", [](const std::string& url) { return GetMethod().executeSynchronouslyAtURL(url)->responseData(); }},
    };
    const std::string atCap(kit::kMaxReplyBytes, 'a');
    ns::test::TestHttpServer server;
    for (const auto& client : clients) {
        SCOPED_TRACE(client.name);
        server.script("/r", {.body = atCap});
        // EXPECT_TRUE keeps a failure from printing two texts of the cap's size, as EXPECT_EQ
        // would.
        EXPECT_TRUE(client.send(server.url("/r")) == atCap);
        server.script("/r", {.body = atCap + "a", .unsized = true});
        EXPECT_EQ(client.send(server.url("/r")), "");
    }
}

}  // namespace
