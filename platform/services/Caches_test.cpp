#include "services/DataCache.h"
#include "services/DiskCache.h"
#include "services/DownloadLimits.h"
#include "services/ImageLoader.h"

#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/UrlLoader.h"
#include "foundation/testing/ConfigurationChange.h"
#include "foundation/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using ns::test::ScriptedReply;

TEST(DiskCache, EntriesExpireAndAreSweptAndFilesAreNamedByHash) {
    ns::Clock::set(1'700'000'000);
    kit::DiskCache cache("TestCache", 60);
    ASSERT_TRUE(cache.setData("http://h/../../etc/passwd?x", "bytes"));
    ASSERT_TRUE(cache.setData("long-lived", "kept", 3600));
    EXPECT_EQ(cache.dataForKey("http://h/../../etc/passwd?x").value_or(""), "bytes");
    EXPECT_EQ(ns::lastPathComponent(cache.pathForKey("http://h/../../etc/passwd?x")).size(), 32u);

    ns::Clock::advance(61);
    EXPECT_FALSE(cache.dataForKey("http://h/../../etc/passwd?x"));
    cache.sweepExpired();
    EXPECT_EQ(ns::folderContents(cache.folder()).size(), 1u);
    EXPECT_EQ(cache.dataForKey("long-lived").value_or(""), "kept");
    cache.clear();
    EXPECT_TRUE(ns::folderContents(cache.folder()).empty());
}

TEST(DiskCache, AWriteBeyondTheCapLetsTheLeastRecentlyUsedGoUntilAQuarterIsFree) {
    ns::Clock::set(1'700'000'000);
    kit::DiskCache cache("CappedCache", 3600, 100);
    const std::string bytes(30, 'x');
    for (const char* key : {"a", "b", "c"}) {
        ASSERT_TRUE(cache.setData(key, bytes));
        ns::Clock::advance(1);
    }
    ASSERT_TRUE(cache.dataForKey("a"));  // now the most recently used
    ns::Clock::advance(1);
    ASSERT_TRUE(cache.setData("d", bytes));
    for (const auto& [key, kept] : std::vector<std::pair<std::string, bool>>{{"a", true}, {"b", false}, {"c", false}, {"d", true}})
        EXPECT_EQ(cache.hasKey(key), kept) << key;
    EXPECT_EQ(cache.totalBytes(), 60u);
    EXPECT_FALSE(cache.setData("huge", std::string(101, 'x')));
    EXPECT_FALSE(cache.hasKey("huge"));
    EXPECT_EQ(kit::DiskCache("CappedCache", 3600, 100).totalBytes(), 60u) << "counted from the folder";
}

struct Sink : kit::DataCacheDelegate {
    std::vector<std::pair<std::string, bool>> finished;
    std::shared_ptr<const std::string> last;
    int failed = 0;
    void dataDownloadDidFinish(const std::string&, const std::shared_ptr<const std::string>& data,
                               bool fromCache) override {
        finished.emplace_back(*data, fromCache);
        last = data;
    }
    void dataDownloadDidFail(const std::string&) override { ++failed; }
};

bool allFinished(const std::vector<std::shared_ptr<Sink>>& sinks) {
    return std::all_of(sinks.begin(), sinks.end(), [](const auto& s) { return !s->finished.empty(); });
}

bool noneEnded(const std::vector<std::shared_ptr<Sink>>& sinks) {
    return std::none_of(sinks.begin(), sinks.end(), [](const auto& s) { return !s->finished.empty() || s->failed; });
}

// Endlessly, without a length: a byte a second; 200 bytes every fifth of a second; or 200 bytes every tenth of a
// second for two seconds, then nothing for 0.6 s, over and over.
ScriptedReply dripping(std::vector<std::pair<std::size_t, double>> rhythm) {
    return {.body = std::string(200, 'd'), .repeat = true, .copies = 100'000, .unsized = true,
            .rhythm = std::move(rhythm)};
}

ScriptedReply flapping() {
    std::vector<std::pair<std::size_t, double>> rhythm(19, {200, 0.1});
    rhythm.emplace_back(200, 0.6);
    return dripping(std::move(rhythm));
}

const std::string kPicture(20'000, 'P');

TEST(DataCache, AnswersFromMemoryAtOnceAndFromDiskLaterWithoutASecondRequest) {
    ns::test::TestHttpServer server;
    server.script("/pic", {200, {}, "PICTURE"});
    auto& cache = kit::DataCache::shared();
    auto sink = std::make_shared<Sink>();
    const std::string url = server.url("/pic");

    cache.requestURL(url, sink);
    EXPECT_TRUE(sink->finished.empty()) << "the first answer comes from the network, later";
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !sink->finished.empty(); }, 20));
    EXPECT_EQ(sink->finished[0], (std::pair<std::string, bool>{"PICTURE", false}));
    EXPECT_EQ(cache.disk().dataForKey(url).value_or(""), "PICTURE") << "written to disk before the answer";

    cache.requestURL(url, sink);
    ASSERT_EQ(sink->finished.size(), 2u) << "bytes in memory answer at once, inside the call";
    EXPECT_TRUE(sink->finished[1].second);
    cache.clearMemory();
    cache.requestURL(url, sink);
    EXPECT_EQ(sink->finished.size(), 2u) << "the disk is read on a worker, never inside the call";
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return sink->finished.size() == 3; }, 20));
    EXPECT_EQ(sink->finished[2], (std::pair<std::string, bool>{"PICTURE", true}));
    EXPECT_EQ(server.requests().size(), 1u);

    cache.requestURL("file:///etc/passwd", sink);
    EXPECT_EQ(sink->failed, 1);
}

