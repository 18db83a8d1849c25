// Each kind of call against servers of their own on loopback that read slowly, answer late, pause or stop reading:
// an honest slow link or a pause is waited out within the call's deadline and a stalled or hopeless peer is given
// up. These are slow by nature (a 3 MiB body at 24 KiB/s takes two minutes), so every case of a test runs at once on
// its own thread and server; the servers' small receive buffers keep a body waiting in the client's send buffer as a
// slow link does.
#include "Share_Logic/ServiceRequest.h"
#include "WeiBoSDK/MultiPlat/MicroBlogSyncHttp.h"
#include "WeiBoSDK/SinaWeibo/httpClient/HttpResponse.h"
#include "WeiBoSDK/SinaWeibo/httpClient/method/BaseMethod.h"

#include "foundation/RunLoop.h"
#include "foundation/UrlLoader.h"
#include "foundation/testing/TestHttpServer.h"
#include "services/DataCache.h"
#include "services/DownloadLimits.h"
#include "services/FormDataRequest.h"
#include "ui/web/WebPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using ns::test::ScriptedReply;
using ns::test::TestHttpServer;

constexpr const char* kAnswer = R"({"error": false, "msg": "ok"})";

// What one kind of call brought back: the reply's text, "" when there was none.
using Call = std::function<std::string(const std::string& url, const std::string& bytes)>;

struct CallKind {
    const char* name;
    Call send;
};

std::string textOf(const std::optional<std::string>& text) { return text.value_or(""); }

const CallKind kKinds[] = {
    {"the request layer",
     [](const std::string& url, const std::string& bytes) {
         ns::UrlRequest request{.url = url, .method = "POST", .body = bytes, .timeoutSeconds = 10};
         return kit::sendServiceRequest(request).body;
     }},
    {"a form-data request",
     [](const std::string& url, const std::string& bytes) {
         auto request = kit::FormDataRequest::requestWithURL(url);
         request->addData("file", bytes, "picture.jpg", "image/jpeg");
         request->startSynchronous();
         return request->error() == kit::RequestError::none ? request->responseData() : "";
     }},
    {"a product-server upload",
     [](const std::string& url, const std::string& bytes) {
         return textOf(ServiceRequest::upload(url, {{"account", "demo"}}, "Filedata", ns::Bytes(bytes.begin(), bytes.end()))
                           .text());
     }},
    {"a Sina call",
     [](const std::string& url, const std::string& bytes) {
         PutMethod method;
         method.uploadData = bytes;
         return method.executeSynchronouslyAtURL(url)->responseData();
     }},
    {"a Sohu call",
     [](const std::string& url, const std::string& bytes) {
         return textOf(MicroBlogSyncHttp().httpPostWithFile_url_queryString({"pic", "picture.jpg", bytes}, url, "a=1"));
     }},
};

struct SlowCase {
    std::string name;
    std::function<void()> check;
};

// Starts every run at once, each on its own thread; failures are told under the run's name.
std::vector<std::thread> start(const std::vector<SlowCase>& runs) {
    std::vector<std::thread> threads;
    for (const auto& run : runs) {
        threads.emplace_back([&run] {
            SCOPED_TRACE(run.name);
            run.check();
        });
    }
    return threads;
}

