/*
 * Checks two sides of the client without sending any request. The first test lets three threads
 * read the token and the user id while the test's own thread keeps changing them. The second
 * checks how a set token ends up in the header and how fields become a query string.
 */
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The session's client objects are configured from the main thread while workers read them.
TEST(sinaWeibo20Test, FieldsChangeAsAWholeWhileOtherThreadsReadThem) {
    sinaWeibo20 client;
    // The two values differ in length as well as in letters, so a read that mixed them would equal
    // neither.
    const std::string tokens[] = {std::string(64, 'a'), std::string(3, 'b')};
    const std::uint64_t ids[] = {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull};
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const std::string token = client.Keyaccess_token();
                // Empty and 0 also pass, because a reader may run before the first set.
                if (!token.empty() && token != tokens[0] && token != tokens[1]) ++torn;
                const std::uint64_t id = client._userid();
                if (id != 0 && id != ids[0] && id != ids[1]) ++torn;
            }
        });
    for (int i = 0; i < 20000; ++i) {
        client.setKeyaccess_token(tokens[i % 2]);
        client.set_userid(ids[i % 2]);
    }
    // The readers loop until this is set, so it has to come before the joins.
    stop = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(torn, 0);
}

TEST(sinaWeibo20Test, UploadsCarryTheTokenInTheOAuth2Header) {
    sinaWeibo20 client;
    client.setKeyaccess_token("2.00tok");
    const HttpFields header = client.setAuthWithURL_HttpMethod_Parameters("https://h/2/statuses/upload.json", 4, {});
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(*header.find("Authorization"), "OAuth2 2.00tok");
    EXPECT_EQ(sinaWeibo20::generateParameterString({}), "");
    // Escaping works on UTF-8 bytes: "林" becomes three escapes, the space %20 and the "&" inside
    // the value %26, so it can't be taken for a separator.
    EXPECT_EQ(sinaWeibo20::generateParameterString({{"q", "林 a&b"}, {"count", "20"}}), "?q=%E6%9E%97%20a%26b&count=20");
}

}  // namespace
