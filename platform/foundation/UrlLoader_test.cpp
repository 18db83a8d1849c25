#include "foundation/UrlLoader.h"

#include "foundation/CookieStore.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/ConfigurationChange.h"
#include "foundation/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace {

// Every test starts with an empty cookie store, also when the tests share one process.
class UrlLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ns::CookieStore::shared().deleteAll(); }
};

using ns::UrlError;
using ns::UrlLoader;
using ns::UrlRequest;
using ns::test::ScriptedReply;
using ns::test::TestHttpServer;

std::vector<std::string> headerNames(const ns::test::RecordedRequest& r) {
    std::vector<std::string> names;
    for (const auto& h : r.headers) names.push_back(h.first);
    return names;
}

TEST_F(UrlLoaderTest, SendsExactlyTheGivenHeadersAndBodyBytes) {
    TestHttpServer server;
    UrlRequest request;
    request.url = server.url("/post?a=1");
    request.method = "POST";
    request.addHeader("Content-Type", "application/x-www-form-urlencoded");
    request.addHeader("X-Twice", "first");
    request.addHeader("X-Twice", "second");
    request.addHeader("Authorization", "OAuth oauth_token=\"t\"");
    request.body = std::string("a=1&b=\0\xff\xfe", 9);
    const auto response = UrlLoader::send(request);
    ASSERT_EQ(response.status, 200);

    const auto sent = server.requests().at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/post?a=1");
    EXPECT_EQ(headerNames(sent), (std::vector<std::string>{"Host", "Content-Type", "X-Twice", "X-Twice",
                                                           "Authorization", "Content-Length"}));
    EXPECT_EQ(sent.headers[2].second, "first");
    EXPECT_EQ(sent.headers[3].second, "second");
    EXPECT_EQ(sent.body, request.body);
    EXPECT_EQ(*sent.header("Content-Length"), "9");
}

TEST_F(UrlLoaderTest, GetSendsItsHeadersButNoBody) {
    TestHttpServer server;
    UrlRequest request;
    request.url = server.url("/get");
    request.addHeader("Content-Type", "application/x-www-form-urlencoded");
    request.addHeader("Empty", "");
    request.body = "dropped=1";
    ASSERT_EQ(UrlLoader::send(request).status, 200);
    const auto sent = server.requests().at(0);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(headerNames(sent), (std::vector<std::string>{"Host", "Content-Type", "Empty"}));
    EXPECT_EQ(sent.body, "");
    EXPECT_EQ(sent.raw.find("dropped"), std::string::npos);
}

TEST_F(UrlLoaderTest, CountsEveryExchangeAndTheTimeSpentInIt) {
    TestHttpServer server;
    const auto before = UrlLoader::totals();
    UrlRequest request;
    request.url = server.url("/counted");
    ASSERT_EQ(UrlLoader::send(request).status, 200);
    request.method = "BAD METHOD";  // refused before anything is sent, still a call that returned
    EXPECT_EQ(UrlLoader::send(request).status, 0);
    const auto after = UrlLoader::totals();
    EXPECT_EQ(after.exchanges - before.exchanges, 2u);
    EXPECT_GT(after.seconds, before.seconds);
}

TEST_F(UrlLoaderTest, HandsBackStatusHeadersAndBodyOfAnyReply) {
    TestHttpServer server;
    const std::string bytes("{\"error\":\"x\"}\0\x80", 15);
    server.script("/e", {.status = 400, .headers = {{"X-One", "1"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}},
                         .body = bytes});
    const auto response = UrlLoader::send({.url = server.url("/e")});
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(response.error, UrlError::none);
    EXPECT_EQ(response.body, bytes);
    EXPECT_EQ(response.header("x-one"), "1");
    EXPECT_EQ(response.headers.at(1), (std::pair<std::string, std::string>{"Set-Cookie", "a=1"}));
    EXPECT_EQ(response.headers.at(2), (std::pair<std::string, std::string>{"Set-Cookie", "b=2"}));
    EXPECT_EQ(response.url, server.url("/e"));
}

