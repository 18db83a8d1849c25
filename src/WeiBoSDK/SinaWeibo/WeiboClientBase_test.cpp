/*
 * Checks the static helpers that the concrete clients inherit from the shared base: the
 * secure-connection answer and the makers of get, put and post requests.
 */
#include "WeiBoSDK/MultiPlat/multiPlatWeibo.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"

#include <gtest/gtest.h>

namespace {

TEST(WeiboClientBaseTest, EveryClientSaysItsConnectionIsSecure) {
    EXPECT_TRUE(Weibo::usesSecureConnection());
    EXPECT_TRUE(sinaWeibo20::usesSecureConnection());
    EXPECT_TRUE(EaseWeibo::usesSecureConnection());
    EXPECT_TRUE(SohuWeibo::usesSecureConnection());
}

// Each maker is called through a function pointer, so one loop covers the three verbs.
TEST(WeiboClientBaseTest, MethodMakersGiveAFreshRequestOfTheirKindWithoutAnAddress) {
    const struct {
        std::shared_ptr<HttpMethod> (*make)();
        const char* verb;
    } cases[] = {{&Weibo::getMethod, "GET"}, {&Weibo::putMethod, "PUT"}, {&Weibo::postMethd, "POST"}};
    for (const auto& c : cases) {
        const std::shared_ptr<HttpMethod> method = c.make();
        ASSERT_NE(method, nullptr);
        // A second call must give another object, or callers would overwrite each other's address
        // and headers.
        EXPECT_NE(method, c.make());
        EXPECT_TRUE(method->url.empty());
        ASSERT_NE(method->delegate, nullptr);
        EXPECT_EQ(method->delegate->prepareRequestWithURL("http://h/p").method, c.verb);
        // Sent as it is, a request without an address fails like any exchange that gets no reply.
        const auto reply = HttpClient().executeMethod(method);
        // The reply is an object with status 0, not null, because the kind is known.
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->statusCode(), 0);
        EXPECT_TRUE(reply->responseData().empty());
    }
}

}  // namespace