void runAtOnce(const std::vector<SlowCase>& runs) {
    for (auto& thread : start(runs)) thread.join();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Uploads. 300 KiB at 8 KiB/s, 1 MiB at 16 KiB/s (the slowest sending the deadline allows for) and 3 MiB at
// 24 KiB/s arrive whole through each kind of call and are answered, though the bodies wait in the send buffer far
// longer than any time-out; a server that stops reading, or reads 3 MiB at 4 KiB/s (768 s of the 252 the deadline
// allows), is given up well before the deadline and never gets the body.
std::vector<SlowCase> uploadRuns() {
    static const struct {
        const char* name;
        std::size_t bytes;
        ScriptedReply reply;
        bool arrives;
        double givenUpWithin = 0;  // when it does not arrive; 0: the deadline
    } links[] = {
        {"300 KiB at 8 KiB/s", 300u << 10, {.body = kAnswer, .readBytesPerSecond = 8 << 10}, true},
        {"1 MiB at 16 KiB/s", 1u << 20, {.body = kAnswer, .readBytesPerSecond = 16 << 10}, true},
        {"3 MiB at 24 KiB/s", 3u << 20, {.body = kAnswer, .readBytesPerSecond = 24 << 10}, true},
        {"reading stops", 300u << 10, {.body = kAnswer, .repeat = true, .readStopAfter = 64u << 10}, false},
        {"3 MiB at 4 KiB/s", 3u << 20, {.body = kAnswer, .repeat = true, .readBytesPerSecond = 4 << 10}, false, 60},
    };
    std::vector<SlowCase> runs;
    for (const auto& kind : kKinds) {
        for (const auto& link : links) {
            runs.push_back({std::string(kind.name) + ", " + link.name, [&kind, &link] {
                                TestHttpServer server;
                                server.setReceiveBuffer(4096);
                                server.script("*", link.reply);
                                const std::string bytes(link.bytes, 'j');
                                const auto start = std::chrono::steady_clock::now();
                                const std::string reply = kind.send(server.url("/upload"), bytes);
                                const double took = secondsSince(start);
                                if (link.arrives) {
                                    EXPECT_EQ(reply, kAnswer);
                                    const auto requests = server.requests();
                                    ASSERT_EQ(requests.size(), 1u);
                                    EXPECT_NE(requests[0].raw.find(bytes), std::string::npos);
                                } else {
                                    EXPECT_EQ(reply, "");
                                    EXPECT_TRUE(server.requests().empty());
                                    EXPECT_LT(took, link.givenUpWithin > 0 ? link.givenUpWithin
                                                                           : kit::serviceDeadlineSeconds(bytes.size()));
                                }
                            }});
        }
    }
    return runs;
}

// Late replies. A reply 12 or 25 s late is a reply, whatever the call's time-out between moves; one that never
// comes is given up at the deadline, and the request is not sent again.
std::vector<SlowCase> lateReplyRuns() {
    static const struct {
        const char* name;
        double lateSeconds;
        bool answered;
    } replies[] = {{"12 s late", 12, true}, {"25 s late", 25, true}, {"never", 3600, false}};
    static const CallKind kinds[] = {
        {"a product-server call",
         [](const std::string& url, const std::string& bytes) {
             return textOf(ServiceRequest::post(url, {{"mod", "member"}, {"action", "login"}, {"b", bytes}}).text());
         }},
        kKinds[3],
        kKinds[4],
    };
    std::vector<SlowCase> runs;
    for (const auto& kind : kinds) {
        for (const auto& late : replies) {
            runs.push_back({std::string(kind.name) + ", " + late.name, [&kind, &late] {
                                TestHttpServer server;
                                server.script("*", {.body = kAnswer, .stallSeconds = late.lateSeconds});
                                const auto start = std::chrono::steady_clock::now();
                                const std::string reply = kind.send(server.url("/call"), "x");
                                const double took = secondsSince(start);
                                EXPECT_EQ(reply, late.answered ? kAnswer : "");
                                EXPECT_EQ(server.requests().size(), 1u);
                                // Given up at the deadline, not at a time-out before it; the request layer's
                                // timer counts in whole milliseconds, so it may end a hair before this clock says.
                                if (!late.answered) {
                                    EXPECT_GE(took, kit::serviceDeadlineSeconds(0) - 0.5);
                                }
                            }});
        }
    }
    return runs;
}

// What a reply that pauses sends: its head and its first KiB at once, the rest after the pause.
std::string pausingBody(const std::string& answer) { return answer + std::string(99u << 10, ' '); }

ScriptedReply pausing(const std::string& body, double seconds, ns::test::Headers headers = {}) {
    return {.headers = std::move(headers), .body = body, .pauseSeconds = seconds, .pauseAfterBytes = 1024};
}

// A reply that sends its head and first KiB at once and the rest after a pause of 5 to 20 s is taken by each kind of
// call, however long its pause beside the time it took to begin, as long as the pause is within the call's time-out
// between moves; one pause length a kind, all at once, the pictures and pages on the main loop as the others wait on
// their threads.
TEST(SlowPeers, AReplyThatPausesIsTakenByEveryKindOfCall) {
    const std::string answer = pausingBody(R"({"error": false, "msg": "ok", "pad": ")" + std::string(1024, 'p') + R"("})");
    std::vector<SlowCase> runs;
    const struct {
        CallKind kind;
        double pauseSeconds;
    } calls[] = {
        {kKinds[0], 5},
        {{"a product-server form",
          [](const std::string& url, const std::string& bytes) {
              return textOf(ServiceRequest::post(url, {{"mod", "member"}, {"action", "login"}, {"b", bytes}}).text());
          }},
         8},
        {kKinds[3], 11},
        {kKinds[4], 14},
    };
    for (const auto& call : calls) {
        runs.push_back({call.kind.name, [&call, &answer] {
                            TestHttpServer server;
                            server.script("*", pausing(answer, call.pauseSeconds));
                            const std::string reply = call.kind.send(server.url("/call"), "x");
                            EXPECT_TRUE(reply == answer) << reply.size() << " bytes";
                        }});
    }
    std::vector<std::thread> threads = start(runs);

    // Each pause within the call's time-out between moves: a picture's is 15 s.
    TestHttpServer pictures, pages;
    const std::string picture = pausingBody(std::string(1024, 'P'));
    pictures.script("*", pausing(picture, 12));
    struct Picture : kit::DataCacheDelegate {
        std::optional<std::string> data;
        bool failed = false;
        void dataDownloadDidFinish(const std::string&, const std::shared_ptr<const std::string>& bytes, bool) override {
            data = *bytes;
        }
        void dataDownloadDidFail(const std::string&) override { failed = true; }
    };
    auto sink = std::make_shared<Picture>();
    kit::DataCache::shared().requestURL(pictures.url("/picture"), sink);
    const std::string html = pausingBody("<html><body><p>" + std::string(1024, 'w')) + "<p id=\"end\">end</p></body></html>";
    pages.script("*", pausing(html, 20, {{"Content-Type", "text/html"}}));
    struct Page : ui::WebPageDelegate {
        std::vector<std::string> events;
        void webPageDidFinishLoad() override { events.push_back("finish"); }
        void webPage_didFailLoadWithError(const std::string& error) override { events.push_back("fail: " + error); }
    };
    auto page = ui::WebPage::create();
    auto heard = std::make_shared<Page>();
    page->setDelegate(heard);
    page->loadRequest({.url = pages.url("/page")});
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return (sink->data || sink->failed) && !page->isLoading(); }, 60));
    EXPECT_TRUE(sink->data == picture) << (sink->data ? sink->data->size() : 0) << " bytes";
    EXPECT_EQ(heard->events, std::vector<std::string>{"finish"});
    EXPECT_NE(page->stringByEvaluatingJavaScriptFromString("document.documentElement.outerHTML").find("end</p>"),
              std::string::npos);
    for (auto& thread : threads) thread.join();
}

