// An animated GIF of 100 frames played once, as an image view plays it: each frame made from the bytes the picture
// keeps, one at a time. Beside it, what it replaces: giflib's whole-file reader, which holds every frame. And a GIF
// whose data is nothing but clear codes, refused. Counters: frames shown, the most memory held (the playing's
// canvas and frames, or giflib's frames), and CPU per frame.
#include <benchmark/benchmark.h>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Image.h"
#include "graphics/testing/GifWriting.h"
#include "graphics/testing/Playing.h"

namespace {

constexpr double kMegabyte = 1 << 20;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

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
    const double start = threadSeconds();
    for (auto _ : state) {
        const auto picture = gfx::Image::decodeToFit(asView(gif), fit);
        const std::uint64_t own = picture->pixelBytes();
        frames = gfx::testing::playOnce(picture, [&](const gfx::Image::Ptr& frame, double, std::uint64_t held) {
            const std::uint64_t shown = std::uint64_t(frame->pixelWidth()) * frame->pixelHeight() * 4;
            mostHeld = std::max(mostHeld, own + held + shown);
        });
    }
    report(state, frames, mostHeld, threadSeconds() - start);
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
    const double start = threadSeconds();
    for (auto _ : state) {
        Source source{asView(gif)};
        int error = 0;
        GifFileType* file = DGifOpen(&source, readSource, &error);
        DGifSlurp(file);
        frames = std::size_t(file->ImageCount);
        held = 0;
        for (int i = 0; i < file->ImageCount; ++i)
            held += std::uint64_t(file->SavedImages[i].ImageDesc.Width) * file->SavedImages[i].ImageDesc.Height;
        DGifCloseFile(file, &error);
    }
    report(state, frames, held, threadSeconds() - start);
}
BENCHMARK(BM_GiflibWhole)->Args({500, 500})->Args({480, 270})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_ClearCodeGifRefused(benchmark::State& state) {
    // A 4000 × 4000 frame whose 9.5 MB of data is clear codes.
    static const std::vector<std::uint8_t> gif = gfx::testing::clearCodeGif(4000, 4000, 9'500'000);
    for (auto _ : state) benchmark::DoNotOptimize(gfx::Image::decode(asView(gif)));
}
BENCHMARK(BM_ClearCodeGifRefused)->Unit(benchmark::kMillisecond);

}  // namespace
