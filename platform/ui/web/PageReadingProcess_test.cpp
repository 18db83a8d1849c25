#include "ui/web/PageReadingProcess.h"

#include "foundation/HelperProcess.h"
#include "foundation/Paths.h"
#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/ChildProcesses.h"
#include "foundation/testing/ConfigurationChange.h"
#include "foundation/testing/PointedStandardError.h"
#include "foundation/testing/TestHttpServer.h"
#include "ui/testing/Encoded.h"
#include "ui/testing/ForgedFrame.h"
#include "ui/web/WebPage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <thread>

#include <unistd.h>

namespace {

using Request = ui::PageTransfer::Request;

// The page readers this process runs now.
std::vector<pid_t> readers() { return ns::test::childProcessesNamed(ui::PageReadingProcess::kProgram); }

// Waits for what a test checks however long a busy machine takes: a wait that never ends is the test runner's to end.
void waitFor(const std::function<bool()>& done) { ns::RunLoop::main().runUntil(done, -1); }

// Helper programs in a folder of their own, where the reader's first page holds it in one long call, as a page
// that costs the parser far more than its bound inside one call would, and every later page goes to the real reader.
// Before it spins, answers or hands over, a reader runs shell builtins only: one waiting for a command it started
// would sit idle by the program's measure for as long as a busy machine keeps the command waiting for a CPU.
struct SpinningReader {
    const std::string real = ns::helpersFolder();
    const std::string folder = ns::appendPathComponent(ns::temporaryFolder(), "readers");

    SpinningReader() { write("if " + claim("spun") + "; then while :; do :; done; fi"); }
    // Shell commands that make the file `name` in the folder: true for the first reader to get there only.
    std::string claim(const std::string& name) const {
        return "{ set -C; true >'" + ns::appendPathComponent(folder, name) + "'; } 2>/dev/null";
    }
    // Whether the first reader has begun to spin.
    bool spins() const { return std::filesystem::exists(ns::appendPathComponent(folder, "spun")); }
    // Or a reader that does what the shell commands say instead.
    void write(const std::string& commands) const {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string program = ns::appendPathComponent(folder, ui::PageReadingProcess::kProgram);
        std::ofstream(program) << "#!/bin/sh\n"
                               << commands << "\nexec '" << ns::appendPathComponent(real, ui::PageReadingProcess::kProgram)
                               << "'\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    const ns::test::ConfigurationChange there{[this](ns::Configuration& c) { c.helpersFolder = folder; }};
};

// A page read in its reader is the page the program reads by itself: downloaded, in the encoding found for it (here
// read again in the one its late meta names), or a text, as UTF-8.
TEST(PageReadingProcess, APageReadsAsTheProgramReadsIt) {
    const std::string late = "<html><head><script>" + std::string(2000, ' ') +
                             "</script><meta charset=\"koi8-r\"></head><body><p>" +
                             ui::testing::encoded("KOI8-R", "Привет") + "</p><a href=/x>x</a></body></html>";
    for (const Request& request : {Request{Request::Kind::Downloaded, "", late, 1 << 20},
                                   Request{Request::Kind::Downloaded, "big5", ui::testing::encoded("Big5", "<p>中文"), 100},
                                   Request{Request::Kind::Text, "", "<title>t</title><form><input name=a></form>", 100}}) {
        SCOPED_TRACE(request.bytes.substr(0, 40));
        const auto outcome = ui::PageReadingProcess::read(request);
        ASSERT_TRUE(outcome.page) << outcome.failure;
        const auto here = request.read();
        EXPECT_EQ(outcome.page->encoding, here.encoding);
        EXPECT_EQ(outcome.page->document.text(), here.document.text());
        EXPECT_EQ(outcome.page->document.blocks().size(), here.document.blocks().size());
        EXPECT_EQ(outcome.page->document.title(), here.document.title());
        EXPECT_GT(outcome.helperSeconds, 0);
    }
    EXPECT_EQ(ui::PageReadingProcess::read({Request::Kind::Downloaded, "", late, 1 << 20}).page->encoding.name(),
              "KOI8-R");
    // Each reader is ended with its page.
    waitFor([] { return readers().empty(); });
}

// A reader held in one call past its CPU time is ended there, and the page fails saying so; so does a reader that is
// missing, dies or answers garbage, in words a person understands.
TEST(PageReadingProcess, AReaderThatCannotReadThePageIsEnded) {
    SpinningReader spinning;
    const ui::PageReadingProcess::Limits limits{0.3, 60};
    const auto held = ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100}, {}, limits);
    EXPECT_FALSE(held.page);
    EXPECT_EQ(held.failure, "The page took too long to read.");
    EXPECT_GE(held.helperSeconds, limits.cpuSeconds);
    EXPECT_LT(held.helperSeconds, limits.cpuSeconds + 1) << "ended within its bound";
    EXPECT_TRUE(readers().empty());