TEST_F(UrlLoaderTest, FollowsRedirectsWithTheBrowsersMethodRules) {
    struct Case {
        int status;
        std::string method;
        std::string expectedMethod;
        bool keepsBody;
    };
    for (const Case& c : {Case{301, "POST", "GET", false}, Case{302, "POST", "GET", false},
                          Case{303, "PUT", "GET", false}, Case{307, "POST", "POST", true},
                          Case{308, "PUT", "PUT", true}, Case{302, "PUT", "PUT", true}}) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
        TestHttpServer server;
        server.script("/from", {.status = c.status, .headers = {{"Location", "/to?x=1"}}});
        server.script("/to", {.body = "landed"});
        UrlRequest request{.url = server.url("/from"), .method = c.method};
        request.addHeader("Content-Type", "text/plain");
        request.addHeader("Authorization", "secret");
        request.body = "payload";
        const auto response = UrlLoader::send(request);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, "landed");
        EXPECT_EQ(response.url, server.url("/to?x=1"));
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].method, c.expectedMethod);
        EXPECT_EQ(sent[1].body, c.keepsBody ? "payload" : "");
        EXPECT_EQ(sent[1].header("Content-Type").has_value(), c.keepsBody);
        EXPECT_EQ(sent[1].header("Authorization"), "secret");  // same origin
    }
}

TEST_F(UrlLoaderTest, CredentialsStayBehindOnARedirectToAnotherOrigin) {
    TestHttpServer server;
    server.script("/from", {.status = 302, .headers = {{"Location", server.url("/to", "localhost")}}});
    UrlRequest request{.url = server.url("/from")};
    request.addHeader("Authorization", "secret");
    request.addHeader("X-Kept", "1");
    EXPECT_EQ(UrlLoader::send(request).status, 200);
    const auto sent = server.requests().at(1);
    EXPECT_EQ(sent.header("Host"), "localhost:" + std::to_string(server.port()));
    EXPECT_FALSE(sent.header("Authorization"));
    EXPECT_EQ(sent.header("X-Kept"), "1");
}

TEST_F(UrlLoaderTest, RedirectsCanBeRefusedAndEndlessOnesFail) {
    TestHttpServer server;
    server.script("/loop", {.status = 302, .headers = {{"Location", "/loop"}}, .repeat = true});
    std::vector<std::string> asked;
    UrlRequest request{.url = server.url("/loop")};
    request.shouldFollowRedirect = [&](const std::string& url) {
        asked.push_back(url);
        return asked.size() < 3;
    };
    const auto refused = UrlLoader::send(request);
    EXPECT_EQ(refused.status, 302);
    EXPECT_EQ(asked, std::vector<std::string>(3, server.url("/loop")));

    const auto endless = UrlLoader::send({.url = server.url("/loop")});
    EXPECT_EQ(endless.status, 0);
    EXPECT_EQ(endless.error, UrlError::failed);
    EXPECT_EQ(server.requests().size(), 3u + 21u);
}

TEST_F(UrlLoaderTest, AFailedExchangeGivesStatusZeroAndNoData) {
    TestHttpServer server;
    server.script("/drop", {.drop = true});
    const int closedPort = [] {
        TestHttpServer gone;
        return gone.port();
    }();
    for (const std::string& url : {server.url("/drop"), "http://127.0.0.1:" + std::to_string(closedPort) + "/",
                                   std::string("ftp://127.0.0.1/file"), std::string("not a url")}) {
        SCOPED_TRACE(url);
        const auto response = UrlLoader::send({.url = url});
        EXPECT_EQ(response.status, 0);
        EXPECT_EQ(response.error, UrlError::failed);
        EXPECT_TRUE(response.headers.empty());
        EXPECT_TRUE(response.body.empty());
    }
}

