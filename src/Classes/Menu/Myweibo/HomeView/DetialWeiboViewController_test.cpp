/*
 * Checks that getUrlAtText returns the web addresses of a post's text in order, repeats included.
 */
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"

#include <gtest/gtest.h>

TEST(LinksOfAPost, EveryWebAddressInOrderWithRepeats) {
    struct Case {
        const char* text;
        std::vector<std::string> links;
    };
    // A full-width comma ends an address while its port and path stay, and neither ftp nor a bare
    // www host counts.
    const Case cases[] = {
        {"看这里 http://t.cn/zOXAaic 和 https://t.cn/abc?x=1&y=2 还有 http://t.cn/zOXAaic",
         {"http://t.cn/zOXAaic", "https://t.cn/abc?x=1&y=2", "http://t.cn/zOXAaic"}},
        {"端口 http://example.com:8080/a/b，结束", {"http://example.com:8080/a/b"}},
        {"没有链接 ftp://x.y www.example.com", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(DetialWeiboViewController::getUrlAtText(c.text), c.links) << c.text;
}
