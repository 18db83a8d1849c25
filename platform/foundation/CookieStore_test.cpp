/*
 * Checks the process-wide cookie store both through real requests to a local scripted HTTP server
 * and through direct calls. Cookies come in by two ways: Set-Cookie headers in replies fetched
 * with UrlLoader, and setCookie. What comes out is checked in the listing, in the cookies chosen
 * for a URL and in the Cookie header the server received. The tests share the one store, so the
 * fixture empties it before each of them.
 */
#include "foundation/CookieStore.h"

#include "foundation/UrlLoader.h"
#include "foundation/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <thread>

namespace {

// Every test starts with an empty cookie store, also when the tests share one process.
class CookieStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ns::CookieStore::shared().deleteAll(); }
};

using ns::Cookie;
using ns::CookieStore;
using ns::UrlLoader;
using ns::test::TestHttpServer;

// Flattens each cookie to one string and sorts the result, so comparisons don't depend on the
// order in which the store lists them: name a, value 1, domain .example.com and path / become
// "a=1@.example.com/". Expiry and the two flags are not part of the string and need checks of
// their own.
std::vector<std::string> names(const std::vector<Cookie>& cookies) {
    std::vector<std::string> out;
    for (const auto& c : cookies) out.push_back(c.name + "=" + c.value + "@" + c.domain + c.path);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(CookieStoreTest, RepliesFillTheStoreAndCookiesGoBackOnlyToTheirHost) {
    TestHttpServer server;
    server.script("/login", {.headers = {{"Set-Cookie", "session=abc; Path=/"},
                                         {"Set-Cookie", "gone=1; Max-Age=0"},
                                         {"Set-Cookie", "scoped=2; Path=/api"}}});
    // The login must go first, because its reply fills the store for the rest. The order of the
    // four sends also fixes the indexes used on server.requests() below, with 0 being the login.
    UrlLoader::send({.url = server.url("/login")});
    UrlLoader::send({.url = server.url("/api/list")});
    UrlLoader::send({.url = server.url("/other")});
    UrlLoader::send({.url = server.url("/api/list", "localhost")});

    const auto sent = server.requests();
    // The cookie with the longer path comes first, /api before /. The cookie "gone" is missing
    // since Max-Age=0 expires it at once.
    EXPECT_EQ(sent.at(1).header("Cookie"), "scoped=2; session=abc");
    EXPECT_EQ(sent.at(2).header("Cookie"), "session=abc");
    EXPECT_FALSE(sent.at(3).header("Cookie"));  // another host

    // The replies gave no Domain attribute, so the cookies are host-only and their domain has no
    // leading dot.
    EXPECT_EQ(names(CookieStore::shared().cookies()),
              (std::vector<std::string>{"scoped=2@127.0.0.1/api", "session=abc@127.0.0.1/"}));
    const auto forOther = CookieStore::shared().cookiesForUrl(server.url("/other"));
    EXPECT_EQ(names(forOther), std::vector<std::string>{"session=abc@127.0.0.1/"});
    EXPECT_TRUE(CookieStore::shared().cookiesForUrl(server.url("/", "localhost")).empty());
}

TEST_F(CookieStoreTest, SetListMatchAndDeleteByExactDomain) {
    auto& store = CookieStore::shared();
    const std::int64_t tomorrow = std::time(nullptr) + 86400;
    ASSERT_TRUE(store.setCookie({.name = "a", .value = "1", .domain = ".example.com", .expires = tomorrow}));
    // With expires left at 0 this is a session cookie, which counts as unexpired in the listings
    // below.
    ASSERT_TRUE(store.setCookie({.name = "b", .value = "2", .domain = "example.com", .path = "/app"}));
    ASSERT_TRUE(store.setCookie({.name = "c", .value = "3", .domain = "127.0.0.1", .secure = true, .httpOnly = true}));
    // An expiry 1000 seconds after 1970 is long past: setCookie still returns true, but the cookie
    // shows up in no listing.
    ASSERT_TRUE(store.setCookie({.name = "old", .value = "x", .domain = "127.0.0.1", .expires = 1000}));

    const auto all = store.cookies();
    ASSERT_EQ(names(all), (std::vector<std::string>{"a=1@.example.com/", "b=2@example.com/app", "c=3@127.0.0.1/"}));
    // The result of find_if can be dereferenced unchecked only because the ASSERT_EQ above has
    // proved that the cookie is there.
    const auto c = *std::find_if(all.begin(), all.end(), [](const Cookie& k) { return k.name == "c"; });
    EXPECT_TRUE(c.secure && c.httpOnly);
    const auto a = *std::find_if(all.begin(), all.end(), [](const Cookie& k) { return k.name == "a"; });
    EXPECT_EQ(a.expires, tomorrow);

    struct Case {
        std::string url;
        std::vector<std::string> expected;
    };
    // A dotted domain matches the bare domain and its sub-domains, but not badexample.com, which
    // merely ends in the same letters. Path /app covers /app/x but not /apple, as the match has to
    // end at a slash. The secure cookie goes to https only, and a string that is no URL gets an
    // empty list.
    for (const Case& t : {Case{"http://www.example.com/", {"a=1@.example.com/"}},
                          Case{"http://example.com/app/x", {"a=1@.example.com/", "b=2@example.com/app"}},
                          Case{"http://example.com/apple", {"a=1@.example.com/"}},
                          Case{"http://badexample.com/", {}},
                          Case{"http://127.0.0.1/", {}},
                          Case{"https://127.0.0.1/", {"c=3@127.0.0.1/"}},
                          Case{"garbage", {}}}) {
        EXPECT_EQ(names(store.cookiesForUrl(t.url)), t.expected) << t.url;
    }

    // Without the dot only b goes; a, stored under ".example.com", needs the second call.
    store.deleteCookiesForDomain("example.com");
    EXPECT_EQ(names(store.cookies()), (std::vector<std::string>{"a=1@.example.com/", "c=3@127.0.0.1/"}));
    store.deleteCookiesForDomain(".example.com");
    EXPECT_EQ(names(store.cookies()), std::vector<std::string>{"c=3@127.0.0.1/"});
    EXPECT_TRUE(names(store.cookies()).size() == 1 && store.cookies()[0].httpOnly);  // kept as it was
    store.deleteAll();
    EXPECT_TRUE(store.cookies().empty());
}

TEST_F(CookieStoreTest, RefusesCookiesThatCannotBeStored) {
    // Besides an empty name, a missing domain and control characters, these cover a domain that is
    // only a dot, a path that doesn't start with a slash, and the separators ";" in a value and
    // "=" in a name, which would change how a Cookie header is split.
    for (const Cookie& bad : {Cookie{.name = "", .value = "1", .domain = "h"}, Cookie{.name = "n", .value = "1"},
                              Cookie{.name = "n", .value = "1", .domain = "."},
                              Cookie{.name = "n", .value = "a\tb", .domain = "h"},
                              Cookie{.name = "n", .value = "a;b", .domain = "h"},
                              Cookie{.name = "n=m", .value = "1", .domain = "h"},
                              Cookie{.name = "n", .value = "1", .domain = "h", .path = "rel"},
                              Cookie{.name = "n\n", .value = "1", .domain = "h"}}) {
        EXPECT_FALSE(CookieStore::shared().setCookie(bad)) << bad.name << " " << bad.value << " " << bad.domain;
    }
    EXPECT_TRUE(CookieStore::shared().cookies().empty());
}

TEST_F(CookieStoreTest, ConcurrentChangesLoseNothing) {
    auto& store = CookieStore::shared();
    std::vector<std::thread> writers;
    // Each thread writes k0 to k49 under a domain of its own, so equal names don't replace each
    // other and 4 × 50 = 200 cookies must remain.
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([t, &store] {
            for (int i = 0; i < 50; ++i) {
                store.setCookie({.name = "k" + std::to_string(i), .value = "v", .domain = "w" + std::to_string(t) + ".test"});
                // No cookie has this domain, so the deletion must remove nothing, even while other
                // threads are adding cookies.
                if (i % 10 == 0) store.deleteCookiesForDomain("nobody.test");
            }
        });
    }
    for (auto& w : writers) w.join();
    EXPECT_EQ(store.cookies().size(), 200u);
}

}  // namespace
