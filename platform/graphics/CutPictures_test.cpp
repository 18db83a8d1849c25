// Pictures whose data ends early show what came of them, as browsers show them: the rows, scans and pixels that
// came, the rest of the canvas as it was; the bytes are still told to be cut, so that the caches fetch them again.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "graphics/Image.h"
#include "graphics/PictureDecoder.h"
#include "graphics/testing/GifWriting.h"
#include "graphics/testing/JpegWriting.h"
#include "graphics/testing/Playing.h"
#include "graphics/testing/PngWriting.h"

namespace gfx {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string_view asView(const Bytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

Bytes prefix(const Bytes& bytes, std::size_t length) {
    EXPECT_LE(length, bytes.size());
    return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(length, bytes.size())));
}

// Samples that look like noise.
unsigned noise(int x, int y, int channel) {
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(channel + 1) * 83492791u;
    h = (h ^ h >> 13) * 0x5bd1e995u;
    return h ^ h >> 15;
}

Bytes noisyPng(int width, int height, bool interlaced) {
    return testing::pngOfKind({.name = "rgb", .interlaced = interlaced}, width, height,
                              [](int x, int y, int c) { return noise(x, y, c) & 0xff; });
}

Bytes noisyJpeg(int width, int height, int components, bool progressive, int restartRows = 0) {
    return testing::jpegByRows(
        width, height, components, progressive,
        [&](unsigned y, unsigned char* row) {
            for (int i = 0; i < width * components; ++i)
                row[i] = (noise(i / components, int(y), i % components) & 0x7f) + 64;
        },
        90, restartRows);
}

Bytes noisyGif(int width, int height, bool interlaced) {
    return testing::animatedGif(
        width, height, {{.width = width, .height = height, .interlaced = interlaced, .index = [](int x, int y) {
                             return int(noise(x, y, 0) % 4);
                         }}});
}

void putBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

