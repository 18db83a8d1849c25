#include "ui/web/WebPage.h"

#include "foundation/CookieStore.h"
#include "foundation/Text.h"
#include "ui/testing/Encoded.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/ConfigurationChange.h"
#include "foundation/testing/DefaultLocale.h"
#include "foundation/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::string_literals;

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
    void webPage_didFailLoadWithError(const std::string& error) override { events.push_back("fail: " + error); }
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
    void start(const std::string& path) {
        ns::UrlRequest request;
        request.url = server.url(path);
        page->loadRequest(request);
    }
};

// A page a byte at a time: a load of it goes on for minutes unless something ends it.
const ns::test::ScriptedReply kTrickling{.body = "<p>" + std::string(1000, 'x') + "</p>", .repeat = true,
                                         .trickleSeconds = 0.2};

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
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should /a", "start", "should /callback?code=43",
                                                          "fail: Frame load interrupted"}));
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
    EXPECT_EQ(recorder->events.back(), "fail: Could not connect to the server.");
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

    // In GBK a character takes two bytes and three of text: a page of them up to the cap is read whole.
    std::string gbk = "<p>";
    while (gbk.size() + 16 < ui::WebPage::kMaxPageBytes) gbk += "\xBA\xBA";
    server.script("/gbk", {200, {{"Content-Type", "text/html; charset=gbk"}}, gbk + "</p><p>tail</p>"});
    load("/gbk");
    EXPECT_TRUE(page->document().text().starts_with(shown));
    EXPECT_TRUE(page->document().text().ends_with("tail"));
}

using ui::testing::encoded;