// The observer hears of each exchange with no whole reply or an HTTP error, and of each reply its reader could not
// read, by host and path: never the query or the credentials, where secrets travel; an answered exchange and one its
// caller ended are not failures.
TEST_F(UrlLoaderTest, TellsTheFailureObserverOfFailedExchangesWithoutSecrets) {
    TestHttpServer server;
    server.script("/drop", {.drop = true});
    server.script("/busy", {.status = 500, .body = "busy"});
    server.script("/fine", {.body = "ok"});
    server.script("/gone", {.status = 404});
    std::vector<std::string> told;
    UrlLoader::setFailureObserver(
        [&](const std::string& address, const std::string& why) { told.push_back(address + " " + why); });
    const std::string host = "127.0.0.1";
    const std::string origin = "http://user:secret@" + host + ":" + std::to_string(server.port());
    UrlLoader::send({.url = origin + "/drop?access_token=secret"});
    UrlLoader::send({.url = server.url("/busy?oauth_token=secret")});
    UrlLoader::send({.url = server.url("/fine?access_token=secret")});
    UrlLoader::send({.url = server.url("/gone"), .cancelled = [] { return true; }});
    UrlLoader::reportUnreadableReply(server.url("/fine?access_token=secret"));
    UrlLoader::setFailureObserver({});
    UrlLoader::send({.url = server.url("/gone")});
    UrlLoader::reportUnreadableReply(server.url("/fine"));
    EXPECT_EQ(told, (std::vector<std::string>{host + "/drop no whole reply", host + "/busy the server answered 500",
                                              host + "/fine a reply that could not be read"}));
}

TEST_F(UrlLoaderTest, RefusesHeadersThatWouldSmuggleLines) {
    TestHttpServer server;
    for (const auto& header : {std::pair<std::string, std::string>{"X-A", "1\r\nX-Injected: 1"},
                               {"X-A\r\nX-B", "1"}, {"", "1"}, {"X A", "1"}}) {
        UrlRequest request{.url = server.url("/")};
        request.headers.push_back(header);
        EXPECT_EQ(UrlLoader::send(request).status, 0);
    }
    EXPECT_EQ(UrlLoader::send({.url = server.url("/"), .method = "GET /x"}).status, 0);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UrlLoaderTest, TimesOutWhenNothingMoves) {
    TestHttpServer server;
    server.script("/slow", {.body = "late", .stallSeconds = 5});
    const auto response = UrlLoader::send({.url = server.url("/slow"), .timeoutSeconds = 0.3});
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.error, UrlError::timedOut);
    EXPECT_TRUE(response.body.empty());
}

TEST_F(UrlLoaderTest, ADeadlineEndsAnExchangeThatKeepsMoving) {
    TestHttpServer server;
    server.script("/trickle", {.body = std::string(100, 'x'), .trickleSeconds = 0.1});
    const auto response = UrlLoader::send({.url = server.url("/trickle"), .timeoutSeconds = 5, .deadlineSeconds = 0.5});
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.error, UrlError::timedOut);
    EXPECT_TRUE(response.body.empty());
    EXPECT_LT(server.requests().at(0).bodyBytesSent, 100u);
}

// Checks every case at once, each on a thread of its own: slow peers' cases wait side by side.
template <typename Cases, typename Check>
void checkAtOnce(const Cases& cases, Check check) {
    std::vector<std::thread> threads;
    for (const auto& c : cases) {
        threads.emplace_back([&c, &check] {
            SCOPED_TRACE(c.name);
            check(c);
        });
    }
    for (auto& thread : threads) thread.join();
}

