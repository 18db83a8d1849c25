// An animated GIF of 100 frames played once, as an image view plays it: each frame made from the bytes the picture
// keeps, one at a time. Beside it, what it replaces: giflib's whole-file reader, which holds every frame. And a GIF
// whose data is nothing but clear codes, refused. Counters: frames shown, the most memory held (the playing's
// canvas and frames, or giflib's frames), and CPU per frame. Then GIFs, ordinary and costly, playing in a window
// for seconds of real time: the share of a core a second of showing costs, and the resident size before, while and
// after they play.
#include <benchmark/benchmark.h>

#include <gif_lib.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "BenchPlaying.h"
#include "graphics/Image.h"
#include "graphics/testing/GifWriting.h"
#include "graphics/testing/Playing.h"

namespace {

constexpr double kMegabyte = 1 << 20;

// The counters every benchmark here reports, from what one pass did and the processor time of every pass.
void report(benchmark::State& state, std::size_t frames, std::uint64_t held, double cpuSeconds) {
    state.counters["frames"] = double(frames);
    state.counters["held_MB"] = double(held) / kMegabyte;
    state.counters["cpu_ms_per_frame"] = cpuSeconds * 1e3 / double(state.iterations()) / double(frames);
}

std::string_view asView(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

const std::vector<std::uint8_t>& animation(int width, int height) {
    static std::vector<std::uint8_t> bytes;
    static int madeWidth = 0, madeHeight = 0;
    if (madeWidth != width || madeHeight != height) {
        bytes = gfx::testing::ordinaryAnimation(width, height, 100);
        madeWidth = width;
        madeHeight = height;
    }
    return bytes;
}

// Played once at its whole size (range 0 × range 1), or fitted to 320 × 320 (range 2).
void BM_AnimationPlayedOnce(benchmark::State& state) {
    const auto& gif = animation(int(state.range(0)), int(state.range(1)));
    const gfx::Size fit = state.range(2) ? gfx::Size{320, 320} : gfx::Size{};
    std::size_t frames = 0;
    std::uint64_t mostHeld = 0;
    const double start = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        const auto picture = gfx::Image::decodeToFit(asView(gif), fit);
        if (!picture || !picture->isAnimated()) {
            state.SkipWithError("the GIF was not decoded as an animation");
            return;
        }
        const std::uint64_t own = picture->pixelBytes();
        frames = gfx::testing::playOnce(picture, [&](const gfx::Image::Ptr& frame, double, std::uint64_t held) {
            const std::uint64_t shown = std::uint64_t(frame->pixelWidth()) * frame->pixelHeight() * 4;
            mostHeld = std::max(mostHeld, own + held + shown);
        });
    }
    if (frames != 100) state.SkipWithError(("played " + std::to_string(frames) + " frames of 100").c_str());
    report(state, frames, mostHeld, bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start);
}
BENCHMARK(BM_AnimationPlayedOnce)
    ->Args({500, 500, 0})
    ->Args({500, 500, 1})
    ->Args({480, 270, 0})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

struct Source {
    std::string_view bytes;
    std::size_t at = 0;
};

int readSource(GifFileType* gif, GifByteType* out, int n) {
    auto* source = static_cast<Source*>(gif->UserData);
    const std::size_t count = std::min(std::size_t(n), source->bytes.size() - source->at);
    std::memcpy(out, source->bytes.data() + source->at, count);
    source->at += count;
    return int(count);
}

// giflib's whole-file reader on the same GIF: every frame's pixels held at once (one byte each, before colours).
void BM_GiflibWhole(benchmark::State& state) {
    const auto& gif = animation(int(state.range(0)), int(state.range(1)));
    std::size_t frames = 0;
    std::uint64_t held = 0;
    const double start = bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        Source source{asView(gif)};
        int error = 0;
        GifFileType* file = DGifOpen(&source, readSource, &error);
        if (!file || DGifSlurp(file) != GIF_OK) {
            if (file) DGifCloseFile(file, &error);
            state.SkipWithError("giflib did not read the GIF");
            return;
        }
        frames = std::size_t(file->ImageCount);
        held = 0;
        for (int i = 0; i < file->ImageCount; ++i)
            held += std::uint64_t(file->SavedImages[i].ImageDesc.Width) * file->SavedImages[i].ImageDesc.Height;
        DGifCloseFile(file, &error);
    }
    report(state, frames, held, bench::cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start);
}
BENCHMARK(BM_GiflibWhole)->Args({500, 500})->Args({480, 270})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_ClearCodeGifRefused(benchmark::State& state) {
    // A 4000 × 4000 frame whose 9.5 MB of data is clear codes.
    static const std::vector<std::uint8_t> gif = gfx::testing::clearCodeGif(4000, 4000, 9'500'000);
    for (auto _ : state) {
        std::string error;
        if (gfx::Image::decode(asView(gif), &error) || error.empty()) state.SkipWithError("the GIF was not refused");
    }
}
BENCHMARK(BM_ClearCodeGifRefused)->Unit(benchmark::kMillisecond);

