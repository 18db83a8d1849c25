#include "ui/WebView.h"

#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/TestHttpServer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace t = ui::testing;

struct Recorder : ui::WebViewDelegate {
    std::vector<std::string> events;
    std::string refuse;
    bool webView_shouldStartLoadWithRequest_navigationType(ui::WebView&, const ns::UrlRequest& request,
                                                           ui::WebNavigationType type) override {
        const std::string path = request.url.substr(request.url.find('/', 8));
        events.push_back((type == ui::WebNavigationType::LinkClicked     ? "link "
                          : type == ui::WebNavigationType::FormSubmitted ? "form "
                                                                         : "should ") +
                         path);
        return refuse.empty() || request.url.find(refuse) == std::string::npos;
    }
    void webViewDidStartLoad(ui::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void webView_didFailLoadWithError(ui::WebView&, const std::string&) override { events.push_back("fail"); }
};

std::string logoPng() {
    const auto png = gfx::Image::blank(24, 12)->pngData();
    return {png.begin(), png.end()};
}

struct WebViewTest : ::testing::Test {
    ns::test::TestHttpServer server;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::WebView> web = std::make_shared<ui::WebView>(gfx::Rect{0, 20, 320, 460});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    WebViewTest() {
        web->setDelegate(recorder);
        window->addSubview(web);
    }
    void startLoading(const std::string& path) {
        ns::UrlRequest request;
        request.url = server.url(path);
        web->loadRequest(request);
    }
    void load(const std::string& path) {
        startLoading(path);
        waitUntilLoaded();
    }
    void waitUntilLoaded() {
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 20));
        t::settle();
    }
    std::string path() const { return web->request().url.substr(web->request().url.find('/', 8)); }
};

TEST_F(WebViewTest, AsksBeforeEveryHopOfATappedLinkAndStopsWhereRefused) {
    server.script("/logo.png", {200, {{"Content-Type", "image/png"}}, logoPng()});
    server.script("/start", {200, {}, "<html><body><h1>Welcome</h1><img src='logo.png'><p>Pick one.</p>"
                                      "<a href='/go'>Go on</a> <a href='/bad'>Leave</a></body></html>",
                            0, false, false, true});
    server.script("/go", {302, {{"Location", "/hop"}}});
    server.script("/hop", {302, {{"Location", "/end?code=7"}}});
    server.script("/end", {200, {}, "<html><body>Arrived</body></html>"});
    server.script("/bad", {302, {{"Location", "/callback?code=9"}}});
    load("/start");
    ASSERT_TRUE(t::findByText(*window, "Welcome"));
    ASSERT_TRUE(t::findByText(*window, "Pick one."));
    // The page's picture comes through the data cache, relative to the page.
    const auto pictures = t::findAll<ui::ImageView>(web->scrollView());
    ASSERT_TRUE(ns::RunLoop::main().runUntil(
        [&] { return std::any_of(pictures.begin(), pictures.end(), [](auto* p) { return p->image() != nullptr; }); },
        20));
    EXPECT_EQ(server.requests().at(1).path, "/logo.png");

    recorder->events.clear();
    ASSERT_TRUE(t::tapText("Go on"));
    waitUntilLoaded();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"link /go", "start", "should /hop", "should /end?code=7", "finish"}));
    EXPECT_EQ(path(), "/end?code=7");
    EXPECT_TRUE(t::findByText(*window, "Arrived"));
    EXPECT_TRUE(web->canGoBack());

    web->goBack();
    waitUntilLoaded();
    recorder->events.clear();
    recorder->refuse = "/callback";
    ASSERT_TRUE(t::tapText("Leave"));
    waitUntilLoaded();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"link /bad", "start", "should /callback?code=9", "fail"}));
    EXPECT_EQ(server.requests().back().path, "/bad") << "the refused hop is never requested";
    EXPECT_TRUE(t::findByText(*window, "Go on")) << "a refused navigation leaves the page shown";
}

TEST_F(WebViewTest, APersonLogsInByTypingIntoTheFieldsAndTappingSubmit) {
    server.script("/authorize", {200, {}, R"(<html><head><title>授权</title></head><body>
        <p>请输入帐号和密码</p>
        <form action="/session" method="post">
          <input type="hidden" name="client_id" value="abc">
          <input name="userId" value="">
          <input type="password" name="passwd">
          <input type="submit" name="action" value="登录">
        </form></body></html>)"});
    server.script("/session", {302, {{"Location", "/callback?code=c0de"}, {"Set-Cookie", "sid=s1; Path=/"}}});
    server.script("/callback", {200, {}, "<html><body>done</body></html>"});
    load("/authorize");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "授权");

    auto* user = dynamic_cast<ui::TextField*>(t::findByText(*window, "userId"));
    auto* password = dynamic_cast<ui::TextField*>(t::findByText(*window, "passwd"));
    ASSERT_TRUE(user && password);
    EXPECT_TRUE(password->isSecureTextEntry());
    ASSERT_TRUE(t::typeInto(*user, "张三"));
    ASSERT_TRUE(t::typeInto(*password, "p&ss w"));
    t::snapshot(*web, "web_view_login");

    recorder->events.clear();
    ASSERT_TRUE(t::tapText("登录"));
    waitUntilLoaded();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"form /session", "start", "should /callback?code=c0de",
                                                          "finish"}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].form, (std::vector<std::pair<std::string, std::string>>{
                                    {"client_id", "abc"}, {"userId", "张三"}, {"passwd", "p&ss w"}, {"action", "登录"}}));
    EXPECT_EQ(requests[2].header("Cookie").value_or(""), "sid=s1");
    EXPECT_TRUE(t::findByText(*window, "done"));
    EXPECT_NE(web->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('html')[0].outerHTML")
                  .find("done"),
              std::string::npos);
}