// Progress is what the peer takes: a body that waits in the send buffer of a slow link is not stalled while the
// server keeps reading it, and a server that stops reading is given up after the time-out. The cases run at once.
TEST_F(UrlLoaderTest, AnUploadMovesAsTheServerTakesItAndStallsWhenItStopsReading) {
    const std::string body(96u << 10, 'u');
    const struct {
        const char* name;
        ScriptedReply reply;
        bool arrives;
    } cases[] = {
        {"read at 16 KiB/s", {.body = "taken", .readBytesPerSecond = 16 << 10}, true},
        {"reading stops", {.body = "never", .readStopAfter = 16u << 10}, false},
    };
    checkAtOnce(cases, [&body](const auto& c) {
        TestHttpServer server;
        server.setReceiveBuffer(4096);
        server.script("/up", c.reply);
        const auto start = std::chrono::steady_clock::now();
        const auto response = UrlLoader::send(
            {.url = server.url("/up"), .method = "POST", .body = body, .timeoutSeconds = 1, .deadlineSeconds = 60});
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (c.arrives) {
            EXPECT_EQ(response.body, "taken");
            EXPECT_EQ(server.requests().at(0).body, body);
        } else {
            EXPECT_EQ(response.error, UrlError::timedOut);
            EXPECT_TRUE(server.requests().empty());
            EXPECT_LT(took, 20);
        }
    });
}

// Once the server holds the whole request, its answer is waited for until the deadline however long the time-out
// between moves: a late reply is taken, one that never comes is given up at the deadline and not before. Without a
// deadline, or for a fetch that does not wait for its reply, the time-out ends the wait. The cases run at once.
TEST_F(UrlLoaderTest, ALateReplyWithinTheDeadlineIsTakenAndOneThatNeverComesEndsAtIt) {
    const struct {
        const char* name;
        std::string method;
        double stallSeconds;
        double deadlineSeconds;
        bool waitForReply;
        bool answered;
    } cases[] = {
        {"GET answered late", "GET", 3, 20, true, true},
        {"POST answered late", "POST", 3, 20, true, true},
        {"never answered", "POST", 600, 4, true, false},
        {"no deadline", "GET", 600, 0, true, false},
        {"a fetch that does not wait", "GET", 3, 20, false, false},
    };
    checkAtOnce(cases, [](const auto& c) {
        TestHttpServer server;
        server.script("/late", {.body = "late", .stallSeconds = c.stallSeconds});
        const auto start = std::chrono::steady_clock::now();
        const auto response =
            UrlLoader::send({.url = server.url("/late"), .method = c.method, .body = "a=1", .timeoutSeconds = 1,
                             .deadlineSeconds = c.deadlineSeconds, .waitForReply = c.waitForReply});
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (c.answered) {
            EXPECT_EQ(response.body, "late");
        } else {
            EXPECT_EQ(response.error, UrlError::timedOut);
            EXPECT_TRUE(response.delivered);
            if (c.waitForReply) {
                EXPECT_GE(took, c.deadlineSeconds);
            }
        }
    });
}