// ---- Playing over time ----

using Gif = std::vector<std::uint8_t>;

// As many clear codes as a frame may hold: a hundred pixels' work each, for the pixel budget of 64 Mi pixels.
constexpr std::size_t kMostClearCodes = (64u << 20) / 128;

// 20 frames a second of 200 x 150.
Gif ordinaryGif() { return gfx::testing::ordinaryAnimation(200, 150, 20, 5); }

// 120 frames of 2300 x 2300 in the longest codes, each undone after it shows for a tenth of a second: a canvas and
// the part to undo of 21 MB each.
Gif costlyGif() {
    const Gif frame = gfx::testing::longestCodes(2300, 2300);
    Gif undone = {0x21, 0xF9, 0x04, 3 << 2, 10, 0, 0, 0};
    undone.insert(undone.end(), frame.begin(), frame.end());
    return gfx::testing::gifOfFrames(2300, 2300, std::vector<Gif>(120, undone), 0);
}

struct Shown {
    const char* name;
    std::vector<std::function<Gif()>> gifs;  // of each view in turn, each decoded as a picture of its own
    gfx::Rect frame;                         // of the first view; each further view beside it
    int views;
};

const Shown kShown[] = {
    {"an ordinary GIF", {ordinaryGif}, {60, 100, 200, 150}, 1},
    {"300 frames of 8192 x 8192 in the longest codes on a 16 x 16 screen",
     {[] { return gfx::testing::gifOfFrames(16, 16, std::vector<Gif>(300, gfx::testing::longestCodes(8192, 8192)), 0); }},
     {100, 100, 16, 16}, 1},
    {"50 frames of the most clear codes allowed",
     {[] {
         return gfx::testing::gifOfFrames(
             16, 16, std::vector<Gif>(50, gfx::testing::clearCodes(16, 16, kMostClearCodes, kMostClearCodes / 256)), 0);
     }},
     {100, 100, 16, 16}, 1},
    {"300 full 2800 x 2800 frames",
     {[] { return gfx::testing::gifOfFrames(2800, 2800, std::vector<Gif>(300, gfx::testing::longestCodes(2800, 2800)), 0); }},
     {10, 40, 300, 300}, 1},
    {"a 2800 x 2800 screen with three 1 x 1 frames, four playings",
     {[] {
         return gfx::testing::animatedGif(2800, 2800, {{}, {.left = 1400, .top = 1400}, {.left = 2799, .top = 2799}},
                                          0);
     }},
     {10, 40, 140, 140}, 4},
    {"120 frames of 2300 x 2300 undone after they show", {costlyGif}, {10, 40, 150, 150}, 1},
    {"four pictures of 120 frames of 2300 x 2300 undone after they show", {costlyGif}, {10, 40, 150, 150}, 4},
    {"an ordinary GIF beside a costly one", {ordinaryGif, costlyGif}, {10, 40, 150, 150}, 2},
};

void BM_PlayingOverTime(benchmark::State& state) {
    constexpr double kSeconds = 5;
    const Shown& shown = kShown[state.range(0)];
    state.SetLabel(shown.name);
    std::vector<Gif> gifs;
    for (const auto& gif : shown.gifs) gifs.push_back(gif());
    bench::configureScreen();
    const double start = double(ns::residentBytes());
    double playing = 0, after = 0, cpu = 0, mainThread = 0, framesASecond = 0, firstChangesASecond = 0;
    for (auto _ : state) {
        bench::PlayingWindow window;
        for (int i = 0; i < shown.views; ++i) {
            const gfx::Rect& first = shown.frame;
            const gfx::Rect frame(first.x() + (i % 2) * (first.width() + 10), first.y() + (i / 2) * (first.height() + 10),
                                  first.width(), first.height());
            if (!window.show(gifs[std::size_t(i) % gifs.size()], frame)) {
                state.SkipWithError("the GIF was not decoded as an animation");
                return;
            }
        }
        const auto played = window.play(kSeconds);
        window.end();
        after = double(ns::residentBytes());
        playing = double(played.mostResident);
        cpu = played.processCpu / played.seconds;
        mainThread = played.mainThreadCpu / played.seconds;
        framesASecond = double(played.frames) / played.seconds;
        firstChangesASecond = double(played.firstChanges) / played.seconds;
        if (played.frames == 0) {
            state.SkipWithError("no frame was painted");
            return;
        }
    }
    state.counters["cpu_pct_of_core"] = cpu * 100;
    state.counters["main_thread_pct_of_core"] = mainThread * 100;
    state.counters["frames_a_second"] = framesASecond;
    state.counters["first_changes_a_second"] = firstChangesASecond;
    state.counters["resident_start_MB"] = start / kMegabyte;
    state.counters["resident_playing_MB"] = playing / kMegabyte;
    state.counters["resident_after_MB"] = after / kMegabyte;
}
BENCHMARK(BM_PlayingOverTime)
    ->DenseRange(0, int(std::size(kShown)) - 1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
