#include "foundation/Url.h"

#include <gtest/gtest.h>

namespace {

TEST(Url, ResolvesReferencesAsABrowserDoes) {
    struct Case {
        const char* base;
        const char* reference;
        const char* expected;
    };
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
    EXPECT_EQ(ns::urlScheme("1x:y"), "");
}

}  // namespace