// Bytes that turned out unusable are forgotten in memory and on disk, so the next request fetches them again.
TEST(DataCache, ForgottenBytesAreFetchedAgain) {
    ns::test::TestHttpServer server;
    server.script("/pic", {200, {}, "NOT A PICTURE"});
    auto& cache = kit::DataCache::shared();
    auto sink = std::make_shared<Sink>();
    const std::string url = server.url("/pic");
    cache.requestURL(url, sink);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return sink->finished.size() == 1; }, 20));

    cache.removeURL(url);
    EXPECT_FALSE(cache.disk().hasKey(url));
    cache.requestURL(url, sink);
    EXPECT_EQ(sink->finished.size(), 1u) << "nothing in memory answers inside the call";
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return sink->finished.size() == 2; }, 20));
    EXPECT_FALSE(sink->finished[1].second);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(DataCache, KeepsBytesInMemoryWithinItsBudgetLeastRecentlyUsedFirst) {
    ns::test::ConfigurationChange small([](ns::Configuration& c) { c.budgets.fetchedBytes = 13; });
    ns::test::TestHttpServer server;
    for (const char* path : {"/a", "/b", "/c"}) server.script(path, {200, {}, "SIX..."});
    auto& cache = kit::DataCache::shared();
    auto sink = std::make_shared<Sink>();
    // Answered inside the call means kept in memory.
    const auto ask = [&](const char* path) {
        const std::size_t before = sink->finished.size();
        cache.requestURL(server.url(path), sink);
        const bool atOnce = sink->finished.size() > before;
        EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return sink->finished.size() > before; }, 20)) << path;
        return atOnce;
    };
    EXPECT_FALSE(ask("/a"));
    EXPECT_FALSE(ask("/b"));
    EXPECT_TRUE(ask("/a"));
    EXPECT_FALSE(ask("/c"));  // two fit: "/b", the least recently used, goes
    EXPECT_TRUE(ask("/a"));
    EXPECT_FALSE(ask("/b"));
}

TEST(DataCache, ARequestThatSkipsTheCacheFetchesAgainAndOneFetchAnswersEveryoneWaiting) {
    ns::test::TestHttpServer server;
    server.script("/pic", {200, {}, "OLD"});
    server.script("/pic", {200, {}, "NEW"});
    auto& cache = kit::DataCache::shared();
    const std::string url = server.url("/pic");
    auto first = std::make_shared<Sink>();
    cache.requestURL(url, first);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !first->finished.empty(); }, 20));

    auto fresh = std::make_shared<Sink>(), waiting = std::make_shared<Sink>();
    cache.requestURL(url, fresh, {.useCache = false});
    cache.requestURL(url, waiting, {.useCache = false});
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !waiting->finished.empty(); }, 20));
    EXPECT_EQ(fresh->finished, (std::vector<std::pair<std::string, bool>>{{"NEW", false}}));
    EXPECT_EQ(waiting->finished, fresh->finished);
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(cache.disk().dataForKey(url).value_or(""), "NEW");
}