// A body of declared length, or an upload, that comes too slowly to arrive by the deadline is given up as too slow
// once it has moved for a fifth of the time left and its best rate shows it, long before the deadline, whatever the
// rhythm of its steps and whether TLS groups its bytes; one whose rate will bring it in time is taken, and so is one
// of no declared length. A slow start says nothing of the rest, and neither does a pause after the first bytes: the
// reply is taken when the rest comes within the time-out, and given up at the time-out, neither earlier nor at the
// deadline, when it never does. The cases run at once.
TEST_F(UrlLoaderTest, WhatCannotComeByItsDeadlineIsGivenUpWhateverTheRhythmOfItsPeer) {
    enum class Ends { taken, tooSlow, timedOut };
    struct Case {
        std::string name;
        ScriptedReply reply;
        std::size_t upload = 0;  // bytes of a POST body; 0: a GET
        bool tls = false;
        Ends ends;
    };
    using Rhythm = std::vector<std::pair<std::size_t, double>>;
    const std::string large(2'000'000, 'b'), small(64u << 10, 's');
    // 2 KB/s for 5 s, then the rest at once; 64 KiB at once, then a byte a second.
    Rhythm slowStart(50, {200, 0.1}), burstThenTrickle(101, {1, 1});
    slowStart.emplace_back(1'000'000, 0);
    burstThenTrickle.front() = {64u << 10, 1};
    std::vector<Case> cases;
    for (const double gap : {1.9, 2.1, 3.0, 5.0}) {
        const std::string every = " every " + std::to_string(gap).substr(0, 3) + " s";
        cases.push_back({"16 KiB" + every + " of 2 MB", {.body = large, .rhythm = {{16u << 10, gap}}}, 0, false,
                         Ends::tooSlow});
        cases.push_back({"16 KiB" + every + " of 64 KiB", {.body = small, .rhythm = {{16u << 10, gap}}}, 0, false,
                         Ends::taken});
        cases.push_back({"an upload of 1 MiB read 8 KiB" + every,
                         {.body = "taken", .readRhythm = {{8u << 10, gap}}}, 1u << 20, false, Ends::tooSlow});
        cases.push_back({"an upload of 64 KiB read 16 KiB" + every,
                         {.body = "taken", .readRhythm = {{16u << 10, gap}}}, 64u << 10, false, Ends::taken});
    }
    const std::string paused = std::string(1024, 'p') + std::string(99u << 10, 'r');
    cases.insert(cases.end(), {
        {"a byte a second of 1000", {.body = std::string(1000, 'd'), .trickleSeconds = 1}, 0, false, Ends::tooSlow},
        {"ten bytes a second of 80", {.body = std::string(80, 'd'), .trickleSeconds = 0.1}, 0, false, Ends::taken},
        {"2 KB/s for 5 s, then the rest of 1 MB",
         {.body = std::string(1'000'000, 'r'), .rhythm = slowStart}, 0, false,
         Ends::taken},
        {"64 KiB at once, then a byte a second, of 1 MiB",
         {.body = std::string(1u << 20, 't'), .rhythm = burstThenTrickle}, 0, false,
         Ends::tooSlow},
        {"1 KiB, a 5 s pause, 99 KiB more", {.body = paused, .pauseSeconds = 5, .pauseAfterBytes = 1024}, 0, false,
         Ends::taken},
        {"1 KiB, then nothing", {.body = paused, .pauseSeconds = 600, .pauseAfterBytes = 1024}, 0, false,
         Ends::timedOut},
        {"a TLS upload of 1 MiB read at 4 KiB/s", {.body = "taken", .readBytesPerSecond = 4096}, 1u << 20, true,
         Ends::tooSlow},
        {"a TLS upload of 1 MiB read at 128 KiB/s", {.body = "taken", .readBytesPerSecond = 128 << 10}, 1u << 20, true,
         Ends::taken},
    });
    const auto certificates = ns::test::makeTestCertificates(ns::homeFolder() + "/rhythms", "IP:127.0.0.1");
    const ns::test::ConfigurationChange trusting([&](ns::Configuration& c) { c.caFile = certificates.caFile; });
    checkAtOnce(cases, [&](const Case& c) {
        auto server = c.tls ? std::make_unique<TestHttpServer>(certificates.certFile, certificates.keyFile)
                            : std::make_unique<TestHttpServer>();
        server->setReceiveBuffer(4096);
        server->script("/paced", c.reply);
        const auto response =
            UrlLoader::send({.url = server->url("/paced"), .method = c.upload ? "POST" : "GET",
                             .body = std::string(c.upload, 'u'), .timeoutSeconds = 15, .deadlineSeconds = 40});
        switch (c.ends) {
            case Ends::taken:
                EXPECT_EQ(response.status, 200);
                EXPECT_EQ(response.body, c.upload ? "taken" : c.reply.body);
                break;
            case Ends::tooSlow:
                EXPECT_EQ(response.error, UrlError::tooSlow);
                break;
            case Ends::timedOut:
                EXPECT_EQ(response.error, UrlError::timedOut);
                break;
        }
    });
}

