/*
 * Checks OAuth signing from its smallest steps up to a whole signed query. Encoding, the key,
 * token parsing, sorting and address handling are each compared with literal results. Two further
 * tests then sign complete requests with a fixed nonce and timestamp, one against a known
 * signature and one for which entries are present and in what order.
 */
#include "services/OAuthConsumer.h"

#include "foundation/Text.h"

#include <gtest/gtest.h>

namespace {

using kit::oauth::Parameters;

TEST(OAuthConsumerTest, EncodesWithTheUnreservedSetOnly) {
    // The input pairs characters that must be escaped with the four marks that must not, and "é"
    // shows that escaping works on UTF-8 bytes, giving two escapes.
    EXPECT_EQ(kit::oauth::encode("a b&c=d/é-._~+%"), "a%20b%26c%3Dd%2F%C3%A9-._~%2B%25");
    EXPECT_EQ(kit::OAuthParameter({"status", "你好"}).encodedPair(), "status=%E4%BD%A0%E5%A5%BD");
}

TEST(OAuthConsumerTest, SigningKeyWithoutATokenEndsInAnAmpersand) {
    // The "&" stays even when the token secret is empty, as before a token has been granted.
    EXPECT_EQ(kit::oauth::signingKey("cs", ""), "cs&");
    EXPECT_EQ(kit::oauth::signingKey("c&s", "t s"), "c%26s&t%20s");
}

TEST(OAuthConsumerTest, TokenFromAReplyBody) {
    const auto token = kit::OAuthToken::fromResponseBody("oauth_token=ab%2Fc&oauth_token_secret=s3&user_id=12345");
    EXPECT_EQ(token.key, "ab/c");
    EXPECT_EQ(token.secret, "s3");
    // An error page holds no such pair, so the secret stays empty instead of the parse failing.
    EXPECT_TRUE(kit::OAuthToken::fromResponseBody("<html>502</html>").secret.empty());
}

TEST(OAuthConsumerTest, NormalizedParametersSortByEncodedNameThenValue) {
    // The order is by byte value, so the capital "B" comes before "a".
    EXPECT_EQ(kit::oauth::normalizedParameters({{"b", "2"}, {"a", "1"}, {"B", "x y"}}), "B=x%20y&a=1&b=2");
    // "a-b" sorts after "a" though "a-b=" sorts before "a=", and "~" stays "~" while "!" becomes "%21".
    EXPECT_EQ(kit::oauth::normalizedParameters({{"a-b", "1"}, {"a", "~"}, {"a", "!"}, {"c d", ""}}),
              "a=%21&a=~&a-b=1&c%20d=");
}

TEST(OAuthConsumerTest, TheAddressEntersTheSignatureAsRfc5849SaysWithItsQueryAmongTheParameters) {
    struct Case {
        const char* url;
        const char* base;
    };
    // Ports 80 and 443 vanish only with their own scheme, while 8088 and 8443 stay. Scheme and
    // host are lowered but the path keeps its case and its double slash, and a missing path
    // becomes "/".
    const Case cases[] = {
        {"http://h:8088/statuses/update.json?x=1#f", "http://h:8088/statuses/update.json"},
        {"HTTP://Example.COM:80/a/B?x=1", "http://example.com/a/B"},
        {"https://H:443", "https://h/"},
        {"https://h:8443//statuses/friends.json", "https://h:8443//statuses/friends.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::oauth::baseStringUri(c.url), c.base) << c.url;
    EXPECT_EQ(kit::oauth::addressWithoutQuery("http://h/p?x=1#f"), "http://h/p");
    // Both "a" pairs survive, "b" gets an empty value, the empty piece between "&&" is skipped,
    // and the "f=1" after the "#" is not part of the query.
    EXPECT_EQ(kit::oauth::queryParameters("http://h/p?a=1&a=2&b&c=+x%2B&&d=%E4%BD%A0#f=1"),
              (Parameters{{"a", "1"}, {"a", "2"}, {"b", ""}, {"c", " x+"}, {"d", "你"}}));
    EXPECT_TRUE(kit::oauth::queryParameters("http://h/p").empty());
}

// The expected signature comes from python3-oauthlib's RFC 5849 functions over the same request.
TEST(OAuthConsumerTest, SignedQueryMatchesAnIndependentSigner) {
    // The last two fields, verifier and callback, are empty, so neither appears in the expected
    // query.
    const kit::oauth::QueryCredentials key{"demo-sohu-key", "demo-sohu-secret", "at", "ats", "", ""};
    const std::string query = kit::oauth::signedQuery("http://127.0.0.1:18088/statuses/update.json", "POST", key,
                                                      {{"status", "a%20b"}}, "123456", "1700000000");
    // The value "a%20b" is taken as literal text, so its "%" is encoded to "%25" and the query
    // carries "a%2520b".
    EXPECT_EQ(query,
              "oauth_consumer_key=demo-sohu-key&oauth_nonce=123456&oauth_signature_method=HMAC-SHA1"
              "&oauth_timestamp=1700000000&oauth_token=at&oauth_version=1.0&status=a%2520b"
              "&oauth_signature=jbafa5iFGvDakyFrFrecTfE%2BKo8%3D");
}

TEST(OAuthConsumerTest, OAuthEntriesReplaceTheCallersAndEmptyOnesAreLeftOut) {
    // Only the consumer and a callback are set, so the query must lack "oauth_token" and
    // "oauth_verifier".
    const kit::oauth::QueryCredentials key{"ck", "cs", "", "", "", "http://cb/x"};
    const std::string query =
        kit::oauth::signedQuery("http://h/p", "GET", key, {{"oauth_nonce", "forged"}, {"q", "1"}}, "N", "T");
    const auto pairs = ns::parseQueryString(query);
    std::vector<std::string> names;
    for (const auto& [name, value] : pairs) {
        names.push_back(name);
        if (name == "oauth_nonce") {
            EXPECT_EQ(value, "N");
        }
    }
    // The full list also proves that "oauth_nonce" occurs once, the caller's value being gone.
    // "oauth_signature" stands last, outside the sorted order, because it is appended after
    // signing.
    EXPECT_EQ(names, (std::vector<std::string>{"oauth_callback", "oauth_consumer_key", "oauth_nonce",
                                               "oauth_signature_method", "oauth_timestamp", "oauth_version", "q",
                                               "oauth_signature"}));
}

}  // namespace
