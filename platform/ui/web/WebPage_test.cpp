#include "ui/web/WebPage.h"

#include "foundation/CookieStore.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/TestHttpServer.h"

#include <gtest/gtest.h>

namespace {

// Records what a page's owner hears, and refuses the addresses it is told to.
struct Recorder : ui::WebPageDelegate {
    std::vector<std::string> events;
    std::string refuse;
    bool webPage_shouldStartLoadWithRequest(const ns::UrlRequest& request, ui::WebNavigationType) override {
        events.push_back("should " + request.url.substr(request.url.find('/', 8)));
        return refuse.empty() || request.url.find(refuse) == std::string::npos;
    }
    void webPageDidStartLoad() override { events.push_back("start"); }
    void webPageDidFinishLoad() override { events.push_back("finish"); }
    void webPage_didFailLoadWithError(const std::string&) override { events.push_back("fail"); }
};

struct WebPageTest : ::testing::Test {
    ns::test::TestHttpServer server;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<ui::WebPage> page = ui::WebPage::create();

    WebPageTest() { page->setDelegate(recorder); }

    void load(const std::string& path) {
        ns::UrlRequest request;
        request.url = server.url(path);
        page->loadRequest(request);
        waitUntilLoaded();
    }
    void waitUntilLoaded() {
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !page->isLoading(); }, 20));
    }
};

TEST_F(WebPageTest, AsksBeforeEveryRedirectHopAndStopsWhereRefused) {
    server.script("/a", {302, {{"Location", "/b"}}});
    server.script("/b", {302, {{"Location", "/callback?code=42"}}});
    server.script("/callback", {200, {}, "<html><body>done</body></html>"});
    load("/a");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should /a", "start", "should /b", "should /callback?code=42",
                                                          "finish"}));
    EXPECT_NE(page->url().find("/callback?code=42"), std::string::npos);

    recorder->events.clear();
    recorder->refuse = "/callback";
    server.script("/a", {302, {{"Location", "/callback?code=43"}}});
    load("/a");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should /a", "start", "should /callback?code=43", "fail"}));
    EXPECT_EQ(server.requests().back().path, "/a") << "the refused hop is never requested";
}

TEST_F(WebPageTest, LogsInThroughAFormAndSharesCookiesWithTheNetworking) {
    server.script("/login", {200, {}, R"(<html><head><title>登录</title></head><body>
        <form action="/session" method="post"><input name="user"><input type="password" name="pwd">
        <input type="submit" value="登录"></form></body></html>)"});
    server.script("/session", {302, {{"Location", "/home"}, {"Set-Cookie", "sid=s1; Path=/"}}});
    server.script("/home", {200, {}, "<html><body><a href='/next'>下一页</a> PIN 12345678</body></html>"});
    load("/login");
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.title"), "登录");
    ASSERT_TRUE(page->setFieldValue(0, "user", "张三"));
    ASSERT_TRUE(page->setFieldValue(0, "pwd", "a&b"));
    ASSERT_TRUE(page->submitForm(0));
    waitUntilLoaded();

    const auto requests = server.requests();
    const auto& post = requests.at(1);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.form, (std::vector<std::pair<std::string, std::string>>{{"user", "张三"}, {"pwd", "a&b"}}));
    EXPECT_EQ(requests.at(2).header("Cookie").value_or(""), "sid=s1");
    EXPECT_FALSE(ns::CookieStore::shared().cookiesForUrl(server.url("/")).empty());
    EXPECT_NE(page->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('html')[0].outerHTML")
                  .find("PIN 12345678"),
              std::string::npos);

    server.script("/next", {200, {}, "<html><body>second</body></html>"});
    ASSERT_TRUE(page->followLink(0));
    waitUntilLoaded();
    EXPECT_TRUE(page->canGoBack());
    EXPECT_NE(page->document().text().find("second"), std::string::npos);
}

TEST_F(WebPageTest, AClosedPortFailsTheLoad) {
    ns::UrlRequest request;
    request.url = "http://127.0.0.1:1/nothing";
    page->loadRequest(request);
    waitUntilLoaded();
    EXPECT_EQ(recorder->events.back(), "fail");
}

// Past the cap a page is read up to it, to the last whole character before it.
TEST_F(WebPageTest, APageLongerThanTheCapIsReadUpToIt) {
    std::string text;
    while (text.size() < ui::WebPage::kMaxPageBytes) text += "汉";  // three bytes each: the cap falls inside one
    server.script("/long", {200, {}, "<p>" + text + "</p><p>tail</p>"});
    load("/long");
    EXPECT_EQ(recorder->events.back(), "finish");
    const std::string& shown = page->document().text();
    EXPECT_EQ(shown.size(), (ui::WebPage::kMaxPageBytes - 3) / 3 * 3);
    EXPECT_TRUE(shown.starts_with("汉汉"));
    EXPECT_EQ(shown.find("tail"), std::string::npos);

    page->loadHTMLString("<p>" + text + "</p><p>tail</p>", "");
    waitUntilLoaded();
    EXPECT_EQ(page->document().text(), shown);
}

// Of a page far past the cap, no more is downloaded than is read.
TEST_F(WebPageTest, APageFarLongerThanTheCapIsDownloadedNoFurther) {
    const std::string piece = "<p>" + std::string(64u << 10, 'x') + "</p>";
    server.script("/huge", {.body = piece, .copies = 960});
    load("/huge");
    EXPECT_EQ(recorder->events.back(), "finish");
    EXPECT_EQ(page->document().text().substr(0, 3), "xxx");
    EXPECT_LT(server.requests().back().bodyBytesSent, 16 * ui::WebPage::kMaxPageBytes) << "of " << 960 * piece.size();
}

}  // namespace
