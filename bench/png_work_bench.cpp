// What a PNG costs to examine and to decode to a 608-pixel box through the picture decoder, as a web page's picture
// is, beside a sound picture of the same size: pictures whose image data goes on far past their rows, one carrying
// thousands of colour profiles, and a large picture re-posted at a lower quality. Each counts the PNG bytes the
// library was handed.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "BenchTimeline.h"
#include "Classes/Menu/Sent/SentPicture.h"
#include "Share_Logic/OverallData.h"
#include "graphics/PictureDecoder.h"
#include "graphics/PngBytesRead.h"
#include "graphics/testing/PngWriting.h"

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

using Bytes = std::vector<std::uint8_t>;

void bigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

void chunk(Bytes& out, std::string_view type, const Bytes& body) {
    bigEndian(out, std::uint32_t(body.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    bigEndian(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// An RGBA PNG of `width` × `height` with detail everywhere, its image data going on past its rows to inflate to
// `moreMiB` mebibytes of zeros more, and `profiles` colour profiles of a mebibyte each before it.
std::string png(std::uint32_t width, std::uint32_t height, unsigned moreMiB, int profiles = 0) {
    Bytes rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        rows.push_back(0);
        for (std::uint32_t x = 0; x < width * 4; ++x) rows.push_back(std::uint8_t((x * 37) * (y * 91 + 7)));
    }
    Bytes stream{0x78, 0x01};
    const auto add = [&](const Bytes& part) { stream.insert(stream.end(), part.begin(), part.end()); };
    add(gfx::testing::rawDeflated(rows, Z_FULL_FLUSH));
    const Bytes zeros = gfx::testing::rawDeflated(Bytes(1u << 20, 0), Z_FULL_FLUSH);
    for (unsigned i = 0; i < moreMiB; ++i) add(zeros);
    add(gfx::testing::rawDeflated({}, Z_FINISH));
    bigEndian(stream, std::uint32_t(adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size()))));
    Bytes header;
    bigEndian(header, width);
    bigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(out, "IHDR", header);
    Bytes profile{'I', 'C', 'C', 0, 0};
    const Bytes inflating = gfx::testing::rawDeflated(Bytes(1u << 20, 'a'), Z_FINISH);
    profile.insert(profile.end(), {0x78, 0x01});
    profile.insert(profile.end(), inflating.begin(), inflating.end());
    bigEndian(profile, 0);
    for (int i = 0; i < profiles; ++i) chunk(out, "iCCP", profile);
    for (std::size_t at = 0; at < stream.size(); at += 1u << 20)
        chunk(out, "IDAT",
              Bytes(stream.begin() + std::ptrdiff_t(at),
                    stream.begin() + std::ptrdiff_t(std::min(stream.size(), at + (1u << 20)))));
    chunk(out, "IEND", {});
    return {out.begin(), out.end()};
}

// Examined, then decoded to a 608-pixel box, on a worker as the decoder's queue does it.
void decodeOnWorker(benchmark::State& state, const std::string& bytes) {
    bench::startTimelineSession();
    std::uint64_t read = 0;
    double cpu = 0;
    bool shown = true;
    for (auto _ : state) {
        std::thread([&] {
            const double start = threadSeconds();
            const std::uint64_t before = gfx::pngBytesReadOnThisThread();
            const auto header = gfx::PictureDecoder::examine(bytes);
            const auto result = gfx::PictureDecoder::decode(bytes, {608, 608});
            shown = header.shown() && result.image;
            read = gfx::pngBytesReadOnThisThread() - before;
            cpu += threadSeconds() - start;
        }).join();
    }
    if (!shown) state.SkipWithError("the picture was not shown");
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    state.counters["file_kB"] = double(bytes.size()) / 1024;
    state.counters["read_kB"] = double(read) / 1024;
}

void BM_SoundPng400x300(benchmark::State& state) { decodeOnWorker(state, png(400, 300, 0)); }
BENCHMARK(BM_SoundPng400x300)->Unit(benchmark::kMillisecond);

void BM_OnePixelPngWhoseDataInflatesTo10GiB(benchmark::State& state) {
    static const std::string bytes = png(1, 1, 10240);
    decodeOnWorker(state, bytes);
}
BENCHMARK(BM_OnePixelPngWhoseDataInflatesTo10GiB)->Unit(benchmark::kMillisecond);

void BM_SoundPng400x300FollowedBy1GiB(benchmark::State& state) {
    static const std::string bytes = png(400, 300, 1024);
    decodeOnWorker(state, bytes);
}
BENCHMARK(BM_SoundPng400x300FollowedBy1GiB)->Unit(benchmark::kMillisecond);

void BM_SoundPng400x300With9500Profiles(benchmark::State& state) {
    static const std::string bytes = png(400, 300, 0, 9500);
    decodeOnWorker(state, bytes);
}
BENCHMARK(BM_SoundPng400x300With9500Profiles)->Unit(benchmark::kMillisecond);

// A picture of 8192 × 8192 re-posted at a quality of 640 pixels: made ready for its upload on a send worker.
void BM_RepostedPng8192(benchmark::State& state) {
    static const std::string text = png(8192, 8192, 0);
    const ns::Bytes bytes(text.begin(), text.end());
    bench::startTimelineSession();
    OverallData::sharedOverallData()->setNPicQuality_width(640);
    OverallData::sharedOverallData()->setNPicQuality_height(640);
    bool prepared = true;
    double cpu = 0;
    for (auto _ : state) {
        std::thread([&] {
            const double start = threadSeconds();
            prepared = SentPicture::prepared(bytes) != nullptr;
            cpu += threadSeconds() - start;
        }).join();
    }
    if (!prepared) state.SkipWithError("the picture was not prepared");
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    state.counters["file_kB"] = double(bytes.size()) / 1024;
}
BENCHMARK(BM_RepostedPng8192)->Unit(benchmark::kMillisecond);

}  // namespace