TEST_F(WebViewTest, ReturnInAFieldSubmitsItsForm) {
    server.script("/pin", {200, {}, "<html><body><form action='/check'><input name='pin'></form></body></html>"});
    server.script("/check", {200, {}, "<html><body>ok</body></html>"});
    load("/pin");
    auto* pin = dynamic_cast<ui::TextField*>(t::findByText(*window, "pin"));
    ASSERT_TRUE(pin);
    ASSERT_TRUE(t::typeInto(*pin, "1234\n"));
    waitUntilLoaded();
    EXPECT_EQ(server.requests().back().target, "/check?pin=1234");
    EXPECT_TRUE(t::findByText(*window, "ok"));
}

TEST_F(WebViewTest, AnHtmlStringShowsPicturesBesideItsBaseFile) {
    const std::string folder = ns::cachesFolder();
    ASSERT_TRUE(gfx::Image::blank(80, 40)->writeFile(ns::appendPathComponent(folder, "p 1.png")));
    web->loadHTMLString("<img src='p%201.png' alt='x'><img src='missing.png' alt='gone'>",
                        "file://" + ns::appendPathComponent(folder, "page.html"));
    waitUntilLoaded();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
    const auto pictures = t::findAll<ui::ImageView>(web->scrollView());
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_TRUE(pictures[0]->image());
    EXPECT_EQ(pictures[0]->frame().size, (gfx::Size{80, 40}));
    EXPECT_FALSE(pictures[1]->image());
    EXPECT_GT(pictures[1]->frame().minY(), pictures[0]->frame().maxY());
    t::snapshot(*web, "web_view_pictures");
}

// Pages come from links in anyone's posts: a tag with endless attributes or a page past the cap is read within
// bounds, off the main thread, and what it says is shown.
TEST_F(WebViewTest, AHostilePageIsReadWithinBounds) {
    std::string attributes;
    for (int i = 0; i < 100000; ++i) attributes += " a" + std::to_string(i);
    server.script("/attributes", {200, {}, "<p>before</p><div" + attributes + ">inside</div><p>after</p>"});
    load("/attributes");
    EXPECT_TRUE(t::findByText(*window, "before"));
    EXPECT_TRUE(t::findByText(*window, "after"));

    server.script("/long", {200, {}, "<p>start</p>" + std::string(ui::WebPage::kMaxPageBytes, ' ') + "<p>tail</p>"});
    load("/long");
    EXPECT_TRUE(t::findByText(*window, "start"));
    EXPECT_FALSE(t::findByText(*window, "tail"));

    // Each block shown is a view made on the main thread: a page shows its first thousand.
    std::string blocks;
    for (int i = 0; i < 5000; ++i) blocks += "<p>block " + std::to_string(i) + "</p>";
    server.script("/blocks", {200, {}, blocks});
    load("/blocks");
    EXPECT_TRUE(t::findByText(*window, "block 999"));
    EXPECT_FALSE(t::findByText(*window, "block 1000"));
}

TEST_F(WebViewTest, OnlyTheLastLoadIsShown) {
    server.script("/first", {200, {}, "<p>first</p>"});
    startLoading("/first");
    web->loadHTMLString("<p>second</p>", "");
    web->loadHTMLString("<p>third</p>", "");
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should /first", "start", "start", "start", "finish"}));
    EXPECT_TRUE(t::findByText(*window, "third"));
    EXPECT_FALSE(t::findByText(*window, "first"));
    EXPECT_FALSE(t::findByText(*window, "second"));
}

TEST_F(WebViewTest, AViewReleasedWhileItsPageIsReadHearsNothingMore) {
    server.script("/page", {200, {}, "<p>late</p>"});
    startLoading("/page");
    web->loadHTMLString("<p>string</p>", "");
    const std::weak_ptr<ui::WebView> released = web;
    web->removeFromSuperview();
    web.reset();
    ASSERT_TRUE(released.expired());
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should /page", "start", "start"}));
}

}  // namespace