// The caller is told how far the exchange has moved as it goes, also while it pauses: what it is told never goes
// back, and stands still while nothing comes.
TEST_F(UrlLoaderTest, TellsHowFarAnExchangeHasMovedAsItGoes) {
    TestHttpServer server;
    const std::string body = std::string(16, 'h') + std::string(64u << 10, 'r');
    server.script("/pause", {.body = body, .pauseSeconds = 1, .pauseAfterBytes = 16});
    std::vector<std::int64_t> told;
    const auto response = UrlLoader::send(
        {.url = server.url("/pause"), .progressed = [&told](std::int64_t moved) { told.push_back(moved); }});
    EXPECT_EQ(response.body, body);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    const auto pausedAt = std::adjacent_find(told.begin(), told.end());
    ASSERT_NE(pausedAt, told.end()) << "told the same twice during the pause";
    EXPECT_GT(*pausedAt, 16);
    EXPECT_LT(*pausedAt, static_cast<std::int64_t>(body.size()));
}

// A cancelled exchange ends, whether its reply trickles in or has not begun, and a trickling reply's connection is
// seen closed; one cancelled before it starts is never sent.
TEST_F(UrlLoaderTest, ACancelledExchangeEndsThere) {
    const struct {
        const char* name;
        ScriptedReply reply;
        bool sent;
    } cases[] = {
        {"trickling", {.body = std::string(1000, 'x'), .trickleSeconds = 0.2}, true},
        {"not begun", {.body = "late", .stallSeconds = 600}, true},
        {"cancelled before it starts", {.body = "never"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        server.script("/slow", c.reply);
        std::atomic<bool> cancel{!c.sent};
        // Cancels once the server has the request (and, for a trickling reply, has sent some of it).
        std::thread canceller([&] {
            while (c.sent) {
                const auto requests = server.requests();
                if (!requests.empty() && (requests[0].bodyBytesSent > 0 || c.reply.stallSeconds > 0)) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            cancel = true;
        });
        const auto response = UrlLoader::send({.url = server.url("/slow"), .cancelled = [&] { return cancel.load(); }});
        canceller.join();
        EXPECT_EQ(response.status, 0);
        EXPECT_EQ(response.error, UrlError::failed);
        EXPECT_TRUE(response.body.empty());
        if (!c.sent) {
            EXPECT_TRUE(server.requests().empty());
        } else if (c.reply.trickleSeconds > 0) {
            EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return server.requests().at(0).connectionClosed; }, 30));
            EXPECT_LT(server.requests().at(0).bodyBytesSent, 1000u);
        }
    }
}

