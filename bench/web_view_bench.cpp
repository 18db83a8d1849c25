// The web view showing pages at the cap of what is read (1 MiB), on the main thread as a person meets it: the page
// taken in once a worker has read it, laid out and drawn, then scrolled to its end a screen at a time with each frame
// drawn, then turned to landscape and back. Its counters are the main thread's longest step in each of those (each
// should stay within about 50 ms, on one core: run under `taskset -c N`) and its processor time in all, the views
// the page has at its end, and how much the process's resident size grew from before the page to after it came in,
// to its end and to after turning: it should not grow with the scrolling. The pages are thousands of short
// paragraphs, of small forms, and a single block: one paragraph, a long log in one preformatted block, one word, and
// a Chinese paragraph without a space.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>

#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "foundation/Configuration.h"
#include "foundation/MainThreadTimes.h"
#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "graphics/Context.h"
#include "ui/Renderer.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

constexpr double kMegabyte = 1 << 20;

// `piece(i)` for i = 0, 1, ... as often as the page has room for, between `open` and `close`.
template <class Piece>
std::string filled(Piece piece, const std::string& open = "", const std::string& close = "") {
    std::string page = "<html><body>" + open;
    const std::string end = close + "</body></html>";
    for (int i = 0;; ++i) {
        std::string next = piece(i);
        if (page.size() + next.size() + end.size() > ui::WebPage::kMaxPageBytes) break;
        page += next;
    }
    return page + end;
}

std::string paragraphsPage() {
    return filled([](int i) { return "<p align=\"center\">Paragraph " + std::to_string(i) + ", centred.</p>\n"; });
}

std::string formsPage() {
    return filled([](int i) {
        return "<form action=\"/f\"><input name=\"q" + std::to_string(i) + "\"><p>A line of text.</p></form>\n";
    });
}

// A page that is one paragraph, and one of a long log's lines.
std::string oneParagraphPage() {
    return filled([](int i) { return "word" + std::to_string(i) + " and more words "; }, "<p>", "</p>");
}

std::string logPage() {
    return filled([](int i) { return "12:00:00 entry " + std::to_string(i) + ": request served in 3 ms\n"; }, "<pre>",
                  "</pre>");
}

// Blocks without a space, split where a character ends or before a wide one.
std::string oneWordPage() { return filled([](int) { return "abcdefghijklmnopqrstuvwxyz"; }, "<p>", "</p>"); }