    for (const char* commands : {"exit 3", "head -c 10 >/dev/null; kill -9 $$", "printf '\\0\\0\\0\\2OK' >&0; exit"}) {
        SCOPED_TRACE(commands);
        spinning.write(commands);
        const auto failed = ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100});
        EXPECT_FALSE(failed.page);
        EXPECT_EQ(failed.failure, "The page could not be read.");
    }
    std::filesystem::remove_all(spinning.folder);
    EXPECT_EQ(ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100}).failure,
              "The page could not be read.");
    waitFor([] { return readers().empty(); });
}

// Readers of which the first answers what a page does not say: a frame whose list claims more forms than its bytes
// could hold, a frame cut short of what it claims, nothing at all. It marks that it has answered, then sits idle until
// its channel closes; every later page goes to the real reader.
struct LyingReaders : SpinningReader {
    const std::string answered = ns::appendPathComponent(folder, "answered");
    // The forged frame as printf writes it, each byte in octal.
    std::string forgedFrame;

    LyingReaders() {
        // Within what a page of a few bytes could answer, so that it is read.
        constexpr std::size_t kBytes = 256;
        auto frame = ui::testing::ForgedFrame::pageHead().number(0).number(0).number(kBytes).bytes;
        frame.resize(kBytes, '\0');
        const std::string length{char(kBytes >> 24), char(kBytes >> 16), char(kBytes >> 8), char(kBytes)};
        for (const unsigned char c : length + frame)
            forgedFrame += {'\\', char('0' + (c >> 6)), char('0' + (c >> 3 & 7)), char('0' + (c & 7))};
    }
    enum class Answer { ForgedCounts, CutFrame, Nothing };
    void answer(Answer answer) const {
        const std::string says = answer == Answer::ForgedCounts ? "printf '" + forgedFrame + "' >&0"
                                 : answer == Answer::CutFrame   ? "printf '\\000\\000\\001\\000abc' >&0"
                                                                : ":";
        write("if " + claim("spun") + "; then " + says + "; true >'" + answered + "'; cat >/dev/null; exit; fi");
    }
    bool hasAnswered() const { return std::filesystem::exists(answered); }
};

// A reader answering forged counts is a page that could not be read, and one that answers a cut frame or nothing sits
// idle until its idle time is up; so does a reading that fails inside, as when memory runs out. Each ends its reader.
TEST(PageReadingProcess, AReaderAnsweringForgedCountsACutFrameOrNothingFails) {
    LyingReaders lying;
    using Answer = LyingReaders::Answer;
    const ui::PageReadingProcess::Limits limits{ui::PageReadingProcess::defaultLimits().cpuSeconds, 0.5};
    const struct {
        const char* name;
        Answer answer;
        const char* failure;
    } cases[] = {
        {"forged counts", Answer::ForgedCounts, "The page could not be read."},
        {"cut frame", Answer::CutFrame, "The page took too long to read."},
        {"nothing", Answer::Nothing, "The page took too long to read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lying.answer(c.answer);
        const auto failed = ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100}, {}, limits);
        EXPECT_FALSE(failed.page);
        EXPECT_EQ(failed.failure, c.failure);
        EXPECT_TRUE(readers().empty());
    }
    lying.answer(Answer::Nothing);
    const auto outOfMemory = ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100}, [&]() -> bool {
        if (lying.hasAnswered()) throw std::bad_alloc();
        return false;
    });
    EXPECT_FALSE(outOfMemory.page);
    EXPECT_EQ(outOfMemory.failure, "The page could not be read.");
    EXPECT_TRUE(readers().empty());
}

