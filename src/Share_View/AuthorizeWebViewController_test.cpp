/*
 * Checks the query reader against a table of queries, covering repeated keys, empty values, pieces
 * with too many or no "=", near-miss keys and values left percent-encoded.
 */
#include "Share_View/AuthorizeWebViewController.h"

#include <gtest/gtest.h>

TEST(AuthorizeQueryReader, FirstPieceOfExactlyOneKeyAndOneValueUndecoded) {
    struct Case {
        const char* key;
        const char* query;
        const char* value;  // null: none
    };
    const Case cases[] = {
        {"code", "code=abc&state=1", "abc"},
        {"oauth_verifier", "oauth_token=t&oauth_verifier=v1&oauth_verifier=v2", "v1"},
        {"oauth_verifier", "oauth_token=t&oauth_verifier=", ""},
        {"code", "code=a=b", nullptr},
        {"code", "x=1&code=a=b&code=c", "c"},
        {"code", "code=a%20b", "a%20b"},
        {"code", "codes=1&Code=2", nullptr},
        {"code", "", nullptr},
        {"code", "code", nullptr},
    };
    for (const auto& c : cases) {
        const auto value = AuthorizeWebViewController::valueForKey_ofQuery(c.key, c.query);
        if (c.value)
            EXPECT_EQ(value.value_or("<none>"), c.value) << c.query;
        else
            EXPECT_FALSE(value) << c.query;
    }
}