// The reading stops at the cap: the server gets to write little more than the cap (what the connection's
// buffers hold), never the whole body.
TEST_F(UrlLoaderTest, ABodyOverTheCapFailsWithoutBeingReadWhole) {
    constexpr std::size_t kCap = 1u << 20;
    const std::string piece(64u << 10, 'p');
    struct Case {
        const char* name;
        ScriptedReply reply;
        bool fits;
    };
    const Case cases[] = {
        {"declared length over the cap", {.body = piece, .copies = 1024}, false},
        {"no declared length, endless", {.body = piece, .copies = 1024, .unsized = true}, false},
        {"declared length at the cap", {.body = piece, .copies = 16}, true},
        {"no declared length, at the cap", {.body = piece, .copies = 16, .unsized = true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        server.script("/big", c.reply);
        const auto response = UrlLoader::send({.url = server.url("/big"), .maxBodyBytes = kCap});
        const std::size_t sent = server.requests().at(0).bodyBytesSent;
        if (c.fits) {
            EXPECT_EQ(response.status, 200);
            EXPECT_EQ(response.body.size(), kCap);
        } else {
            EXPECT_EQ(response.status, 0);
            EXPECT_EQ(response.error, UrlError::failed);
            EXPECT_TRUE(response.body.empty());
            EXPECT_LT(sent, 16 * kCap) << "of " << 1024 * piece.size();
        }
    }
}

// Asked to, the loader keeps a body up to the cap and reads no further, whether the length is declared or not.
TEST_F(UrlLoaderTest, ABodyCutAtTheCapKeepsItsStartAndIsReadNoFurther) {
    constexpr std::size_t kCap = 1u << 20;
    const std::string piece(64u << 10, 'p');
    for (const bool unsized : {false, true}) {
        SCOPED_TRACE(unsized ? "no declared length" : "declared length");
        TestHttpServer server;
        server.script("/big", {.body = piece, .copies = 1024, .unsized = unsized});
        const auto response = UrlLoader::send({.url = server.url("/big"), .maxBodyBytes = kCap, .cutBodyAtCap = true});
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, std::string(kCap, 'p'));
        EXPECT_LT(server.requests().at(0).bodyBytesSent, 16 * kCap) << "of " << 1024 * piece.size();
    }
}

// Compressed replies are asked for only when told, and decoded as a browser does even when not asked for.
TEST_F(UrlLoaderTest, AsksForCompressedRepliesOnlyWhenToldAndDecodesThemAlways) {
    TestHttpServer server;
    server.script("/z", {.body = "compressed text", .gzip = true, .repeat = true});
    const auto asked = UrlLoader::send({.url = server.url("/z"), .acceptCompressed = true});
    EXPECT_EQ(asked.body, "compressed text");
    const auto unasked = UrlLoader::send({.url = server.url("/z")});
    EXPECT_EQ(unasked.body, "compressed text");
    const auto sent = server.requests();
    EXPECT_TRUE(sent.at(0).header("Accept-Encoding")->find("gzip") != std::string::npos);
    EXPECT_FALSE(sent.at(1).header("Accept-Encoding"));
}

TEST_F(UrlLoaderTest, ReusesAKeptAliveConnection) {
    TestHttpServer server;
    UrlLoader::send({.url = server.url("/1")});
    UrlLoader::send({.url = server.url("/2")});
    const auto sent = server.requests();
    EXPECT_EQ(sent.at(0).connection, sent.at(1).connection);
}

// Six threads at once share the cookies; no connection serves two at once, and each keeps reusing its own
// connections instead of opening one per exchange.
TEST_F(UrlLoaderTest, ManyThreadsShareCookiesAndReuseConnectionsSafely) {
    TestHttpServer server;
    server.script("*", {.headers = {{"Set-Cookie", "seen=1"}}, .body = "ok", .repeat = true});
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 8; ++i) answered += UrlLoader::send({.url = server.url("/p")}).body == "ok";
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered, 48);
    EXPECT_EQ(ns::CookieStore::shared().cookies().size(), 1u);
    std::set<decltype(ns::test::RecordedRequest::connection)> connections;
    for (const auto& request : server.requests()) connections.insert(request.connection);
    EXPECT_LE(connections.size(), 6u);
}

TEST(UrlLoaderTls, VerifiesCertificateAndHostAgainstTheConfiguredCa) {
    const std::string home = ns::homeFolder();
    const auto trusted = ns::test::makeTestCertificates(home + "/trusted", "IP:127.0.0.1");
    const auto stranger = ns::test::makeTestCertificates(home + "/stranger", "IP:127.0.0.1");
    const ns::test::ConfigurationChange trusting([&](ns::Configuration& c) { c.caFile = trusted.caFile; });

    TestHttpServer good(trusted.certFile, trusted.keyFile);
    TestHttpServer bad(stranger.certFile, stranger.keyFile);
    EXPECT_EQ(UrlLoader::send({.url = good.url("/")}).body, "ok");
    EXPECT_EQ(UrlLoader::send({.url = bad.url("/")}).status, 0);
    EXPECT_EQ(UrlLoader::send({.url = good.url("/", "localhost")}).status, 0);  // name not in the certificate
    EXPECT_EQ(good.requests().size(), 1u);
    EXPECT_TRUE(bad.requests().empty());
}

}  // namespace