// A reader's group, which it names in a file as it starts.
struct GroupNamingReader : SpinningReader {
    const std::string named = ns::appendPathComponent(ns::temporaryFolder(), "reader-group");

    void write(const std::string& commands) const { SpinningReader::write("echo $$ >'" + named + "'\n" + commands); }
    // Whether no process of the reader's group is left.
    bool nothingLeft() const {
        pid_t group = 0;
        std::ifstream(named) >> group;
        return group > 0 && ns::test::liveProcessesInGroup(group).empty();
    }
};

// Limits far past the end of a load that ends as it should, which a load ended by them would say.
constexpr ui::PageReadingProcess::Limits kFarLimits{60, 60};

// A reader that ends while something it started holds its channel fails its page at once, whether what it left sleeps,
// spins or answers once the reader has ended; and the reader's whole group ends with it.
TEST(PageReadingProcess, AReaderThatEndsLeavingAChildOnItsChannelFailsAtOnceAndLeavesNothing) {
    GroupNamingReader reader;
    const std::string real = ns::appendPathComponent(reader.real, ui::PageReadingProcess::kProgram);
    const struct {
        const char* name;
        std::string child;
    } children[] = {
        {"sleeping", "sleep 1000"},
        {"spinning", "while :; do :; done"},
        {"answering", "while ! grep -q zombie /proc/$$/status; do :; done; exec '" + real + "' <&3"},
    };
    for (const auto& c : children) {
        SCOPED_TRACE(c.name);
        // The channel stays open in the child on a descriptor of its own.
        reader.write("exec 3<&0; (" + c.child + ") & exit");
        const auto outcome = ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100}, {}, kFarLimits);
        EXPECT_FALSE(outcome.page);
        EXPECT_EQ(outcome.failure, "The page could not be read.");
        waitFor([&] { return reader.nothingLeft(); });
    }
}

// A reader writing to its standard error without end fills no log and holds no load, whether the program's own
// standard error is a file or a pipe nobody reads: each load ends as its reader's answer, end or CPU time says, the
// log holding a few kilobytes of what the reader wrote, and nothing of the reader's group is left.
TEST(PageReadingProcess, AReaderFloodingItsStandardErrorFillsNoLogAndHoldsNoLoad) {
    GroupNamingReader reader;
    const std::string log = ns::appendPathComponent(ns::temporaryFolder(), "log");
    const std::string flood = "yes 'much to say' | head -c 20000000 >&2";
    const struct {
        const char* name;
        std::string commands;
        const char* failure;
    } cases[] = {
        {"then answers", flood, ""},
        {"then fails", flood + "; exit 3", "The page could not be read."},
        {"without end", "exec yes 'much to say' >&2", "The page took too long to read."},
    };
    for (const bool toFile : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (toFile ? " to a file" : " to a pipe nobody reads"));
            reader.write(c.commands);
            const auto logged = std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0;
            std::optional<ui::PageReadingProcess::Outcome> outcome;
            std::atomic<bool> done = false;
            std::thread reading;
            {
                const auto error = toFile ? std::make_unique<ns::test::PointedStandardError>(log)
                                          : std::make_unique<ns::test::PointedStandardError>();
                reading = std::thread([&] {
                    outcome = ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100}, {}, {1, 60});
                    done = true;
                });
                waitFor([&] { return done.load(); });
            }
            reading.join();
            EXPECT_EQ(outcome->failure, c.failure);
            EXPECT_EQ(outcome->page.has_value(), *c.failure == '\0');
            waitFor([&] { return reader.nothingLeft(); });
            if (toFile) {
                EXPECT_LT(std::filesystem::file_size(log) - logged, 4 * ns::HelperProcess::kKeptErrorBytes);
            }
        }
    }
}