std::string chineseParagraphPage() {
    return filled([](int) { return "今天天气真好，一起去公园散步吧！"; }, "<p>", "</p>");
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One step of the main thread, as a frame or a turn of the window is; the longest so far is kept, and the most
// processor time one took (on a busy machine, a step's own time without the others' turns on its core).
double longestWork = 0;
void step(double& longest, const std::function<void()>& work) {
    const double start = now(), startWork = threadSeconds();
    work();
    ns::RunLoop::main().runUntilIdle();
    longest = std::max(longest, now() - start);
    longestWork = std::max(longestWork, threadSeconds() - startWork);
}

void show(benchmark::State& state, const std::string& html) {
    static const bool configured = [] {
        ns::configure(appConfiguration(BuildSettings::shared()));
        return true;
    }();
    (void)configured;
    auto& loop = ns::RunLoop::main();
    double intake = 0, layout = 0, scrolling = 0, turning = 0, total = 0, blocks = 0, views = 0;
    double taken = 0, atEnd = 0, turned = 0, before = 0;
    for (auto _ : state) {
        auto window = std::make_shared<ui::Window>(gfx::Rect{0, 0, 320, 480});
        window->makeKeyAndVisible();
        auto web = std::make_shared<ui::WebView>(gfx::Rect{0, 20, 320, 460});
        window->addSubview(web);
        gfx::Context frame({480, 480}, 1);
        auto draw = [&] {
            window->layoutIfNeeded();
            ui::renderView(*window, frame);
        };
        double unused = 0;
        step(unused, draw);
        longestWork = 0;
        before = static_cast<double>(ns::residentBytes());
        const double start = threadSeconds();

        // The page is read on a worker; the main thread's steps meanwhile are the loop's tasks.
        loop.setTimingMainThread(true);
        web->loadHTMLString(html, "http://pages.example/");
        loop.runUntil([&] { return !web->isLoading(); }, 120);
        // The stretch that took the page in ends here, as the loop would wait next.
        loop.mainThreadTimesHere()->enterWait();
        intake = loop.mainThreadTimes()->stretches().longest();
        loop.setTimingMainThread(false);
        step(layout, draw);
        taken = static_cast<double>(ns::residentBytes());
        auto& scroll = web->scrollView();
        while (scroll.contentOffset().y < scroll.maximumOffset().y)
            step(scrolling, [&] {
                scroll.setContentOffset({0, std::min(scroll.maximumOffset().y, scroll.contentOffset().y + 460)});
                draw();
            });
        atEnd = static_cast<double>(ns::residentBytes());
        views = static_cast<double>(scroll.subviews().size());
        step(turning, [&] {
            window->setFrame({0, 0, 480, 320});
            web->setFrame({0, 20, 480, 300});
            draw();
        });
        step(turning, [&] {
            window->setFrame({0, 0, 320, 480});
            web->setFrame({0, 20, 320, 460});
            draw();
        });
        turned = static_cast<double>(ns::residentBytes());
        total = threadSeconds() - start;
        blocks = static_cast<double>(web->page().document().blocks().size());
    }
    state.counters["blocks"] = blocks;
    state.counters["longest_ms"] = std::max({intake, layout, scrolling, turning}) * 1e3;
    state.counters["longest_work_ms"] = longestWork * 1e3;
    state.counters["intake_ms"] = intake * 1e3;
    state.counters["layout_ms"] = layout * 1e3;
    state.counters["scroll_step_ms"] = scrolling * 1e3;
    state.counters["turn_ms"] = turning * 1e3;
    state.counters["main_thread_total_ms"] = total * 1e3;
    state.counters["views_at_end"] = views;
    state.counters["page_taken_in_MB"] = (taken - before) / kMegabyte;
    state.counters["at_end_MB"] = (atEnd - before) / kMegabyte;
    state.counters["turned_MB"] = (turned - before) / kMegabyte;
}

// The same pages read into a page alone, without a view: what the page itself takes, beside which the view's share
// of the above shows. Each benchmark is best run in a process of its own (--benchmark_filter), as a process keeps
// what it freed.
void readAlone(benchmark::State& state, const std::string& html) {
    double taken = 0;
    for (auto _ : state) {
        const double before = static_cast<double>(ns::residentBytes());
        auto page = ui::WebPage::create();
        page->loadHTMLString(html, "http://pages.example/");
        ns::RunLoop::main().runUntil([&] { return !page->isLoading(); }, 120);
        taken = static_cast<double>(ns::residentBytes()) - before;
    }
    state.counters["page_taken_in_MB"] = taken / kMegabyte;
}

void BM_ShortCentredParagraphsReadAlone(benchmark::State& state) { readAlone(state, paragraphsPage()); }
BENCHMARK(BM_ShortCentredParagraphsReadAlone)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SmallFormsReadAlone(benchmark::State& state) { readAlone(state, formsPage()); }
BENCHMARK(BM_SmallFormsReadAlone)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ShortCentredParagraphs(benchmark::State& state) { show(state, paragraphsPage()); }
BENCHMARK(BM_ShortCentredParagraphs)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SmallForms(benchmark::State& state) { show(state, formsPage()); }
BENCHMARK(BM_SmallForms)->Unit(benchmark::kSecond)->Iterations(1);

void BM_OneParagraph(benchmark::State& state) { show(state, oneParagraphPage()); }
BENCHMARK(BM_OneParagraph)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LongLog(benchmark::State& state) { show(state, logPage()); }
BENCHMARK(BM_LongLog)->Unit(benchmark::kSecond)->Iterations(1);

void BM_OneWord(benchmark::State& state) { show(state, oneWordPage()); }
BENCHMARK(BM_OneWord)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ChineseParagraphWithoutSpaces(benchmark::State& state) { show(state, chineseParagraphPage()); }
BENCHMARK(BM_ChineseParagraphWithoutSpaces)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