// A page is read in the encoding it names, in its reply, its byte order mark or a meta element, else in the one its
// bytes tell, or GB18030 where they do not, whatever the reader's locale; once more in the one a late meta names.
TEST_F(WebPageTest, ReadsAPageInItsOwnEncoding) {
    const ns::test::DefaultLocale american("en_US");
    const std::string traditional = "今天天氣很好，我們一起去公園散步吧。";
    const struct {
        const char* name;
        ns::test::Headers headers;
        std::string body;
        std::string title;
        std::string text;
    } cases[] = {
        {"GBK named by the reply", {{"Content-Type", "text/html; charset=GBK"}},
         "<html><head><title>\xB5\xC7\xC2\xBC</title></head><body><p>\xD6\xD0\xCE\xC4</p></body></html>", "登录",
         "登录中文"},
        {"Big5 named by a meta", {{"Content-Type", "text/html"}},
         "<html><head><meta charset=big5></head><body>\xC1" "c\xC5\xE9</body></html>", "", "繁體"},
        {"UTF-16 with a byte order mark", {}, "\xFF\xFE<\0p\0>\0\x49\x6C\x57\x5B<\0/\0p\0>\0"s, "", "汉字"},
        {"GBK named by nothing, too short to tell", {}, "<p>\xBA\xBA\xD7\xD6</p>", "", "汉字"},
        {"Big5 named by nothing", {{"Content-Type", "text/html"}},
         "<html><head><title>" + encoded("Big5", "新聞") + "</title></head><body><p>" + encoded("Big5", traditional) +
             "</p></body></html>",
         "新聞", "新聞" + traditional},
        {"Shift_JIS named by a meta after a long script", {},
         "<html><head><script>" + std::string(2000, ' ') + "</script><meta charset=\"shift_jis\"></head><body>" +
             encoded("Shift_JIS", "日本語") + "</body></html>",
         "", "日本語"},
        {"GBK's euro sign", {{"Content-Type", "text/html; charset=gbk"}}, "<p>\x80" "5</p>", "", "€5"},
        {"a stray byte in a page said to be UTF-8", {{"Content-Type", "text/html; charset=utf-8"}},
         "<p>汉\xFF字</p>", "", "汉\uFFFD字"},
        {"a stray byte in a UTF-8 page that names nothing", {}, "<p>汉\xFF字</p>", "", "汉\uFFFD字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.script("/page", {200, c.headers, c.body});
        load("/page");
        EXPECT_EQ(recorder->events.back(), "finish");
        EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.title"), c.title);
        EXPECT_EQ(page->document().text(), c.text);
    }
}

// A form goes in the encoding of its page, as a browser sends it: what the encoding has no code for as a reference
// to the character. A page given as text the program holds sends its forms in UTF-8, whatever it says.
TEST_F(WebPageTest, SubmitsAFormInItsPagesEncoding) {
    for (const std::string method : {"get", "post"}) {
        SCOPED_TRACE(method);
        server.script("/form", {200, {{"Content-Type", "text/html; charset=gbk"}},
                                "<form action='/search' method='" + method +
                                    "'><input name='q'><input name='\xC3\xFB' value='\xD5\xC5\xC8\xFD'>"
                                    "<input type='submit' value='\xCC\xE1\xBD\xBB'></form>"});
        load("/form");
        ASSERT_TRUE(page->setFieldValue(0, "q", "汉字 & 😀"));
        ASSERT_TRUE(page->submitForm(0));
        waitUntilLoaded();
        const auto sent = server.requests().back();
        const std::string fields = "q=%BA%BA%D7%D6%20%26%20%26%23128512%3B&%C3%FB=%D5%C5%C8%FD";
        if (method == "get") {
            EXPECT_EQ(sent.target, "/search?" + fields);
        } else {
            EXPECT_EQ(sent.method, "POST");
            EXPECT_EQ(sent.body, fields);
        }
    }

    // A page that names its encoding only past its start, in a name that reads its bytes as the one guessed did.
    server.script("/late", {200, {}, "<!-- " + std::string(1100, '-') + " --><meta charset=gb2312><p>\xBA\xBA\xD7\xD6"
                                    "<form action='/search'><input name='q'></form>"});
    load("/late");
    ASSERT_TRUE(page->setFieldValue(0, "q", "汉字 😀"));
    ASSERT_TRUE(page->submitForm(0));
    waitUntilLoaded();
    EXPECT_EQ(server.requests().back().target, "/search?q=%BA%BA%D7%D6%20%26%23128512%3B");

    page->loadHTMLString("<html><head><meta charset=gbk></head><body><form action='/search'><input name='q'>"
                         "</form></body></html>",
                         server.url("/"));
    waitUntilLoaded();
    ASSERT_TRUE(page->setFieldValue(0, "q", "汉字"));
    ASSERT_TRUE(page->submitForm(0));
    waitUntilLoaded();
    EXPECT_EQ(server.requests().back().target, "/search?q=%E6%B1%89%E5%AD%97");
}

// A form goes in the first encoding its accept-charset names that browsers know, else in its page's: the server gets
// these bytes, a character the encoding has no code for as a reference to it. A GBK page sends € as byte 0x80.
TEST_F(WebPageTest, SubmitsAFormInTheEncodingItAccepts) {
    const struct {
        const char* acceptCharset;
        const char* query;  // of q=汉字€
    } cases[] = {
        {"utf-8", "q=%E6%B1%89%E5%AD%97%E2%82%AC"},
        {"x-no-such, Big5", "q=%26%2327721%3B%A6r%A3%E1"},
        {"klingon", "q=%BA%BA%D7%D6%80"},
        {"", "q=%BA%BA%D7%D6%80"},
        {"UTF-16", "q=%E6%B1%89%E5%AD%97%E2%82%AC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acceptCharset);
        server.script("/form", {200, {{"Content-Type", "text/html; charset=gbk"}},
                                std::string("<form action='/search' accept-charset='") + c.acceptCharset +
                                    "'><input name='q'></form>"});
        load("/form");
        ASSERT_TRUE(page->setFieldValue(0, "q", "汉字€"));
        ASSERT_TRUE(page->submitForm(0));
        waitUntilLoaded();
        EXPECT_EQ(server.requests().back().target, std::string("/search?") + c.query);
    }

    page->loadHTMLString("<form action='/search' method='post' accept-charset='gbk'><input name='q'></form>",
                         server.url("/"));
    waitUntilLoaded();
    ASSERT_TRUE(page->setFieldValue(0, "q", "汉字€"));
    ASSERT_TRUE(page->submitForm(0));
    waitUntilLoaded();
    EXPECT_EQ(server.requests().back().body, "q=%BA%BA%D7%D6%80");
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

// A load that is stopped, replaced, or whose page is let go ends its download: the server sees the connection of the
// trickling page closed, no worker is left on it, and the page hears nothing more of it.
TEST_F(WebPageTest, ALoadThatEndsEndsItsDownload) {
    const struct {
        const char* name;
        std::function<void()> end;
        std::vector<std::string> heard;
    } cases[] = {
        {"stopped", [&] { page->stopLoading(); }, {"should /slow", "start"}},
        {"replaced", [&] { start("/fast"); }, {"should /slow", "start", "should /fast", "start", "finish"}},
        {"let go", [&] { page.reset(); }, {"should /slow", "start"}},
        {"replaced twenty times, then stopped",
         [&] {
             for (int i = 0; i < 20; ++i) start("/slow");
             page->stopLoading();
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        server.script("/slow", kTrickling);
        server.script("/fast", {.body = "<p>fast</p>"});
        recorder->events.clear();
        page = ui::WebPage::create();
        page->setDelegate(recorder);
        start("/slow");
        ASSERT_TRUE(ns::RunLoop::main().runUntil(
            [&] {
                const auto requests = server.requests();
                return !requests.empty() && requests[0].bodyBytesSent > 0;
            },
            20));
        c.end();
        ASSERT_TRUE(ns::RunLoop::main().runUntil(
            [&] {
                if (ns::runningWorkers() > 0) return false;
                for (const auto& request : server.requests())
                    if (request.path == "/slow" && !request.connectionClosed) return false;
                return true;
            },
            30));
        ns::RunLoop::main().runUntilIdle();
        if (!c.heard.empty()) {
            EXPECT_EQ(recorder->events, c.heard);
        }
        if (page) {
            EXPECT_FALSE(page->isLoading());
        }
        for (const auto& request : server.requests()) {
            if (request.path == "/slow") {
                EXPECT_LT(request.bodyBytesSent, kTrickling.body.size());
            }
        }
    }
}

// A page that has not come in by the download deadline fails, however steadily it trickles, and its connection ends.
TEST_F(WebPageTest, APageThatTricklesPastTheDeadlineFails) {
    const ns::test::ConfigurationChange shortDeadline([](ns::Configuration& c) { c.downloadDeadlineSeconds = 0.5; });
    server.script("/slow", kTrickling);
    load("/slow");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should /slow", "start", "fail: The request timed out."}));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return server.requests().at(0).connectionClosed; }, 30));
    EXPECT_LT(server.requests().at(0).bodyBytesSent, kTrickling.body.size());
}

}  // namespace