void putPngChunk(Bytes& out, std::string_view type, const Bytes& content) {
    putBigEndian(out, std::uint32_t(content.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), content.begin(), content.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// A PNG of opaque noise whose every row is an image data chunk of its own: the data of the first n rows is its first
// n such chunks.
Bytes pngOfChunkedRows(int width, int height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBigEndian(header, std::uint32_t(width));
    putBigEndian(header, std::uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    putPngChunk(png, "IHDR", header);
    uLong adler = adler32(0, nullptr, 0);
    for (int y = 0; y < height; ++y) {
        Bytes row = {0};  // no filter
        for (int i = 0; i < width * 3; ++i) row.push_back(std::uint8_t(noise(i / 3, y, i % 3)));
        adler = adler32(adler, row.data(), uInt(row.size()));
        Bytes data = y == 0 ? Bytes{0x78, 0x01} : Bytes{};  // the stream's header
        const Bytes piece = testing::rawDeflated(row, Z_FULL_FLUSH);
        data.insert(data.end(), piece.begin(), piece.end());
        putPngChunk(png, "IDAT", data);
    }
    Bytes last = testing::rawDeflated({}, Z_FINISH);
    putBigEndian(last, std::uint32_t(adler));
    putPngChunk(png, "IDAT", last);
    putPngChunk(png, "IEND", {});
    return png;
}

// Where the `n`th (from 1) occurrence of `marker` ends, or the data's end.
std::size_t after(const Bytes& bytes, std::string_view marker, int n) {
    const Bytes sought(marker.begin(), marker.end());
    auto at = bytes.begin();
    for (int i = 0; i < n && at != bytes.end(); ++i) {
        at = std::search(at, bytes.end(), sought.begin(), sought.end());
        if (at != bytes.end()) at += std::ptrdiff_t(sought.size());
    }
    return std::size_t(at - bytes.begin());
}

// The end of the PNG's `n`th image data chunk.
std::size_t afterPngChunks(const Bytes& png, int n) {
    const std::size_t type = after(png, "IDAT", n) - 4;
    const std::size_t length = std::size_t(png[type - 4]) << 24 | std::size_t(png[type - 3]) << 16 |
                               std::size_t(png[type - 2]) << 8 | png[type - 1];
    return type + 4 + length + 4;
}

// A GIF frame of `width` × `height` on a screen of four greys whose pixels each take six bits of its data (a clear
// code, then the pixel's index), so that the data of the first 4n pixels is its first 3n bytes.
Bytes gifOfSixBitPixels(int width, int height, bool interlaced) {
    Bytes frame = testing::frameOfCodes(width, height, [&](const auto& put) {
        for (int i = 0; i < width * height; ++i) put(4), put(1 + unsigned(i) % 3);
    });
    if (interlaced) frame[9] = 0x40;
    return testing::gifOfFrames(width, height, {frame}, std::nullopt, 2);
}
constexpr std::size_t kSixBitPixelsStart = 13 + 4 * 3 + 11 + 1;  // the screen, its table, the descriptor, a length

// The place in data order of a picture's pixel: `ranked(x, y)` of a pixel that came is lower than that of any
// pixel that did not.
using Order = std::function<std::uint64_t(int x, int y)>;

Order rowsInOrder(int width) {
    return [width](int x, int y) { return std::uint64_t(y) * unsigned(width) + unsigned(x); };
}

// Rows in passes: `pass(x, y)` gives a pixel's.
Order rowsInPasses(int width, int height, const std::function<int(int, int)>& pass) {
    return [=](int x, int y) {
        return std::uint64_t(pass(x, y)) * unsigned(width) * unsigned(height) + rowsInOrder(width)(x, y);
    };
}

int adam7Pass(int x, int y) {
    constexpr int kPass[8][8] = {{0, 5, 3, 5, 1, 5, 3, 5}, {6, 6, 6, 6, 6, 6, 6, 6}, {4, 5, 4, 5, 4, 5, 4, 5},
                                 {6, 6, 6, 6, 6, 6, 6, 6}, {2, 5, 3, 5, 2, 5, 3, 5}, {6, 6, 6, 6, 6, 6, 6, 6},
                                 {4, 5, 4, 5, 4, 5, 4, 5}, {6, 6, 6, 6, 6, 6, 6, 6}};
    return kPass[y % 8][x % 8];
}

int gifPass(int, int y) { return y % 8 == 0 ? 0 : y % 8 == 4 ? 1 : y % 4 == 2 ? 2 : 3; }

// Decoded on a worker, as pictures are.
PictureDecoder::Result decoded(const Bytes& bytes) {
    PictureDecoder::Result result;
    std::thread([&] { result = PictureDecoder::decode(asView(bytes), {}); }).join();
    return result;
}

// Cut at every length, a picture of opaque pixels shows, once its header has come, the pixels that came in the order
// its data holds them, each as the whole picture has it, and the rest transparent; a progressive JPEG shows the
// whole picture once its first scan has come. Only the bytes that close the file missing, it is whole. Every cut is
// unusable, so that the caches let it go.
TEST(CutPictures, EveryCutShowsThePixelsThatCameInTheOrderTheyCame) {
    constexpr int kWidth = 24, kHeight = 40;
    const struct {
        const char* name;
        Bytes bytes;
        Order order;          // none: a picture of several scans
        std::size_t closing;  // the bytes that only close the file
    } kinds[] = {
        {"png", noisyPng(kWidth, kHeight, false), rowsInOrder(kWidth), 12},
        {"interlaced png", noisyPng(kWidth, kHeight, true), rowsInPasses(kWidth, kHeight, adam7Pass), 12},
        {"jpeg", noisyJpeg(kWidth, kHeight, 3, false), rowsInOrder(kWidth), 2},
        {"progressive jpeg", noisyJpeg(kWidth, kHeight, 3, true), nullptr, 2},
        {"gif", noisyGif(kWidth, kHeight, false), rowsInOrder(kWidth), 1},
        {"interlaced gif", noisyGif(kWidth, kHeight, true), rowsInPasses(kWidth, kHeight, gifPass), 1},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto whole = Image::decode(kind.bytes);
        ASSERT_TRUE(whole);
        const auto& expected = whole->pixels();
        const std::size_t firstScanEnd = after(kind.bytes, "\xFF\xDA", 2);
        bool given = false;
        std::size_t shownBefore = 0;
        for (std::size_t length = 0; length < kind.bytes.size(); ++length) {
            SCOPED_TRACE(::testing::Message() << "cut at " << length << " of " << kind.bytes.size());
            const Bytes cut = prefix(kind.bytes, length);
            std::string error;
            const auto image = Image::decode(cut, &error);
            if (!image) {
                EXPECT_FALSE(given) << "a longer cut gave a picture";
                EXPECT_FALSE(error.empty());
                continue;
            }
            given = true;
            ASSERT_EQ(image->size(), whole->size());
            const auto& pixels = image->pixels();
            if (length + kind.closing >= kind.bytes.size()) {
                EXPECT_EQ(pixels, expected);
            }
            if (!kind.order) {
                if (length >= firstScanEnd) {
                    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), 0);
                }
                continue;
            }
            std::uint64_t lastShown = 0, firstMissing = std::numeric_limits<std::uint64_t>::max();
            std::size_t shown = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const std::size_t i = std::size_t(y) * kWidth + std::size_t(x);
                    if (pixels[i] == 0) {
                        firstMissing = std::min(firstMissing, kind.order(x, y));
                        continue;
                    }
                    ASSERT_EQ(pixels[i], expected[i]) << "at " << x << ", " << y;
                    lastShown = std::max(lastShown, kind.order(x, y));
                    ++shown;
                }
            EXPECT_TRUE(shown == 0 || lastShown < firstMissing) << "a pixel shows that came after one missing";
            EXPECT_GE(shown, shownBefore);
            shownBefore = shown;
        }
        EXPECT_TRUE(!kind.order || shownBefore > 0);
    }
}

