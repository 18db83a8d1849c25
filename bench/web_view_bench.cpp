// The web view showing pages at the cap of what is read (1 MiB), on the main thread as a person meets it: the page
// taken in once a worker has read it, laid out and drawn, then scrolled to its end a screen at a time with each frame
// drawn, then turned to landscape and back. Its counters are the main thread's longest step in each of those (each
// should stay within about 50 ms, on one core: run under `taskset -c N`) and its processor time in all, the views
// the page has at its end, and how much the process's resident size grew from before the page to after it came in,
// to its end and to after turning: it should not grow with the scrolling. The pages are thousands of short
// paragraphs, of small forms, and a single block: one paragraph, a long log in one preformatted block, one word, and
// a Chinese paragraph without a space.
//
// Pages of pictures come with their pictures from a loopback server: 20,000 small distinct ones, three 20,000 pixels
// tall, four of 4000 × 4000 at the top or 78,000 points below the reader, and small ones behind the costliest GIF
// the view takes. Each is taken in until every picture asked for has come and those near the screen are decoded,
// then read to its end and back a screen at a time, each screen's pictures let come. Their counters are the main
// thread's longest step (within about 50 ms on one core), its processor time per picture, how long after the page
// came its pictures near the screen were shown (within about a second), the pictures that showed no pixels (none),
// and the process's resident size at its peak and at the end (under 150 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "foundation/Configuration.h"
#include "foundation/MainThreadTimes.h"
#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/TestHttpServer.h"
#include "graphics/Context.h"
#include "graphics/testing/GifWriting.h"
#include "graphics/testing/JpegWriting.h"
#include "ui/ImageView.h"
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

// A window of the phone's size showing a web view, and drawing it.
struct Shown {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(gfx::Rect{0, 0, 320, 480});
    std::shared_ptr<ui::WebView> web = std::make_shared<ui::WebView>(gfx::Rect{0, 20, 320, 460});
    gfx::Context frame{{480, 480}, 1};

    Shown() {
        window->makeKeyAndVisible();
        window->addSubview(web);
    }
    void draw() {
        window->layoutIfNeeded();
        ui::renderView(*window, frame);
    }
};

// The program's configuration, its page reader where the build puts it.
ns::Configuration benchConfiguration() {
    ::setenv("HFPILOT_HELPERS", HF_HELPERS_FOLDER, 0);
    return appConfiguration(BuildSettings::shared());
}

void configureOnce() {
    static const bool configured = [] {
        ns::configure(benchConfiguration());
        return true;
    }();
    (void)configured;
}

// What a page's load came to, heard as its delegate.
struct LoadHeard : ui::WebPageDelegate {
    std::string failure;
    void webPage_didFailLoadWithError(const std::string& error) override { failure = error.empty() ? "failed" : error; }
};