TEST(DataCache, ACancelledDelegateHearsNothing) {
    ns::test::TestHttpServer server;
    server.script("/slow", {200, {}, "late", 0.3});
    auto sink = std::make_shared<Sink>(), witness = std::make_shared<Sink>();
    kit::DataCache::shared().requestURL(server.url("/slow"), sink);
    kit::DataCache::shared().requestURL(server.url("/slow"), witness);
    kit::DataCache::shared().cancelForDelegate(sink.get());
    // The one fetch answers everyone still waiting for the address.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !witness->finished.empty(); }, 20));
    EXPECT_TRUE(sink->finished.empty());
}

TEST(DataCache, OneSlowAddressHoldsBackNoneOfTheOthers) {
    ns::test::TestHttpServer server;
    server.script("/slow", {.body = std::string(30, 's'), .trickleSeconds = 1});
    auto& cache = kit::DataCache::shared();
    auto slow = std::make_shared<Sink>();
    cache.requestURL(server.url("/slow"), slow);
    std::vector<std::shared_ptr<Sink>> others;
    for (int i = 0; i < 2 * static_cast<int>(kit::DataCache::kFetchesAtOnce); ++i) {
        others.push_back(std::make_shared<Sink>());
        cache.requestURL(server.url("/other" + std::to_string(i)), others.back());
    }
    ASSERT_TRUE(ns::RunLoop::main().runUntil(
        [&] { return std::all_of(others.begin(), others.end(), [](const auto& o) { return !o->finished.empty(); }); },
        20));
    EXPECT_TRUE(slow->finished.empty());
    EXPECT_EQ(slow->failed, 0);
}

// A host that stalls, reached on two ports, and another host that sends everything to it by redirect.
struct StallingHosts {
    ns::test::TestHttpServer stalled, stalledToo, sending;
    StallingHosts() {
        for (auto* server : {&stalled, &stalledToo}) server->script("*", {.body = "late", .stallSeconds = 60, .repeat = true});
        sending.script("*", {.status = 302, .headers = {{"Location", stalled.url("/sent")}}, .repeat = true});
    }
    std::size_t requestsStalled() { return stalled.requests().size() + stalledToo.requests().size(); }
};

struct StallingCase {
    const char* name;
    std::string (*address)(const StallingHosts&, std::size_t i);  // the i-th address that stalls
};

void PrintTo(const StallingCase& c, std::ostream* out) { *out << c.name; }

struct AHostThatStalls : ::testing::TestWithParam<StallingCase> {};

// Addresses that stall take only their host's share of the fetches, and none of another host's; as they move nothing,
// their host tries one more beside them every moment, so that all of them are asked.
TEST_P(AHostThatStalls, HoldsBackNoOtherHost) {
    StallingHosts hosts;
    ns::test::TestHttpServer fast;
    fast.script("*", {.body = "PICTURE", .repeat = true});
    auto& cache = kit::DataCache::shared();
    const auto ask = [&cache](const std::function<std::string(std::size_t)>& address) {
        std::vector<std::shared_ptr<Sink>> sinks;
        for (std::size_t i = 0; i < 2 * kit::DataCache::kFetchesAtOnce; ++i) {
            sinks.push_back(std::make_shared<Sink>());
            cache.requestURL(address(i), sinks.back());
        }
        return sinks;
    };
    const auto waiting = ask([&](std::size_t i) { return GetParam().address(hosts, i); });
    const auto answered = ask([&](std::size_t i) { return fast.url("/fast" + std::to_string(i), "localhost"); });
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return allFinished(answered); }, 20));
    EXPECT_TRUE(noneEnded(waiting));
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return hosts.requestsStalled() == waiting.size(); }, 60));
}

