/*
 * Pins what the link scanner returns for posts that mix Chinese, English and emoji, comparing the
 * completed address and its place in the text. A table drives the default mode, and a second test
 * covers strict mode.
 */
#include "services/LinkScanner.h"

#include <gtest/gtest.h>

namespace {

struct Expected {
    std::string url;
    std::size_t location, length;
};

TEST(LinkScanner, FindsAddressesInPosts) {
    struct Case {
        std::string text;
        std::vector<Expected> links;
    };
    const std::vector<Case> cases = {
        {"看这个http://t.cn/abc123很有趣", {{"http://t.cn/abc123", 3, 18}}},
        {"Go to HTTPS://Example.com/a?b=1&c=2.", {{"HTTPS://Example.com/a?b=1&c=2", 6, 29}}},
        {"(see http://x.org/wiki/A_(b)) and www.sina.com.cn!", {{"http://x.org/wiki/A_(b)", 5, 23}, {"http://www.sina.com.cn", 34, 15}}},
        {"写信给 demo@hefan.cn，谢谢", {{"mailto:demo@hefan.cn", 4, 13}}},
        {"call tel:10086 now", {{"tel:10086", 5, 9}}},
        {"😀 http://a.b/c", {{"http://a.b/c", 3, 12}}},
        {"no links here: a.b, http://, @someone", {}},
    };
    for (const auto& c : cases) {
        const auto links = kit::scanLinks(c.text);
        // A wrong count must end the test here, because the loop indexes both lists by the same i.
        ASSERT_EQ(links.size(), c.links.size()) << c.text;
        for (std::size_t i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links[i].url, c.links[i].url) << c.text;
            EXPECT_EQ(links[i].range.location, c.links[i].location) << c.text;
            EXPECT_EQ(links[i].range.length, c.links[i].length) << c.text;
        }
    }
}

TEST(LinkScanner, StrictModeWantsTheScheme) {
    const auto links = kit::scanLinks("www.a.com and http://b.com and x@y.com", true);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].url, "http://b.com");
}

}  // namespace
