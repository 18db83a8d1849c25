/*
 * Checks URL handling on tables of literal addresses, with no server or shared state: references
 * are resolved against a base, schemes are read, and addresses are split into parts. The last test
 * also feeds parsed results into the endpoint comparison.
 */
#include "foundation/Url.h"

#include <gtest/gtest.h>

namespace {

TEST(Url, ResolvesReferencesAsABrowserDoes) {
    struct Case {
        const char* base;
        const char* reference;
        const char* expected;
    };
    // Without a trailing slash the last segment is replaced, so "c" against /a/b gives /a/c; with
    // one, "../c" must climb out of b to get there.
    const Case cases[] = {
        {"http://h:81/a/b?q=1", "/c?d=2", "http://h:81/c?d=2"},
        {"http://h/a/b", "c", "http://h/a/c"},
        {"http://h/a/b/", "../c", "http://h/a/c"},
        {"http://h/a", "https://other/x", "https://other/x"},
        {"http://h/a?x=1", "?y=2", "http://h/a?y=2"},
    };
    for (const auto& c : cases) EXPECT_EQ(ns::resolveUrl(c.base, c.reference).value_or("<none>"), c.expected) << c.reference;
    EXPECT_FALSE(ns::resolveUrl("not a url", "/x"));
}

TEST(Url, Scheme) {
    EXPECT_EQ(ns::urlScheme("HTTPS://x"), "https");
    EXPECT_EQ(ns::urlScheme("mailto:a@b"), "mailto");
    EXPECT_EQ(ns::urlScheme("/relative"), "");
    // A scheme has to start with a letter, so this counts as having none.
    EXPECT_EQ(ns::urlScheme("1x:y"), "");
}

TEST(Url, PartsOfAnAddress) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        const char* query;
    };
    // Defaults are filled in (port 443 or 80, path "/"), while the query stays percent-encoded.
    const Case cases[] = {
        {"HTTP://Example.test:8080?code=a%20b&x=1", "http", "example.test", 8080, "/", "code=a%20b&x=1"},
        {"https://h/p/q", "https", "h", 443, "/p/q", ""},
        {"http://127.0.0.1/?", "http", "127.0.0.1", 80, "/", ""},
        {"http://h:81/cb?error_uri=%2Foauth2%2Fauthorize&a=b=c", "http", "h", 81, "/cb", "error_uri=%2Foauth2%2Fauthorize&a=b=c"},
    };
    for (const auto& c : cases) {
        const auto parts = ns::parseUrl(c.url);
        ASSERT_TRUE(parts) << c.url;
        EXPECT_EQ(parts->scheme, c.scheme) << c.url;
        EXPECT_EQ(parts->host, c.host) << c.url;
        EXPECT_EQ(parts->port, c.port) << c.url;
        EXPECT_EQ(parts->path, c.path) << c.url;
        EXPECT_EQ(parts->query, c.query) << c.url;
    }
    // A scheme alone is not enough: urlScheme accepts the mailto address, parseUrl refuses it.
    for (const char* bad : {"", "/relative?x=1", "not a url", "mailto:a@b"}) EXPECT_FALSE(ns::parseUrl(bad)) << bad;

    // The missing path equals "/", and the query is ignored.
    const auto callback = ns::parseUrl("http://127.0.0.1:9");
    EXPECT_TRUE(callback->sameEndpoint(*ns::parseUrl("http://127.0.0.1:9/?code=1")));
    // Each differs in one part: scheme, port, host, then path.
    for (const char* other : {"https://127.0.0.1:9/", "http://127.0.0.1:10/", "http://localhost:9/", "http://127.0.0.1:9/x"})
        EXPECT_FALSE(callback->sameEndpoint(*ns::parseUrl(other))) << other;
}

}  // namespace