// A reader answering a well-formed page at the frame limit for a page of a few bytes fails the page as one that could
// not be read, before its bytes are taken in: the program's memory does not grow by it.
TEST(PageReadingProcess, AnAnswerLongerThanItsPageCouldMakeFailsUnread) {
    GroupNamingReader reader;
    const std::string answer = ns::appendPathComponent(ns::temporaryFolder(), "long-answer");
    {
        // A page in UTF-8 of no source, title or declared encoding, its text, and no links, pictures, forms or blocks.
        const std::string frame = ui::testing::ForgedFrame()
                                      .text("UTF-8")
                                      .text("")
                                      .number(0)
                                      .number(0)
                                      .text("")
                                      .number(0)
                                      .text(std::string(ns::frames::kMaxBytes - 128, 'x'))
                                      .number(0)
                                      .number(0)
                                      .number(0)
                                      .number(0)
                                      .bytes;
        ASSERT_LE(frame.size(), ns::frames::kMaxBytes);
        const std::size_t size = frame.size();
        std::ofstream(answer, std::ios::binary)
            << std::string{char(size >> 24), char(size >> 16), char(size >> 8), char(size)} << frame;
    }
    reader.write("cat '" + answer + "' >&0; cat >/dev/null; exit");
    const std::size_t before = ns::residentBytes();
    const auto outcome = ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100}, {}, kFarLimits);
    EXPECT_FALSE(outcome.page);
    EXPECT_EQ(outcome.failure, "The page could not be read.");
    EXPECT_LT(ns::residentBytes(), before + (ns::frames::kMaxBytes / 4));
    waitFor([&] { return reader.nothingLeft(); });
}

// A reading stopped while its reader is held in one call, stalls halfway through a frame or keeps silent ends the
// reader at once, and has no page nor failure.
TEST(PageReadingProcess, AStoppedReadingEndsItsReader) {
    SpinningReader spinning;
    const auto stopped = ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100},
                                                      [&] { return spinning.spins(); });
    EXPECT_FALSE(stopped.page);
    EXPECT_EQ(stopped.failure, "");
    EXPECT_TRUE(readers().empty());

    LyingReaders lying;
    for (const auto answer : {LyingReaders::Answer::CutFrame, LyingReaders::Answer::Nothing}) {
        lying.answer(answer);
        const auto stalled = ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100},
                                                          [&] { return lying.hasAnswered(); });
        EXPECT_FALSE(stalled.page);
        EXPECT_EQ(stalled.failure, "");
        EXPECT_TRUE(readers().empty());
    }
}

// However many pages are read at once, no more readers run than readersAtOnce(): the others wait their turn, and the
// limits of each count from its own reader's start, so a page that waited longer than its limits allow still reads.
TEST(PageReadingProcess, PagesTakeTurnsAndEachIsTimedByItsOwnReading) {
    const std::size_t atOnce = ui::PageReadingProcess::readersAtOnce();
    SpinningReader spinning;
    // The first readers all spin, holding every turn until their CPU time is up.
    std::string spin;
    for (std::size_t i = 0; i < atOnce; ++i)
        spin += "if " + spinning.claim("spun" + std::to_string(i)) + "; then while :; do :; done; fi\n";
    spinning.write(spin);
    const double spinSeconds = 2;
    std::vector<std::thread> threads;
    std::atomic<int> tooLong = 0, read = 0;
    for (std::size_t i = 0; i < atOnce; ++i)
        threads.emplace_back([&] {
            tooLong += ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100}, {}, {spinSeconds, 60})
                           .failure == "The page took too long to read.";
        });
    waitFor([&] { return readers().size() == atOnce; });
    constexpr int kPages = 40;
    const ui::PageReadingProcess::Limits limits{ui::PageReadingProcess::defaultLimits().cpuSeconds, spinSeconds / 2};
    for (int i = 0; i < kPages; ++i)
        threads.emplace_back([&, i] {
            const std::string page = "<p>page " + std::to_string(i) + std::string(4000, '.');
            const auto outcome = ui::PageReadingProcess::read({Request::Kind::Text, "", page, 1 << 20}, {}, limits);
            read += outcome.page && outcome.page->document.text().starts_with("page " + std::to_string(i));
        });
    std::size_t most = 0;
    waitFor([&] {
        most = std::max(most, readers().size());
        return read + tooLong == kPages + static_cast<int>(atOnce);
    });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(tooLong, static_cast<int>(atOnce));
    EXPECT_EQ(read, kPages);
    EXPECT_LE(most, atOnce);
    EXPECT_TRUE(readers().empty());
}