// The pieces the decoder's users met, each showing as browsers show it: the pixels of the whole picture that came,
// the rest transparent; and each whose bytes are cut is unusable, so that the caches fetch it again.
TEST(CutPictures, ThePiecesThatCameShowAsBrowsersShowThem) {
    const Bytes tall = pngOfChunkedRows(16, 480), short28 = pngOfChunkedRows(16, 28);
    const Bytes whole128 = noisyPng(16, 128, false);
    const Bytes jpeg = noisyJpeg(16, 40, 1, false, 1);  // a restart marker after each row of blocks, 8 pixels high
    const Bytes gif = noisyGif(16, 16, false);
    const Bytes gifOf4 = gifOfSixBitPixels(2, 2, false), interlaced = gifOfSixBitPixels(8, 32, true);
    const Bytes endedOf4 = testing::gifOfFrames(
        2, 2, {testing::frameOfCodes(2, 2, [](const auto& put) { put(4), put(1); })}, std::nullopt, 2);
    const auto allRows = [](int, int) { return true; };
    const auto rowsAbove = [](int rows) { return [rows](int, int y) { return y < rows; }; };
    const struct {
        const char* name;
        Bytes whole;  // whose pixels show where `shown`
        Bytes cut;
        std::function<bool(int x, int y)> shown;
        bool cutShort = true;  // the bytes end before the format does
    } cases[] = {
        {"a PNG whose rows all came, and a further chunk's header is cut", whole128,
         prefix(whole128, whole128.size() - 8), allRows},
        {"a PNG with 400 of its 480 rows", tall, prefix(tall, afterPngChunks(tall, 400)), rowsAbove(400)},
        {"a PNG with 12 of its 28 rows", short28, prefix(short28, afterPngChunks(short28, 12)), rowsAbove(12)},
        {"a PNG cut within its 13th row of 28", short28, prefix(short28, afterPngChunks(short28, 12) + 20),
         rowsAbove(12)},
        {"a JPEG whose only missing piece is its end marker", jpeg, prefix(jpeg, jpeg.size() - 2), allRows},
        {"a JPEG cut after 16 of its 40 rows", jpeg, prefix(jpeg, after(jpeg, "\xFF\xD1", 1)), rowsAbove(16)},
        {"a JPEG cut within its rows 17 to 24", jpeg, prefix(jpeg, after(jpeg, "\xFF\xD1", 1) + 10), rowsAbove(16)},
        {"a GIF missing only its last block terminator and trailer", gif, prefix(gif, gif.size() - 2), allRows},
        {"a GIF frame with 1 of its 4 pixels, its GIF cut", gifOf4, prefix(gifOf4, kSixBitPixelsStart + 1),
         [](int x, int y) { return x == 0 && y == 0; }},
        {"a GIF frame whose end code comes after 1 of its 4 pixels, its GIF whole", gifOf4, endedOf4,
         [](int x, int y) { return x == 0 && y == 0; }, false},
        // The first pass's 4 rows and a row and a half of the second's: 44 pixels.
        {"an interlaced GIF cut in its second pass", interlaced, prefix(interlaced, kSixBitPixelsStart + 33),
         [](int x, int y) { return y % 8 == 0 || y == 4 || (y == 12 && x < 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto whole = Image::decode(c.whole);
        ASSERT_TRUE(whole);
        const auto result = decoded(c.cut);
        ASSERT_TRUE(result.image) << result.error;
        EXPECT_EQ(result.unusable, c.cutShort);
        EXPECT_EQ(PictureDecoder::examine(asView(c.cut)).unusable, c.cutShort);
        ASSERT_EQ(result.image->size(), whole->size());
        std::vector<std::uint32_t> expected = whole->pixels();
        for (int y = 0; y < whole->pixelHeight(); ++y)
            for (int x = 0; x < whole->pixelWidth(); ++x)
                if (!c.shown(x, y)) expected[std::size_t(y) * std::size_t(whole->pixelWidth()) + std::size_t(x)] = 0;
        EXPECT_EQ(result.image->pixels(), expected);
    }
}

// What libjpeg's buffered-image mode shows of a progressive JPEG once the bytes there are read: the picture from the
// scans that came.
std::vector<std::uint32_t> scansThatCame(const Bytes& jpeg) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.buffered_image = TRUE;
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    while (jpeg_consume_input(&cinfo) != JPEG_REACHED_EOI) {
    }
    jpeg_start_output(&cinfo, cinfo.input_scan_number);
    std::vector<std::uint32_t> pixels(std::size_t(cinfo.output_width) * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        auto* row = reinterpret_cast<JSAMPROW>(pixels.data() + std::size_t(cinfo.output_scanline) * cinfo.output_width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_output(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

// A progressive JPEG cut within a scan shows the whole picture from the scans that came, as libjpeg's buffered-image
// mode gives it; the more scans came, the nearer it is to the whole picture.
TEST(CutPictures, AProgressiveJpegCutInAScanShowsTheScansThatCame) {
    const Bytes jpeg = noisyJpeg(64, 48, 3, true);
    const auto whole = Image::decode(jpeg);
    ASSERT_TRUE(whole);
    const auto distance = [&](const std::vector<std::uint32_t>& pixels) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                sum += unsigned(std::abs(int(pixels[i] >> shift & 0xff) - int(whole->pixels()[i] >> shift & 0xff)));
        return sum;
    };
    std::uint64_t before = std::numeric_limits<std::uint64_t>::max();
    for (const int scan : {5, 10}) {
        SCOPED_TRACE(::testing::Message() << "cut in scan " << scan);
        // The scan's data, past its header, up to the next marker.
        const std::size_t header = after(jpeg, "\xFF\xDA", scan);
        const std::size_t start = header + (std::size_t(jpeg[header]) << 8 | jpeg[header + 1]);
        std::size_t end = start;
        while (end + 1 < jpeg.size() && !(jpeg[end] == 0xFF && jpeg[end + 1] != 0)) ++end;
        ASSERT_LT(start + 10, end);
        const Bytes cut = prefix(jpeg, (start + end) / 2);
        const auto result = decoded(cut);
        ASSERT_TRUE(result.image) << result.error;
        EXPECT_TRUE(result.unusable);
        EXPECT_EQ(result.image->pixels(), scansThatCame(cut));
        EXPECT_EQ(std::count(result.image->pixels().begin(), result.image->pixels().end(), 0u), 0);
        const std::uint64_t off = distance(result.image->pixels());
        EXPECT_GT(off, 0u);
        EXPECT_LT(off, before);
        before = off;
    }
}

// Past a frame whose data is short (one pixel short, its end code at 40 %, no data at all), an animation plays on:
// each frame draws the pixels that came over the canvas as it was, and every frame shows for its time.
TEST(CutPictures, AnAnimationPlaysOnPastAShortFrame) {
    constexpr int kPixels = 10;  // of each frame, the whole screen of 5 × 2
    const int came[] = {kPixels, kPixels, kPixels - 1, 4, 0, kPixels, kPixels};
    std::vector<Bytes> frames;
    for (int i = 0; i < int(std::size(came)); ++i) {
        const std::uint8_t control[] = {0x21, 0xF9, 4, 0, std::uint8_t(10 + i), 0, 0, 0};
        Bytes frame(std::begin(control), std::end(control));
        const Bytes data = came[i] == 0 ? Bytes{0x2c, 0, 0, 0, 0, 5, 0, 2, 0, 0, 2, 0}
                                        : testing::frameOfCodes(5, 2, [&](const auto& put) {
                                              for (int p = 0; p < came[i]; ++p) put(4), put(1 + unsigned(i) % 3);
                                          });
        frame.insert(frame.end(), data.begin(), data.end());
        frames.push_back(frame);
    }
    const auto picture = Image::decode(testing::gifOfFrames(5, 2, frames, std::nullopt, 2));
    ASSERT_TRUE(picture && picture->isAnimated());
    const testing::Played played = testing::playedOnce(picture);
    ASSERT_EQ(played.frames.size(), std::size(came));
    std::vector<std::uint32_t> canvas(kPixels, 0);
    for (std::size_t i = 0; i < std::size(came); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        std::fill(canvas.begin(), canvas.begin() + came[i], 0xff000000u | unsigned(1 + i % 3) * 85 * 0x010101u);
        EXPECT_EQ(played.frames[i]->pixels(), canvas);
        EXPECT_DOUBLE_EQ(played.durations[i], (10 + double(i)) / 100);
    }
}

}  // namespace
}  // namespace gfx