// 100 pictures of one host, every other one stalled (its server silent, dripping a byte a second, dripping faster or
// moving and pausing by turns, all without a length): a fetch that moves far slower than its host's others gives its
// turn to the next of its host within moments, so the healthy pictures come while the stalled ones wait on, those that
// drip or flap until their deadline, far off; a silent one ends only at its time-out, and brings nothing.
TEST(DataCache, StalledPicturesHoldBackNoneOfTheirHostsHealthyOnes) {
    ns::test::TestHttpServer server;
    server.script("/healthy", {.body = kPicture, .repeat = true});
    server.script("/silent", {.body = "late", .stallSeconds = 600, .repeat = true});
    server.script("/dripping", dripping({{1, 1}}));
    server.script("/drippingFaster", dripping({{200, 0.2}}));
    server.script("/flapping", flapping());
    const char* stalledPaths[] = {"/silent", "/dripping", "/drippingFaster", "/flapping"};
    auto& cache = kit::DataCache::shared();
    std::vector<std::shared_ptr<Sink>> healthy, silent, moving;
    for (int i = 0; i < 100; ++i) {
        const std::string path = i % 2 == 0 ? "/healthy" : stalledPaths[i / 2 % 4];
        auto& sinks = i % 2 == 0 ? healthy : path == "/silent" ? silent : moving;
        sinks.push_back(std::make_shared<Sink>());
        cache.requestURL(server.url(path + ("?n=" + std::to_string(i))), sinks.back());
    }
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return allFinished(healthy); }, 60));
    EXPECT_TRUE(noneEnded(moving));
    EXPECT_TRUE(std::none_of(silent.begin(), silent.end(), [](const auto& s) { return !s->finished.empty(); }));
}

// However many pictures of one host stall, silent or dripping, another host's pictures come as if they were not
// there: the stalled host holds its own turns only.
TEST(DataCache, SeventyStalledPicturesOfOneHostHoldBackNoneOfAnothersHealthyOnes) {
    const struct {
        const char* name;
        ScriptedReply reply;
    } stalls[] = {
        {"silent", {.body = "late", .stallSeconds = 600, .repeat = true}},
        {"a byte a second", dripping({{1, 1}})},
    };
    for (const auto& stall : stalls) {
        SCOPED_TRACE(stall.name);
        ns::test::TestHttpServer stalledHost, healthyHost;
        stalledHost.script("*", stall.reply);
        healthyHost.script("*", {.body = kPicture, .repeat = true});
        auto& cache = kit::DataCache::shared();
        std::vector<std::shared_ptr<Sink>> healthy, stalled;
        for (int i = 0; i < 70; ++i) {
            stalled.push_back(std::make_shared<Sink>());
            cache.requestURL(stalledHost.url("/stalled" + std::to_string(i)), stalled.back());
        }
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return stalledHost.requests().size() >= 4; }, 60));
        for (int i = 0; i < 20; ++i) {
            healthy.push_back(std::make_shared<Sink>());
            cache.requestURL(healthyHost.url("/healthy" + std::to_string(i), "localhost"), healthy.back());
        }
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return allFinished(healthy); }, 60));
        // A dripping one ends only at its deadline, far off; a silent one at its time-out, bringing nothing.
        EXPECT_TRUE(std::none_of(stalled.begin(), stalled.end(), [](const auto& s) { return !s->finished.empty(); }));
        if (stall.reply.stallSeconds == 0) {
            EXPECT_TRUE(noneEnded(stalled));
        }
        for (const auto& sink : stalled) cache.cancelForDelegate(sink.get());
    }
}

// Pictures of one host that share a slow link move slowly together: none of them is stalled, and starting more of
// them would only share the link further, so they keep to their host's turns and each arrives within the deadline,
// where all of them at once would take 7.5 s each.
TEST(DataCache, PicturesOfOneHostSharingASlowLinkAllArrive) {
    const ns::test::ConfigurationChange deadline([](ns::Configuration& c) { c.downloadDeadlineSeconds = 6; });
    ns::test::TestHttpServer server;
    server.setLinkRate(8000);
    server.script("*", {.body = std::string(2000, 'p'), .repeat = true});
    auto& cache = kit::DataCache::shared();
    std::vector<std::shared_ptr<Sink>> pictures;
    for (int i = 0; i < 30; ++i) {
        pictures.push_back(std::make_shared<Sink>());
        cache.requestURL(server.url("/shared" + std::to_string(i)), pictures.back());
    }
    ASSERT_TRUE(ns::RunLoop::main().runUntil(
        [&] { return std::all_of(pictures.begin(), pictures.end(), [](const auto& s) { return !s->finished.empty() || s->failed; }); },
        120));
    EXPECT_TRUE(allFinished(pictures));
}

