#include "ui/web/PageReadingProcess.h"

#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/ChildProcesses.h"
#include "foundation/testing/ConfigurationChange.h"
#include "foundation/testing/TestHttpServer.h"
#include "ui/testing/Encoded.h"
#include "ui/web/WebPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using Request = ui::PageTransfer::Request;

// The page readers this process runs now.
std::vector<pid_t> readers() { return ns::test::childProcessesNamed(ui::PageReadingProcess::kProgram); }

bool waitFor(const std::function<bool()>& done) { return ns::RunLoop::main().runUntil(done, 30); }

// Helper programs in a folder of their own, where the reader's first page holds it in one long call, as a page
// that costs the parser far more than its bound inside one call would, and every later page goes to the real reader.
struct SpinningReader {
    const std::string real = ns::helpersFolder();
    const std::string folder = ns::appendPathComponent(ns::temporaryFolder(), "readers");

    SpinningReader() { write("if mkdir '" + folder + "/spun' 2>/dev/null; then while :; do :; done; fi"); }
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
    EXPECT_TRUE(waitFor([] { return readers().empty(); })) << "each reader is ended with its page";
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
    EXPECT_TRUE(waitFor([] { return readers().empty(); }));
}

// A reading stopped while its reader is held in one call ends the reader at once, and has no page nor failure.
TEST(PageReadingProcess, AStoppedReadingEndsItsReader) {
    SpinningReader spinning;
    const auto stopped = ui::PageReadingProcess::read({Request::Kind::Text, "", "<p>x", 100},
                                                      [] { return !readers().empty(); });
    EXPECT_FALSE(stopped.page);
    EXPECT_EQ(stopped.failure, "");
    EXPECT_TRUE(readers().empty());
}

// Records what a page's owner hears.
struct Recorder : ui::WebPageDelegate {
    std::vector<std::string> events;
    void webPageDidStartLoad() override { events.push_back("start"); }
    void webPageDidFinishLoad() override { events.push_back("finish"); }
    void webPage_didFailLoadWithError(const std::string& error) override { events.push_back("fail: " + error); }
};

// A load stopped, replaced or let go while its page's reader is held in one call ends the reader at once: nothing
// keeps reading the page, and the page hears nothing more of the load.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpinningReader spinning;
        recorder->events.clear();
        page = ui::WebPage::create();
        page->setDelegate(recorder);
        page->loadRequest({.url = server.url("/page")});
        ASSERT_TRUE(waitFor([] { return readers().size() == 1; }));
        c.end();
        ASSERT_TRUE(waitFor([&] { return readers().empty() && ns::runningWorkers() == 0 && (!page || !page->isLoading()); }));
        ns::RunLoop::main().runUntilIdle();
        EXPECT_EQ(recorder->events, c.heard);
        if (page) {
            EXPECT_EQ(page->document().text(), c.shown);
        }
    }
}

}  // namespace
