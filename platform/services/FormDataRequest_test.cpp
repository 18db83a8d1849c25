/*
 * Sends requests to a TestHttpServer and checks both sides: what the server recorded and what the
 * request reports of its reply. Replies scripted by path make the server stop reading, drop, stall
 * or trickle, and the recorded requests and retryCount() then show how often something was sent.
 * The time-out cases wait in real time, so they shorten timeOutSeconds or the configured deadline.
 * The last test has to run the main loop itself, because delegates are told from there.
 */
#include "services/FormDataRequest.h"

#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/ConfigurationChange.h"
#include "foundation/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

namespace {

using kit::FormDataRequest;
using kit::RequestError;
using ns::test::ScriptedReply;
using ns::test::TestHttpServer;

// The key "from" stands both in the address and in the form; the two must arrive side by side,
// neither merged nor dropped.
TEST(FormDataRequest, FieldsGoOutAsAUrlEncodedPostInTheirOrder) {
    TestHttpServer server;
    auto request = FormDataRequest::requestWithURL(server.url("/api/index.php?action=login&from=iphone"));
    request->addPostValue("username", "a b&c=d");
    request->addPostValue("nick", "你好");
    request->addPostValue("from", "iphone");
    request->addRequestHeader("X-Extra", "1");
    request->startSynchronous();
    EXPECT_EQ(request->error(), RequestError::none);
    EXPECT_EQ(request->responseStatusCode(), 200);

    const auto sent = server.requests().at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/api/index.php?action=login&from=iphone");
    // A space becomes %20, not a plus sign, and Chinese text is escaped byte by byte in UTF-8: the
    // first character is E4 BD A0.
    EXPECT_EQ(sent.body, "username=a%20b%26c%3Dd&nick=%E4%BD%A0%E5%A5%BD&from=iphone");
    EXPECT_EQ(sent.form, (ns::HeaderList{{"username", "a b&c=d"}, {"nick", "你好"}, {"from", "iphone"}}));
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(sent.header("X-Extra"), "1");
    EXPECT_TRUE(sent.header("Accept-Encoding"));
}

TEST(FormDataRequest, MethodFollowsTheContentUnlessSet) {
    struct Case {
        std::string method;  // "" leaves the choice to the request
        bool withField;
        std::string expectedMethod, expectedBody;
    };
    TestHttpServer server;
    const std::vector<Case> cases{{"", false, "GET", ""},
                                  {"POST", false, "POST", ""},
                                  {"", true, "POST", "k=v"},
                                  {"PUT", true, "PUT", "k=v"}};
    for (const Case& c : cases) {
        auto request = FormDataRequest::requestWithURL(server.url("/m"));
        if (!c.method.empty()) request->setRequestMethod(c.method);
        if (c.withField) request->addPostValue("k", "v");
        request->startSynchronous();
    }
    const auto sent = server.requests();
    // The loop below indexes the recorded requests by case, so a missing one has to end the test
    // here. The requests were sent one after another, hence entry i belongs to case i.
    ASSERT_EQ(sent.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(sent[i].method, cases[i].expectedMethod) << i;
        EXPECT_EQ(sent[i].body, cases[i].expectedBody) << i;
    }
    EXPECT_EQ(sent[1].header("Content-Length"), "0");  // an empty form is still a POST
}

TEST(FormDataRequest, FilesMakeAMultipartBodyOfFieldsThenFiles) {
    TestHttpServer server;
    // The bytes hold a line break with two dashes, like the start of a delimiter, and a zero byte,
    // none of which may cut the part short. The length 16 is the 15 bytes written here and the
    // literal's own closing zero.
    const std::string picture("\xff\xd8\r\n--\0binary\r\n", 16);
    const std::string path = ns::homeFolder() + "/note.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // addFile reads it.
    std::ofstream(path) << "from a file";
    auto request = FormDataRequest::requestWithURL(server.url("/T/index.php?mod=send&action=upload"));
    request->addPostValue("from", "iphone");
    // Quotes in a field name would end the quoted name in the part's header, so they are expected
    // as %22; the line break in the value stays as it is.
    request->addPostValue("say \"hi\"", "你好\r\nline");
    request->addData("picture", picture, "upload.jpg", "multipart/form-data");
    ASSERT_TRUE(request->addFile("note", path, "note.txt", "text/plain"));
    EXPECT_FALSE(request->addFile("gone", path + ".missing", "x", "text/plain"));
    request->startSynchronous();
    ASSERT_EQ(request->responseStatusCode(), 200);
    // A second form, sent only so that its boundary can be compared with the first one's.
    auto again = FormDataRequest::requestWithURL(server.url("/again"));
    again->addData("f", "x", "x.bin", "application/octet-stream");
    again->startSynchronous();

    const auto sent = server.requests();
    const auto& parts = sent.at(0).parts;
    // Two fields, the picture and the note; the file that could not be read left no part behind.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].name, "from");
    EXPECT_EQ(parts[0].body, "iphone");
    EXPECT_FALSE(parts[0].fileName);
    EXPECT_EQ(parts[1].name, "say %22hi%22");
    EXPECT_EQ(parts[1].body, "你好\r\nline");
    EXPECT_EQ(parts[2].name, "picture");
    EXPECT_EQ(parts[2].fileName, "upload.jpg");
    EXPECT_EQ(parts[2].contentType, "multipart/form-data");
    EXPECT_EQ(parts[2].body, picture);
    EXPECT_EQ(parts[3].fileName, "note.txt");
    EXPECT_EQ(parts[3].body, "from a file");

    // The whole header has to match, so nothing may follow the boundary, and its 30 to 40
    // characters need no quoting.
    const std::regex boundaryForm("multipart/form-data; boundary=([-_A-Za-z0-9]{30,40})");
    std::smatch first, second;
    const std::string firstType = *sent.at(0).header("Content-Type"), secondType = *sent.at(1).header("Content-Type");
    ASSERT_TRUE(std::regex_match(firstType, first, boundaryForm));
    ASSERT_TRUE(std::regex_match(secondType, second, boundaryForm));
    EXPECT_NE(first[1], second[1]);
    EXPECT_TRUE(sent.at(0).body.ends_with("--" + first[1].str() + "--\r\n"));
}

// A request the server stops taking times out and is sent once more, and no more; a dropped one fails at once. A
// reply that is late but within the deadline is waited for instead.
TEST(FormDataRequest, SendsOnceMoreAfterATimeOutAndNoMore) {
    TestHttpServer server;
    // The small buffer works together with the body of 1048576 bytes: once the server stops
    // reading after 1024, the sending gets stuck. A short body could fit into the socket buffers
    // whole, and the request would then count as delivered.
    server.setReceiveBuffer(4096);
    const ScriptedReply stopsReading{.readStopAfter = 1024};
    // Replies scripted for one path are used up in turn: the first attempt meets the server that
    // stops reading, the second gets its answer.
    server.script("/once", stopsReading);
    server.script("/once", {.body = "second"});
    server.script("/never", {.repeat = true, .readStopAfter = 1024});
    server.script("/drop", {.drop = true, .repeat = true});
    server.script("/late", {.body = "late", .stallSeconds = 3});
    const std::string body(1u << 20, 'b');

    auto recovers = FormDataRequest::requestWithURL(server.url("/once"));
    recovers->addPostValue("b", body);
    recovers->timeOutSeconds = 1;
    recovers->startSynchronous();
    EXPECT_EQ(recovers->error(), RequestError::none);
    EXPECT_EQ(recovers->responseString(), "second");
    EXPECT_EQ(recovers->retryCount(), 1);

    auto givesUp = FormDataRequest::requestWithURL(server.url("/never"));
    givesUp->addPostValue("b", body);
    givesUp->timeOutSeconds = 1;
    givesUp->startSynchronous();
    // The default of one retry makes two attempts in all, both stuck; without a reply the status
    // stays 0.
    EXPECT_EQ(givesUp->error(), RequestError::timedOut);
    EXPECT_EQ(givesUp->responseStatusCode(), 0);
    EXPECT_EQ(givesUp->retryCount(), 1);

    auto failsAtOnce = FormDataRequest::requestWithURL(server.url("/drop"));
    failsAtOnce->startSynchronous();
    EXPECT_EQ(failsAtOnce->error(), RequestError::connectionFailure);
    EXPECT_EQ(failsAtOnce->retryCount(), 0);

    // The server stays silent for 3 seconds against a time-out of 1, but it already holds the
    // whole request.
    auto waits = FormDataRequest::requestWithURL(server.url("/late"));
    waits->timeOutSeconds = 1;
    waits->startSynchronous();
    EXPECT_EQ(waits->responseString(), "late");
    EXPECT_EQ(waits->retryCount(), 0);

    std::map<std::string, int> attempts;
    for (const auto& r : server.requests()) ++attempts[r.path];
    EXPECT_EQ(attempts["/once"], 1);  // the first never came whole
    EXPECT_EQ(attempts["/late"], 1);
}

// An upload read too slowly to arrive by its deadline is given up as soon as its rate shows it, and not sent again:
// it would be no faster.
TEST(FormDataRequest, AnUploadGivenUpAsTooSlowIsNotSentAgain) {
    const ns::test::ConfigurationChange shortDeadline([](ns::Configuration& c) { c.downloadDeadlineSeconds = 12; });
    TestHttpServer server;
    server.setReceiveBuffer(4096);
    // At 512 bytes a second the 98304 bytes of the value would need 192 seconds, far more than the
    // configured 12.
    server.script("*", {.body = "taken", .repeat = true, .readBytesPerSecond = 512});
    auto request = FormDataRequest::requestWithURL(server.url("/slow"));
    request->addPostValue("b", std::string(96u << 10, 'b'));
    request->timeOutSeconds = 10;
    request->startSynchronous();
    // Callers see the same error as for a plain time-out; the retry count of 0 is what shows that
    // it ended differently.
    EXPECT_EQ(request->error(), RequestError::timedOut);
    EXPECT_EQ(request->retryCount(), 0);
    EXPECT_TRUE(server.requests().empty()) << "never taken whole";
}

// A reply that stops coming once begun times out; a GET is asked for again, but a POST the server began to answer is
// not posted twice.
TEST(FormDataRequest, APostTheServerBeganToAnswerIsNotSentAgain) {
    TestHttpServer server;
    for (const bool post : {false, true}) {
        SCOPED_TRACE(post ? "POST" : "GET");
        // Without this the requests of the GET round would be counted again in the POST round. The
        // script is set anew afterwards for each round.
        server.reset();
        // Two bytes trickled with a setting of 4 seconds leave a silence longer than the time-out
        // of 1 after the reply has begun.
        server.script("*", {.body = "xx", .repeat = true, .trickleSeconds = 4});
        auto request = FormDataRequest::requestWithURL(server.url("/begun"));
        if (post) request->addPostValue("status", "once");
        request->timeOutSeconds = 1;
        request->startSynchronous();
        EXPECT_EQ(request->error(), RequestError::timedOut);
        // The GET is sent once and repeated once, the default; the POST counts as delivered and
        // stays at one.
        EXPECT_EQ(server.requests().size(), post ? 1u : 2u);
    }
}

TEST(FormDataRequest, ReplyTextFollowsTheCharsetItNames) {
    struct Case {
        std::string contentType, body;
        std::optional<std::string> text;
        bool gzip = false;
    };
    TestHttpServer server;
    // In order: valid UTF-8; a quoted name in capitals with a character cut after two of its three
    // bytes; no name, so E9 is read as ISO-8859-1; GBK with two bytes for each character; a name
    // no converter has; and a compressed reply, which must be unpacked before it is decoded.
    const std::vector<Case> cases{
        {"application/json; charset=utf-8", "{\"msg\":\"你好\"}", "{\"msg\":\"你好\"}"},
        {"text/plain; charset=\"UTF-8\"", "\xe4\xbd", std::nullopt},
        {"text/plain", "caf\xe9", "café"},
        {"text/html; charset=GBK", "\xc4\xe3\xba\xc3", "你好"},
        {"text/plain; charset=no-such-set", "x", std::nullopt},
        {"text/plain; charset=utf-8", "squeezed", "squeezed", true},
    };
    for (const Case& c : cases) {
        server.script("/t", {.headers = {{"Content-Type", c.contentType}}, .body = c.body, .gzip = c.gzip});
        auto request = FormDataRequest::requestWithURL(server.url("/t"));
        request->startSynchronous();
        EXPECT_EQ(request->responseString(), c.text) << c.contentType;
    }
}

// Writes each call down as one string with its outcome, adding " main" only on the main thread, so
// a single comparison checks both result and thread. The list needs no lock as long as the calls
// come from that thread.
struct RecordingDelegate : kit::FormDataRequestDelegate {
    std::vector<std::string> calls;
    void requestFinished(FormDataRequest& r) override {
        calls.push_back("finished " + std::to_string(r.responseStatusCode()) + (ns::isMainThread() ? " main" : ""));
    }
    void requestFailed(FormDataRequest& r) override {
        calls.push_back(std::string("failed") + (r.error() == RequestError::connectionFailure ? " connection" : "") +
                        (ns::isMainThread() ? " main" : ""));
    }
};

TEST(FormDataRequest, AsynchronousRequestsTellTheirDelegateOnTheMainThread) {
    ns::RunLoop::main();  // this thread is the main thread
    TestHttpServer server;
    server.script("/error", {.status = 500, .body = "<html>error</html>"});
    server.script("/drop", {.drop = true, .repeat = true});
    auto delegate = std::make_shared<RecordingDelegate>();
    for (const std::string path : {"/error", "/drop"}) {
        auto request = FormDataRequest::requestWithURL(server.url(path));
        request->setDelegate(delegate);
        // The local pointer ends with this round of the loop; from here the request is held only
        // by its own work.
        request->startAsynchronous();
    }
    // A delegate that goes away before the reply is not told; the request lets go of itself once done.
    auto gone = std::make_shared<RecordingDelegate>();
    auto orphan = FormDataRequest::requestWithURL(server.url("/orphan"));
    std::weak_ptr<FormDataRequest> orphanAlive = orphan;
    orphan->setDelegate(gone);
    orphan->startAsynchronous();
    // Delegates are told from the main loop, which does not run before runUntil below, so this one
    // is surely gone before its reply could be passed on.
    gone.reset();
    // With the test's own pointer dropped, orphanAlive expires only when the request has let go of
    // itself.
    orphan.reset();

    // Waits for both recorded calls and for the orphan's end, at most 10 seconds.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return delegate->calls.size() == 2 && orphanAlive.expired(); }, 10));
    // The two requests may end in either order; sorting puts "failed" before "finished" and makes
    // the comparison steady.
    std::sort(delegate->calls.begin(), delegate->calls.end());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"failed connection main", "finished 500 main"}));
}

}  // namespace