// The stalling host is counted by its name, whatever port reaches it, and a redirect against the host it goes to;
// the fast host is another name of the same machine.
INSTANTIATE_TEST_SUITE_P(
    Roads, AHostThatStalls,
    ::testing::Values(
        StallingCase{"OnOnePort", [](const StallingHosts& h, std::size_t i) { return h.stalled.url("/" + std::to_string(i)); }},
        StallingCase{"OnTwoPorts",
                     [](const StallingHosts& h, std::size_t i) {
                         return (i % 2 ? h.stalled : h.stalledToo).url("/" + std::to_string(i));
                     }},
        StallingCase{"RedirectedToByAnotherHost",
                     [](const StallingHosts& h, std::size_t i) {
                         return i % 2 ? h.stalled.url("/" + std::to_string(i)) : h.sending.url("/" + std::to_string(i), "localhost");
                     }}),
    [](const ::testing::TestParamInfo<StallingCase>& info) { return std::string(info.param.name); });

// The download stops at a picture's cap: no thread holds a longer body.
TEST(DataCache, APictureLongerThanThePictureCapFailsAndKeepsNothing) {
    const std::string piece(64u << 10, 'p');
    const int piecesAtCap = static_cast<int>(kit::kMaxPictureBytes / piece.size());
    ns::test::TestHttpServer server;
    server.script("/at-cap", {.body = piece, .copies = piecesAtCap, .unsized = true});
    server.script("/past-cap", {.body = piece, .copies = 4 * piecesAtCap, .unsized = true});
    auto sink = std::make_shared<Sink>();
    auto& cache = kit::DataCache::shared();
    cache.requestURL(server.url("/at-cap"), sink);
    cache.requestURL(server.url("/past-cap"), sink);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return sink->finished.size() + sink->failed == 2; }, 20));
    ASSERT_EQ(sink->finished.size(), 1u);
    EXPECT_EQ(sink->finished[0].first.size(), kit::kMaxPictureBytes);
    EXPECT_EQ(sink->failed, 1);
    EXPECT_FALSE(cache.disk().dataForKey(server.url("/past-cap")));
    const auto sent = server.requests();
    const auto pastCap = std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.path == "/past-cap"; });
    ASSERT_NE(pastCap, sent.end());
    EXPECT_LT(pastCap->bodyBytesSent, 2 * kit::kMaxPictureBytes);
}

TEST(DataCache, ADownloadPastTheDeadlineFailsAndKeepsNothing) {
    const ns::test::ConfigurationChange shortDeadline([](ns::Configuration& c) { c.downloadDeadlineSeconds = 0.5; });
    ns::test::TestHttpServer server;
    server.script("/trickle", {.body = std::string(100, 't'), .trickleSeconds = 0.1});
    // Each hop well within the deadline, not all of them.
    server.script("/hop1", {.status = 302, .headers = {{"Location", "/hop2"}}, .stallSeconds = 0.3});
    server.script("/hop2", {.status = 302, .headers = {{"Location", "/hop3"}}, .stallSeconds = 0.3});
    server.script("/hop3", {.body = "late", .stallSeconds = 0.3});
    for (const char* path : {"/trickle", "/hop1"}) {
        SCOPED_TRACE(path);
        auto sink = std::make_shared<Sink>();
        const std::string url = server.url(path);
        kit::DataCache::shared().requestURL(url, sink);
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return sink->failed == 1; }, 20));
        EXPECT_TRUE(sink->finished.empty());
        EXPECT_FALSE(kit::DataCache::shared().disk().dataForKey(url));
    }
}

// Each hop is fetched from the host it goes to; what the last brings is kept under the address asked for. One that
// leads nowhere, or answers with no bytes, fails and is told as a failed call is.
TEST(DataCache, ARedirectedAddressIsAnsweredWithWhatItLeadsToWithinTheMostHops) {
    ns::test::TestHttpServer server, other;
    other.script("/picture", {.body = "PICTURE"});
    server.script("/moved", {.status = 302, .headers = {{"Location", other.url("/picture", "localhost")}}});
    server.script("/loop", {.status = 302, .headers = {{"Location", "/loop"}}, .repeat = true});
    server.script("/off-the-web", {.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
    server.script("/no-content", {.status = 204});
    server.script("/not-modified", {.status = 304});
    const struct {
        const char* path;
        std::optional<std::string> brings;  // nothing: it fails
        const char* told;                   // "": nothing is
    } cases[] = {
        {"/moved", "PICTURE", ""},
        {"/loop", std::nullopt, "redirects without an end"},
        {"/off-the-web", std::nullopt, "a reply that could not be read"},
        {"/no-content", std::nullopt, "a reply that could not be read"},
        {"/not-modified", std::nullopt, "a reply that could not be read"},
    };
    auto& cache = kit::DataCache::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> told;
        ns::UrlLoader::setFailureObserver([&](const std::string& address, const std::string& why) {
            ns::performOnMain([&told, said = address + ": " + why] { told.push_back(said); });
        });
        auto sink = std::make_shared<Sink>();
        cache.requestURL(server.url(c.path), sink);
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return sink->finished.size() + sink->failed == 1; }, 20));
        ns::RunLoop::main().runUntilIdle();
        ns::UrlLoader::setFailureObserver({});
        EXPECT_EQ(sink->finished.empty() ? std::nullopt : std::optional(sink->finished[0].first), c.brings);
        EXPECT_EQ(cache.disk().dataForKey(server.url(c.path)), c.brings);
        EXPECT_EQ(told, *c.told ? std::vector<std::string>{"127.0.0.1" + std::string(c.path) + ": " + c.told}
                                : std::vector<std::string>{});
    }
    const auto sent = server.requests();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& r) { return r.path == "/loop"; }),
              ns::UrlLoader::kMaxRedirects + 1);
}