// Peers of every rhythm, through each kind of call: a reply, or an upload as the server reads it, that moves in steps
// 1.9, 2.1, 3 or 5 s apart is taken when its rate brings it by the deadline, and given up long before the deadline
// when even its best rate cannot (a reply of 1.5 MB in 16 KiB steps; an upload of 1 MiB read 8 KiB a step); a given
// up upload is not sent again. Every case at once, replies and uploads apart.
TEST(SlowPeers, EveryKindOfCallTakesWhatComesInTimeAndGivesUpWhatCannotWhateverTheRhythm) {
    const std::string answer = pausingBody(kAnswer), hopeless = answer + std::string(1'500'000, ' ');
    for (const bool uploads : {false, true}) {
        SCOPED_TRACE(uploads ? "uploads" : "replies");
        std::vector<SlowCase> runs;
        for (const auto& kind : kKinds) {
            for (const double gap : {1.9, 2.1, 3.0, 5.0}) {
                for (const bool inTime : {true, false}) {
                    const std::string name = std::string(kind.name) + ", steps " + std::to_string(gap).substr(0, 3) +
                                             " s apart" + (inTime ? ", in time" : ", hopeless");
                    runs.push_back({name, [&kind, &answer, &hopeless, uploads, gap, inTime] {
                                        TestHttpServer server;
                                        server.setReceiveBuffer(4096);
                                        ScriptedReply reply{.body = inTime || uploads ? answer : hopeless,
                                                            .repeat = true};
                                        const std::size_t step = uploads && !inTime ? 8u << 10 : 16u << 10;
                                        (uploads ? reply.readRhythm : reply.rhythm) = {{step, gap}};
                                        server.script("*", reply);
                                        const std::string bytes(uploads ? (inTime ? 64u << 10 : 1u << 20) : 1, 'j');
                                        const auto start = std::chrono::steady_clock::now();
                                        const std::string got = kind.send(server.url("/paced"), bytes);
                                        const double took = secondsSince(start);
                                        if (inTime) {
                                            EXPECT_TRUE(got == answer) << got.size() << " bytes";
                                            return;
                                        }
                                        EXPECT_EQ(got, "");
                                        EXPECT_LT(took, kit::serviceDeadlineSeconds(bytes.size()) / 2);
                                        if (uploads) {
                                            EXPECT_TRUE(server.requests().empty());
                                        }
                                    }});
                }
            }
        }
        runAtOnce(runs);
    }
}

// Both at once: the program waits for the slowest case alone.
TEST(SlowPeers, HonestSlowPeersAreWaitedOutWithinTheDeadlineAndStalledOnesGivenUp) {
    std::vector<SlowCase> runs = uploadRuns();
    for (auto& run : lateReplyRuns()) runs.push_back(std::move(run));
    runAtOnce(runs);
}

}  // namespace