void show(benchmark::State& state, const std::string& html) {
    configureOnce();
    auto& loop = ns::RunLoop::main();
    double intake = 0, layout = 0, scrolling = 0, turning = 0, total = 0, blocks = 0, views = 0;
    double taken = 0, atEnd = 0, turned = 0, before = 0;
    for (auto _ : state) {
        Shown shown;
        auto& window = shown.window;
        auto& web = shown.web;
        auto draw = [&] { shown.draw(); };
        double unused = 0;
        step(unused, draw);
        longestWork = 0;
        before = static_cast<double>(ns::residentBytes());
        const double start = threadSeconds();

        // The page is read on a worker; the main thread's steps meanwhile are the loop's tasks.
        loop.setTimingMainThread(true);
        web->loadHTMLString(html, "http://pages.example/");
        loop.runUntil([&] { return !web->isLoading(); }, 120);
        if (web->isLoading() || web->page().document().blocks().empty()) {
            loop.setTimingMainThread(false);
            state.SkipWithError("the page was not read");
            return;
        }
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
    configureOnce();
    double taken = 0;
    for (auto _ : state) {
        const double before = static_cast<double>(ns::residentBytes());
        auto page = ui::WebPage::create();
        const auto heard = std::make_shared<LoadHeard>();
        page->setDelegate(heard);
        page->loadHTMLString(html, "http://pages.example/");
        ns::RunLoop::main().runUntil([&] { return !page->isLoading(); }, 120);
        taken = static_cast<double>(ns::residentBytes()) - before;
        if (page->isLoading() || !heard->failure.empty() || page->document().blocks().empty()) {
            state.SkipWithError(("the page was not read: " + heard->failure).c_str());
            return;
        }
    }
    state.counters["page_taken_in_MB"] = taken / kMegabyte;
}

// ---- Pages of pictures ----

// A JPEG of soft stripes.
std::string stripedJpeg(int width, int height, bool progressive) {
    const auto jpeg = gfx::testing::jpegByRows(width, height, 3, progressive, [width](unsigned y, unsigned char* row) {
        for (int x = 0; x < width; ++x) {
            row[std::size_t(x) * 3] = (unsigned(x) / 64 + y / 64) % 2 ? 200 : 60;
            row[std::size_t(x) * 3 + 1] = static_cast<unsigned char>(y / 80 % 256);
            row[std::size_t(x) * 3 + 2] = 120;
        }
    }, 60);
    return {jpeg.begin(), jpeg.end()};
}

std::string pngOf(int width, int height) {
    const auto png = gfx::Image::blank(width, height)->pngData();
    return {png.begin(), png.end()};
}

// The GIF that costs the most the view takes: one frame (later frames and a frame to be undone would count against
// its screen) of the most pixels a frame may have, in stripes of the four colours, on a screen whose canvas and the
// picture shown of it the decoder's budget holds (a screen of 4096 × 4096 is the budget alone).
std::string costliestGif() {
    const auto gif = gfx::testing::animatedGif(
        4000, 4000, {{.width = 8192, .height = 8192, .index = [](int x, int y) { return (x / 8 + y / 8) % 4; }}});
    return {gif.begin(), gif.end()};
}

// The most the process's resident size reaches while it lives, looked at every few milliseconds.
class PeakResident {
public:
    PeakResident()
        : sampler_([this] {
              while (!done_) {
                  peak_ = std::max<std::size_t>(peak_, ns::residentBytes());
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    ~PeakResident() { stop(); }
    double megabytes() {
        stop();
        return static_cast<double>(peak_) / kMegabyte;
    }

private:
    void stop() {
        done_ = true;
        if (sampler_.joinable()) sampler_.join();
    }
    std::atomic<bool> done_{false};
    std::atomic<std::size_t> peak_{0};
    std::thread sampler_;
};

// Until nothing is left to do: no worker reading, fetching or decoding, and no task waiting.
void runUntilSettled() {
    auto& loop = ns::RunLoop::main();
    do {
        loop.runUntil([] { return ns::runningWorkers() == 0; }, 600);
        loop.runUntilIdle();
    } while (ns::runningWorkers() != 0);
}

// The loopback server of the pages' pictures, and a home of its own for the caches.
ns::test::TestHttpServer& pictureServer() {
    static ns::test::TestHttpServer* server = [] {
        ns::Configuration configuration = benchConfiguration();
        char folder[] = "/tmp/web_view_bench.XXXXXX";
        configuration.homeFolder = mkdtemp(folder);
        ns::configure(configuration);
        auto* started = new ns::test::TestHttpServer;
        started->script("/tiny.png", {.body = pngOf(16, 16), .repeat = true});
        started->script("/tall100.jpg", {.body = stripedJpeg(100, 20000, false), .repeat = true});
        started->script("/tall1000.jpg", {.body = stripedJpeg(1000, 20000, false), .repeat = true});
        started->script("/tall3000.jpg", {.body = stripedJpeg(3000, 20000, false), .repeat = true});
        started->script("/large.jpg", {.body = stripedJpeg(4000, 4000, false), .repeat = true});
        started->script("/large-progressive.jpg", {.body = stripedJpeg(4000, 4000, true), .repeat = true});
        started->script("/large.png", {.body = pngOf(4000, 4000), .repeat = true});
        started->script("/costliest.gif", {.body = costliestGif(), .repeat = true});
        return started;
    }();
    return *server;
}

// Whether the page has come and every picture on the screen (and near it) shows its pixels, or a box where it
// cannot be shown.
bool picturesShown(ui::WebView& web) { return !web.isLoading() && web.picturesNearScreenSettled(); }

// The picture views of the page that show no pixels: boxes of pictures that could not be shown.
double picturesNotShown(ui::WebView& web) {
    const auto& views = web.scrollView().subviews();
    return static_cast<double>(std::count_if(views.begin(), views.end(), [](const auto& view) {
        const auto* picture = dynamic_cast<const ui::ImageView*>(view.get());
        return picture && !picture->image();
    }));
}

void showPictures(benchmark::State& state, const std::string& html, double pictures) {
    auto& server = pictureServer();
    auto& loop = ns::RunLoop::main();
    double intake = 0, longest = 0, perPicture = 0, peak = 0, end = 0, before = 0, shownAfter = 0, notShown = 0;
    for (auto _ : state) {
        Shown shown;
        auto& web = shown.web;
        auto draw = [&] { shown.draw(); };
        draw();
        before = static_cast<double>(ns::residentBytes()) / kMegabyte;
        PeakResident resident;
        loop.setTimingMainThread(true);
        const double start = threadSeconds(), startWall = now();
        web->loadHTMLString(html, server.url("/"));
        loop.runUntil(
            [&] {
                shown.window->layoutIfNeeded();
                return picturesShown(*web);
            },
            120);
        shownAfter = now() - startWall;
        runUntilSettled();
        draw();
        notShown = picturesNotShown(*web);
        if (!picturesShown(*web) || notShown > 0) {
            loop.setTimingMainThread(false);
            state.SkipWithError((picturesShown(*web) ? std::to_string(int(notShown)) + " pictures showed nothing"
                                                    : std::string("the pictures near the screen never settled")).c_str());
            return;
        }
        intake = loop.mainThreadTimes()->stretches().longest();
        perPicture = (threadSeconds() - start) / pictures;
        auto& scroll = web->scrollView();
        // A screen down or up, its pictures let come.
        longestWork = 0;
        const auto turnPage = [&](double by) {
            double unused = 0;
            step(unused, [&] {
                const double y = scroll.contentOffset().y + by;
                scroll.setContentOffset({0, std::clamp(y, 0.0, scroll.maximumOffset().y)});
                draw();
            });
            runUntilSettled();
            step(unused, draw);
            // A person turns a page at most once a frame, and the main thread is back at its wait in between: each
            // turn is a step of its own.
            loop.advance(1.0 / 60);
        };
        while (scroll.contentOffset().y < scroll.maximumOffset().y) turnPage(460);
        while (scroll.contentOffset().y > 0) turnPage(-460);
        longest = loop.mainThreadTimes()->stretches().longest();
        loop.setTimingMainThread(false);
        peak = resident.megabytes();
        end = static_cast<double>(ns::residentBytes()) / kMegabyte;
    }
    state.counters["longest_ms"] = longest * 1e3;
    state.counters["intake_longest_ms"] = intake * 1e3;
    state.counters["intake_work_per_picture_ms"] = perPicture * 1e3;
    state.counters["shown_after_ms"] = shownAfter * 1e3;
    state.counters["not_shown"] = notShown;
    state.counters["resident_peak_MB"] = peak;
    state.counters["resident_end_MB"] = end;
    state.counters["resident_before_MB"] = before;
    state.counters["scroll_step_work_ms"] = longestWork * 1e3;
}

std::string picturesPage(int count) {
    std::string page = "<html><body>";
    for (int i = 0; i < count; ++i) page += "<img src=\"/tiny.png?" + std::to_string(i) + "\">";
    return page + "</body></html>";
}

const std::string largePictures =
    "<img src=\"/large.jpg\"><img src=\"/large-progressive.jpg\"><img src=\"/large.png\"><img src=\"/large.jpg?2\">";

// 78,000 points of paragraphs (one line and its gap each, about 24 points).
std::string farBelow(const std::string& pictures) {
    std::string page = "<html><body>";
    for (int i = 0; i < 3250; ++i) page += "<p>Paragraph " + std::to_string(i) + "</p>";
    return page + pictures + "</body></html>";
}

void BM_TwentyThousandPictures(benchmark::State& state) { showPictures(state, picturesPage(20000), 20000); }
BENCHMARK(BM_TwentyThousandPictures)->Unit(benchmark::kSecond)->Iterations(1);

void BM_TallPictures(benchmark::State& state) {
    showPictures(state, "<img src=\"/tall100.jpg\"><img src=\"/tall1000.jpg\"><img src=\"/tall3000.jpg\">", 3);
}
BENCHMARK(BM_TallPictures)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LargePicturesAtTheTop(benchmark::State& state) { showPictures(state, largePictures + "<p>end</p>", 4); }
BENCHMARK(BM_LargePicturesAtTheTop)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LargePicturesFarBelow(benchmark::State& state) { showPictures(state, farBelow(largePictures), 4); }
BENCHMARK(BM_LargePicturesFarBelow)->Unit(benchmark::kSecond)->Iterations(1);

// The costliest GIF the view takes, first on a page of small pictures: they are shown within about a second.
void BM_CostliestGifFirst(benchmark::State& state) {
    std::string page = "<html><body><img src=\"/costliest.gif\">";
    for (int i = 0; i < 20; ++i) page += "<img src=\"/tiny.png?" + std::to_string(i) + "\">";
    showPictures(state, page + "</body></html>", 21);
}
BENCHMARK(BM_CostliestGifFirst)->Unit(benchmark::kSecond)->Iterations(1);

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