struct Watcher : kit::ImageLoaderObserver {
    std::vector<std::pair<std::string, std::shared_ptr<const std::string>>> loaded;
    std::vector<std::pair<std::string, std::string>> failed;
    void imageLoaderDidLoad(const std::string& url, const std::shared_ptr<const std::string>& bytes) override {
        loaded.emplace_back(url, bytes);
    }
    void imageLoaderDidFailToLoad(const std::string& url, const std::string& error) override {
        failed.emplace_back(url, error);
    }
};


// A program may end while the caches' workers still read and fetch: the fetches the program below holds are answered
// as it exits, after the libraries' exit clean-up, and their workers hash the addresses and write the bytes then.
TEST(DataCache, AProgramThatEndsWhileItsWorkersReadAndFetchEndsWell) {
    const std::string home = ns::appendPathComponent(ns::homeFolder(), "ending");
    const auto program = ns::test::spawnWithPipes({HF_CACHES_AT_EXIT, home});
    ::close(program.input);
    char buffer[256];
    while (::read(program.output, buffer, sizeof buffer) > 0) {
    }
    ::close(program.output);
    int status = 0;
    ASSERT_EQ(::waitpid(program.pid, &status, 0), program.pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string folder = ns::appendPathComponent(home, "Library/Caches/DataCache");
    std::size_t fetched = 0;
    for (const auto& name : ns::folderContents(folder))
        fetched += ns::readFile(ns::appendPathComponent(folder, name)) == "PICTURE";
    EXPECT_EQ(fetched, kit::DataCache::kFetchesPerHost) << "each held fetch wrote its bytes as the program ended";
}

TEST(ImageLoader, OneLoadPerAddressNeverAnsweredAtOnce) {
    ns::test::TestHttpServer server;
    server.script("/a.gif", {200, {}, "GIF89a..."});
    auto first = std::make_shared<Watcher>(), second = std::make_shared<Watcher>();
    auto& loader = kit::ImageLoader::shared();
    const std::string url = server.url("/a.gif");
    loader.loadImageForURL(url, first);
    loader.loadImageForURL(url, second);
    EXPECT_TRUE(first->loaded.empty());
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !second->loaded.empty(); }, 20));
    ASSERT_EQ(first->loaded.size(), 1u);
    ASSERT_TRUE(first->loaded[0].second);
    EXPECT_EQ(*first->loaded[0].second, "GIF89a...");
    EXPECT_EQ(first->loaded[0].first, url);
    EXPECT_EQ(server.requests().size(), 1u);

    loader.loadImageForURL(url, first);
    EXPECT_EQ(first->loaded.size(), 1u) << "kept bytes too are answered later";
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return first->loaded.size() == 2; }, 20));
    EXPECT_EQ(server.requests().size(), 1u);
    // The very bytes the cache keeps, never a copy made on the main thread.
    auto sink = std::make_shared<Sink>();
    kit::DataCache::shared().requestURL(url, sink);
    ASSERT_TRUE(sink->last);
    EXPECT_EQ(first->loaded[1].second, sink->last);

    loader.loadImageForURL("http://127.0.0.1:1/none.png", first);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !first->failed.empty(); }, 20));
    EXPECT_FALSE(first->failed[0].second.empty());
}

}  // namespace