// Records what a page's owner hears.
struct Recorder : ui::WebPageDelegate {
    std::vector<std::string> events;
    void webPageDidStartLoad() override { events.push_back("start"); }
    void webPageDidFinishLoad() override { events.push_back("finish"); }
    void webPage_didFailLoadWithError(const std::string& error) override { events.push_back("fail: " + error); }
};

// A load stopped, replaced or let go while its page's reader is held in one call or stalls halfway through its answer
// ends the reader at once: nothing keeps reading the page, and the page hears nothing more of the load.
TEST(PageReadingProcess, ALoadThatEndsEndsItsReader) {
    ns::test::TestHttpServer server;
    server.script("/page", {.body = "<p>page</p>"});
    std::shared_ptr<ui::WebPage> page;
    const auto recorder = std::make_shared<Recorder>();
    const struct {
        const char* name;
        std::function<void()> end;
        std::vector<std::string> heard;
        std::string shown;
    } cases[] = {
        {"stopped", [&] { page->stopLoading(); }, {"start"}, ""},
        {"replaced", [&] { page->loadHTMLString("<p>text</p>", server.url("/")); }, {"start", "start", "finish"}, "text"},
        {"let go", [&] { page.reset(); }, {"start"}, ""},
    };
    for (const bool stalls : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (stalls ? " as its reader stalls" : " as its reader spins"));
            LyingReaders reader;
            if (stalls) reader.answer(LyingReaders::Answer::CutFrame);
            recorder->events.clear();
            page = ui::WebPage::create();
            page->setDelegate(recorder);
            page->loadRequest({.url = server.url("/page")});
            waitFor([&] { return readers().size() == 1 && (stalls ? reader.hasAnswered() : reader.spins()); });
            c.end();
            waitFor(
                [&] { return readers().empty() && ns::runningWorkers() == 0 && (!page || !page->isLoading()); });
            ns::RunLoop::main().runUntilIdle();
            EXPECT_EQ(recorder->events, c.heard);
            if (page) {
                EXPECT_EQ(page->document().text(), c.shown);
            }
        }
    }
}

// A page whose reader answers forged counts fails its load, and its owner hears so; a load stopped while it waits for
// its turn to be read ends there, and is never read.
TEST(PageReadingProcess, AReadingThatFailsOrWaitsEndsItsLoad) {
    LyingReaders lying;
    lying.answer(LyingReaders::Answer::ForgedCounts);
    const auto recorder = std::make_shared<Recorder>();
    auto page = ui::WebPage::create();
    page->setDelegate(recorder);
    page->loadHTMLString("<p>text</p>", "http://127.0.0.1/");
    waitFor([&] { return !page->isLoading() && ns::runningWorkers() == 0; });
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "fail: The page could not be read."}));
    EXPECT_TRUE(readers().empty());

    // Every turn is held by a reader that waits for its channel to close.
    lying.write("cat >/dev/null; exit");
    std::atomic<bool> release = false;
    std::vector<std::thread> holding;
    for (std::size_t i = 0; i < ui::PageReadingProcess::readersAtOnce(); ++i)
        holding.emplace_back([&] {
            ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100}, [&] { return release.load(); });
        });
    waitFor([] { return readers().size() == ui::PageReadingProcess::readersAtOnce(); });
    recorder->events.clear();
    page->loadHTMLString("<p>waits</p>", "http://127.0.0.1/");
    page->stopLoading();
    waitFor([] { return ns::runningWorkers() == 0; });
    release = true;
    for (auto& thread : holding) thread.join();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(readers().empty());
}

}  // namespace
