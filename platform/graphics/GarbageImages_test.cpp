// Pictures corrupted or claiming huge sizes: decoding refuses them with a reason, and never allocates what the header
// claims before checking it. (Pictures cut short show what came of them: CutPictures_test.cpp.)
#include "graphics/Image.h"
#include "graphics/PixelShrinker.h"
#include "graphics/PngBytesRead.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/testing/GifWriting.h"
#include "graphics/testing/HeldMemory.h"
#include "graphics/testing/JpegWriting.h"
#include "graphics/testing/PixelTesting.h"
#include "graphics/testing/Playing.h"
#include "graphics/testing/PngWriting.h"

namespace gfx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture with detail everywhere, so every part of the encoded data matters.
Image::Ptr noisy(int w, int h) {
    std::vector<testing::Pixel> set;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) set.push_back({x, y, Color::rgb255((x * 37) % 256, (y * 91) % 256, (x * y) % 256)});
    return testing::picture(w, h, Color::white(), set);
}

Bytes progressiveJpeg(int w, int h) {
    return testing::jpegByRows(w, h, 1, true, [w](unsigned y, unsigned char* row) {
        for (int x = 0; x < w; ++x) row[std::size_t(x)] = static_cast<unsigned char>((x * 31 + y * 7) % 256);
    });
}

// One frame of w × h pixels of every colour of a 4-colour table.
Bytes gif(int w, int h) {
    Bytes out;
    int err = 0;
    GifFileType* file = EGifOpen(&out, [](GifFileType* g, const GifByteType* data, int n) {
        auto* o = static_cast<Bytes*>(g->UserData);
        o->insert(o->end(), data, data + n);
        return n;
    }, &err);
    GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(file, w, h, 2, 0, map);
    EGifPutImageDesc(file, 0, 0, w, h, false, nullptr);
    std::vector<GifByteType> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[std::size_t(x)] = GifByteType((x * 7 + y * 3) % 4);
        EGifPutLine(file, row.data(), w);
    }
    EGifCloseFile(file, &err);
    GifFreeMapObject(map);
    return out;
}

void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * (width - 1 - i)));
}

std::size_t find(const Bytes& bytes, std::initializer_list<std::uint8_t> marker) {
    const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    return at == bytes.end() ? bytes.size() : std::size_t(at - bytes.begin());
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return ~crc;
}

std::string_view asView(const Bytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

void expectRefused(const Bytes& bytes, const std::string& what) {
    std::string error;
    EXPECT_EQ(Image::decode(bytes, &error), nullptr) << what;
    EXPECT_FALSE(error.empty()) << what;
}

// Read a row at a time and shrunk as they come, a PNG cut short gives what decoding it whole and shrinking that gives,
// and one with a damaged chunk is refused with a reason, interlaced or not; damage its checksum does not catch (a
// chunk's checksum made again) decodes at most to garbage of the right size.
TEST(GarbageImages, PngsCutShortShrinkAsTheyAreReadAndDamagedOnesAreRefused) {
    for (const bool interlaced : {false, true}) {
        const Bytes png = testing::pngOfKind({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, interlaced}, 24, 24,
                                             [](int x, int y, int c) { return unsigned((x * 37 + c) * (y * 91 + 7)); });
        const auto fitted = [&](const Bytes& bytes, std::string* error) {
            return Image::decodeToFit(asView(bytes), {8, 8}, error);
        };
        ASSERT_TRUE(fitted(png, nullptr));
        const std::string kind = interlaced ? "interlaced png" : "png";
        for (std::size_t length = 0; length + 12 < png.size(); ++length) {
            const Bytes cut(png.begin(), png.begin() + std::ptrdiff_t(length));
            std::string error;
            const auto whole = Image::decode(cut);
            const auto shrunk = fitted(cut, &error);
            ASSERT_EQ(shrunk != nullptr, whole != nullptr) << kind << " cut at " << length;
            if (!whole) {
                EXPECT_FALSE(error.empty()) << kind << " cut at " << length;
                continue;
            }
            EXPECT_EQ(shrunk->pixels(), PixelShrinker::shrunk(whole->pixels(), 24, 24, 8, 8))
                << kind << " cut at " << length;
        }
        const std::size_t type = find(png, {'I', 'D', 'A', 'T'});
        ASSERT_LT(type, png.size());
        std::size_t length = 0;
        for (std::size_t i = type - 4; i < type; ++i) length = length << 8 | png[i];
        for (std::size_t at = type + 4; at < type + 4 + length; ++at) {
            Bytes damaged = png;
            damaged[at] ^= 0x5a;
            std::string error;
            EXPECT_EQ(fitted(damaged, &error), nullptr) << kind << " damaged at " << at;
            EXPECT_FALSE(error.empty()) << kind << " damaged at " << at;
            putBigEndian(damaged, type + 4 + length, crc32(damaged.data() + type, length + 4), 4);
            if (const auto image = fitted(damaged, &error)) {
                EXPECT_EQ(image->size(), (Size{8, 8})) << kind << " at " << at;
            }
        }
    }
}

// Decoded to fit `fit`, a picture holds no more than its header counts beside the pixels it gives (an animation's
// first frame, and the bytes it keeps) and what the libraries keep of their own (structures, the inflater's window).
Image::Ptr decodedWithinItsHeader(const Bytes& bytes, Size fit) {
    const auto header = Image::readHeader(asView(bytes));
    EXPECT_TRUE(header);
    Image::Ptr image;
    const auto held = testing::HeldMemory::peakWhile([&] { image = Image::decodeToFit(asView(bytes), fit); });
    if (header && image && held) {
        EXPECT_LT(*held, header->decodeBytes + image->pixelBytes() + (256u << 10));
    }
    return image;
}

// A chunk of the type with its content and checksum.
Bytes pngChunk(std::string_view type, const Bytes& content) {
    Bytes chunk(8, 0);
    putBigEndian(chunk, 0, std::uint32_t(content.size()), 4);
    std::copy(type.begin(), type.end(), chunk.begin() + 4);
    chunk.insert(chunk.end(), content.begin(), content.end());
    chunk.resize(chunk.size() + 4);
    putBigEndian(chunk, chunk.size() - 4, crc32(chunk.data() + 4, content.size() + 4), 4);
    return chunk;
}

// The PNG with the chunks put before its pixel data.
Bytes withChunks(Bytes png, const std::vector<Bytes>& chunks) {
    const std::size_t pixels = find(png, {'I', 'D', 'A', 'T'}) - 4;
    for (const Bytes& chunk : chunks) png.insert(png.begin() + std::ptrdiff_t(pixels), chunk.begin(), chunk.end());
    return png;
}

Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// `size` bytes of text, compressed as zlib does.
Bytes deflated(std::size_t size) {
    const std::string text(size, 'a');
    uLongf length = compressBound(uLong(size));
    Bytes out(length);
    compress2(out.data(), &length, reinterpret_cast<const Bytef*>(text.data()), uLong(size), 9);
    out.resize(length);
    return out;
}

// The chunks no picture shown uses: text (plain, compressed, international), suggested palettes, calibration,
// physical scale.
std::vector<std::pair<std::string, Bytes>> unusedChunks() {
    const auto joined = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const Bytes nul{0};
    return {
        {"tEXt", joined({textBytes("Comment"), nul, textBytes("made here")})},
        {"zTXt", joined({textBytes("Comment"), nul, nul, deflated(1000)})},
        {"iTXt", joined({textBytes("Comment"), nul, Bytes{1, 0}, nul, nul, deflated(1000)})},
        {"sPLT", joined({textBytes("colours"), nul, Bytes{8, 255, 0, 0, 255, 0, 1}})},
        {"pCAL", joined({textBytes("depth"), nul, Bytes{0, 0, 0, 0, 0, 0, 0, 255, 0, 2}, textBytes("m"), nul,
                         textBytes("0"), nul, textBytes("1")})},
        {"sCAL", joined({Bytes{1}, textBytes("0.5"), nul, textBytes("0.5")})},
    };
}

// A chunk's length is checked against the bytes there before anything is read on its word: one claiming about
// 2 GB in a picture of a few hundred bytes is refused at once. Chunks no picture shown uses are left unread and
// cost nothing, so the picture with them decodes as it does without them.
TEST(GarbageImages, PngChunksCostNoMoreThanTheirBytesAndUnusedOnesNothing) {
    const Bytes png = noisy(16, 16)->pngData();
    const auto plain = Image::decode(png);
    ASSERT_TRUE(plain);
    for (const auto& [type, content] : unusedChunks()) {
        SCOPED_TRACE(type);
        Bytes chunk = pngChunk(type, content);
        const auto sound = Image::decode(withChunks(png, {chunk}));
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->pixels(), plain->pixels());

        putBigEndian(chunk, 0, 0x74000019, 4);
        const Bytes claiming = withChunks(png, {chunk});
        const std::string_view bytes = asView(claiming);
        std::string error;
        EXPECT_FALSE(Image::readHeader(bytes, &error));
        EXPECT_EQ(error, "PNG: a chunk runs past the end of the data");
        EXPECT_EQ(Image::decodeToFit(bytes, {8, 8}, &error), nullptr);
        EXPECT_EQ(error, "PNG: a chunk runs past the end of the data");
    }
    // The chunks the pixels depend on are read whatever the chunks around them: a transparent colour still shows.
    const auto [type, content] = unusedChunks().front();
    const auto black = Image::decode(withChunks(png, {pngChunk(type, content), pngChunk("tRNS", {0, 0, 0, 0, 0, 0})}));
    ASSERT_TRUE(black);
    EXPECT_EQ(black->pixelAt(0, 0), Color::clear());
}

// Compressed text is never inflated: a picture of many text chunks, each of which would inflate to megabytes,
// holds what a picture without them holds.
TEST(GarbageImages, CompressedPngTextIsNeverInflated) {
    const Bytes png = noisy(16, 16)->pngData();
    const Bytes text = deflated(4u << 20);
    std::vector<Bytes> chunks;
    for (int i = 0; i < 12; ++i) {
        const Bytes keyword = textBytes("Comment");
        Bytes ztxt = keyword, itxt = keyword;
        ztxt.insert(ztxt.end(), {0, 0});
        ztxt.insert(ztxt.end(), text.begin(), text.end());
        itxt.insert(itxt.end(), {0, 1, 0, 0, 0});
        itxt.insert(itxt.end(), text.begin(), text.end());
        chunks.push_back(pngChunk("zTXt", ztxt));
        chunks.push_back(pngChunk("iTXt", itxt));
    }
    const auto image = decodedWithinItsHeader(withChunks(png, chunks), {8, 8});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels(), Image::decodeToFit(asView(png), {8, 8})->pixels());
}

// A PNG of `rows` (its filtered pixel data) under the header, its data in IDAT chunks of at most `chunkBytes`.
Bytes pngOfData(unsigned width, unsigned height, bool interlaced, const Bytes& data, std::size_t chunkBytes) {
    Bytes header(13, 0);
    putBigEndian(header, 0, width, 4);
    putBigEndian(header, 4, height, 4);
    header[8] = 8;
    header[9] = PNG_COLOR_TYPE_RGB_ALPHA;
    header[12] = interlaced;
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto add = [&](const Bytes& chunk) { png.insert(png.end(), chunk.begin(), chunk.end()); };
    add(pngChunk("IHDR", header));
    for (std::size_t at = 0; at < data.size(); at += chunkBytes)
        add(pngChunk("IDAT", Bytes(data.begin() + std::ptrdiff_t(at),
                                   data.begin() + std::ptrdiff_t(std::min(data.size(), at + chunkBytes)))));
    add(pngChunk("IEND", {}));
    return png;
}

// The filtered pixel data of an RGBA picture with detail everywhere: each row of each pass (one pass, or the seven of
// an interlaced picture) a filter byte of none and its pixels.
Bytes noisyRows(unsigned width, unsigned height, bool interlaced) {
    constexpr unsigned xStart[] = {0, 4, 0, 2, 0, 1, 0}, xStep[] = {8, 8, 4, 4, 2, 2, 1};
    constexpr unsigned yStart[] = {0, 0, 4, 0, 2, 0, 1}, yStep[] = {8, 8, 8, 4, 4, 2, 2};
    Bytes rows;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const unsigned x0 = interlaced ? xStart[pass] : 0, dx = interlaced ? xStep[pass] : 1;
        const unsigned y0 = interlaced ? yStart[pass] : 0, dy = interlaced ? yStep[pass] : 1;
        if (x0 >= width) continue;
        for (unsigned y = y0; y < height; y += dy) {
            rows.push_back(0);
            for (unsigned x = x0; x < width; x += dx)
                for (unsigned c = 0; c < 4; ++c) rows.push_back(std::uint8_t((x * 37 + c) * (y * 91 + 7)));
        }
    }
    return rows;
}

// A zlib stream of `rows` that goes on past them to inflate to `moreMiB` mebibytes of zeros more, each from about a
// kilobyte.
Bytes streamGoingOnPast(const Bytes& rows, unsigned moreMiB) {
    Bytes stream{0x78, 0x01};
    const auto add = [&](const Bytes& part) { stream.insert(stream.end(), part.begin(), part.end()); };
    add(testing::rawDeflated(rows, Z_FULL_FLUSH));
    const Bytes zeros(1u << 20, 0);
    const Bytes piece = testing::rawDeflated(zeros, Z_FULL_FLUSH);
    uLong sum = adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size()));
    const uLong zerosSum = adler32(adler32(0, nullptr, 0), zeros.data(), uInt(zeros.size()));
    for (unsigned i = 0; i < moreMiB; ++i) {
        add(piece);
        sum = adler32_combine(sum, zerosSum, z_off_t(zeros.size()));
    }
    add(testing::rawDeflated({}, Z_FINISH));
    stream.resize(stream.size() + 4);
    putBigEndian(stream, stream.size() - 4, std::uint32_t(sum), 4);
    return stream;
}

// Once a picture's rows are out it is done: image data that goes on past them, however far it would inflate, is
// never handed to the library, so that a picture costs the data of its rows. A one-pixel picture whose data would
// inflate to a gibibyte, and a sound picture followed by as much, in one chunk or many, interlaced or not, read no more
// than the picture without what follows, and give its pixels.
TEST(GarbageImages, PngImageDataPastItsRowsIsNeverRead) {
    struct Case {
        const char* name;
        unsigned width, height;
        bool interlaced;
        std::size_t chunkBytes;
    };
    for (const Case& c : {Case{"one pixel, one chunk", 1, 1, false, 1u << 24},
                          Case{"one interlaced pixel, one chunk", 1, 1, true, 1u << 24},
                          Case{"a sound picture, many chunks", 400, 300, false, 1u << 16},
                          Case{"a sound interlaced picture, one chunk", 400, 300, true, 1u << 24}}) {
        SCOPED_TRACE(c.name);
        const Bytes rows = noisyRows(c.width, c.height, c.interlaced);
        Bytes alone{0x78, 0x01};
        const Bytes body = testing::rawDeflated(rows, Z_FINISH);
        alone.insert(alone.end(), body.begin(), body.end());
        alone.resize(alone.size() + 4);
        putBigEndian(alone, alone.size() - 4,
                     std::uint32_t(adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size()))), 4);
        const Bytes picture = pngOfData(c.width, c.height, c.interlaced, alone, c.chunkBytes);
        const Bytes hostile = pngOfData(c.width, c.height, c.interlaced, streamGoingOnPast(rows, 1024), c.chunkBytes);
        ASSERT_GT(hostile.size(), 1000000u);
        for (const Size fit : {Size{}, Size{100, 100}}) {
            const auto expected = Image::decodeToFit(asView(picture), fit);
            ASSERT_TRUE(expected);
            const std::uint64_t before = pngBytesReadOnThisThread();
            std::string error;
            const auto image = Image::decodeToFit(asView(hostile), fit, &error);
            const std::uint64_t read = pngBytesReadOnThisThread() - before;
            ASSERT_TRUE(image) << error;
            EXPECT_EQ(image->pixels(), expected->pixels());
            // The picture's own data, and at most what the library reads of its data at once.
            EXPECT_LT(read, picture.size() + (16u << 10));
        }
    }
}

// The format allows one colour profile: a picture with thousands, each of which would inflate to a megabyte, reads
// the first and leaves the rest unread, its header and its pixels both.
TEST(GarbageImages, OnlyAPngsFirstColourProfileIsRead) {
    const Bytes png = noisy(400, 300)->pngData();
    Bytes profile = textBytes("ICC Profile");
    profile.insert(profile.end(), {0, 0});
    const Bytes inflating = deflated(1u << 20);
    profile.insert(profile.end(), inflating.begin(), inflating.end());
    const Bytes chunk = pngChunk("iCCP", profile);
    Bytes chunks;
    for (int i = 0; i < 3000; ++i) chunks.insert(chunks.end(), chunk.begin(), chunk.end());
    const Bytes many = withChunks(png, {chunks});
    const Bytes one = withChunks(png, {chunk});
    ASSERT_GT(many.size(), 3000 * inflating.size());

    const std::uint64_t start = pngBytesReadOnThisThread();
    const auto header = Image::readHeader(asView(many));
    const std::uint64_t headerRead = pngBytesReadOnThisThread() - start;
    ASSERT_TRUE(header);
    EXPECT_EQ(header->size, (Size{400, 300}));
    EXPECT_LT(headerRead, 2 * chunk.size());

    const auto expected = Image::decodeToFit(asView(one), {100, 100});
    const std::uint64_t before = pngBytesReadOnThisThread();
    const auto image = Image::decodeToFit(asView(many), {100, 100});
    const std::uint64_t read = pngBytesReadOnThisThread() - before;
    ASSERT_TRUE(image && expected);
    EXPECT_EQ(image->pixels(), expected->pixels());
    EXPECT_LT(read, one.size() + 1024);
}

TEST(GarbageImages, HugeClaimedSizesAreRefusedBeforeAnythingIsAllocated) {
    Bytes png = noisy(4, 4)->pngData();
    putBigEndian(png, 16, 100000, 4);  // IHDR width and height, then its checksum
    putBigEndian(png, 20, 100000, 4);
    putBigEndian(png, 29, crc32(png.data() + 12, 17), 4);
    expectRefused(png, "png 100000 × 100000");
    // A PNG of 16-bit samples or interlaced takes about twice as long a pixel to decode, and may have half as many.
    for (const testing::PngKind& kind : {testing::PngKind{"8-bit"}, testing::PngKind{.name = "16-bit", .bitDepth = 16},
                                         testing::PngKind{.name = "interlaced", .interlaced = true}}) {
        Bytes large = testing::pngOfKind(kind, 4, 4, [](int, int, int) { return 0u; });
        putBigEndian(large, 16, 6000, 4);
        putBigEndian(large, 20, 6000, 4);
        putBigEndian(large, 29, crc32(large.data() + 12, 17), 4);
        const auto header = Image::readHeader(asView(large));
        ASSERT_TRUE(header) << kind.name;
        EXPECT_EQ(header->pastPixelLimit, kind.bitDepth == 16 || kind.interlaced) << kind.name;
    }

    // A progressive JPEG keeps the whole picture's coefficients in memory, so its size must be checked
    // before decoding starts.
    for (Bytes jpeg : {noisy(16, 16)->jpegData(0.8), progressiveJpeg(16, 16)}) {
        std::size_t frame = find(jpeg, {0xff, 0xc0});
        if (frame == jpeg.size()) frame = find(jpeg, {0xff, 0xc2});
        ASSERT_LT(frame, jpeg.size());
        putBigEndian(jpeg, frame + 5, 65000, 2);  // height, then width
        putBigEndian(jpeg, frame + 7, 65000, 2);
        expectRefused(jpeg, "jpeg 65000 × 65000");
    }

    Bytes screen = gif(4, 4);
    putBigEndian(screen, 6, 0xffff, 2);  // the logical screen, little-endian but all ones either way
    putBigEndian(screen, 8, 0xffff, 2);
    expectRefused(screen, "gif screen 65535 × 65535");
}

// A GIF written byte by byte: a 1 × 1 screen with a two-colour table, the frames given, then the trailer.
Bytes tinyScreenGif(const std::vector<Bytes>& frames) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 255};
    for (const Bytes& frame : frames) out.insert(out.end(), frame.begin(), frame.end());
    out.push_back(0x3b);
    return out;
}

// A frame at the screen's corner claiming w × h pixels; its data holds one pixel of colour 1 whatever it claims.
Bytes gifFrame(int w, int h) {
    const auto low = [](int n) { return std::uint8_t(n & 0xff); };
    const auto high = [](int n) { return std::uint8_t(n >> 8); };
    // Two-bit codes widened to three: clear (4), colour 1, end (5), packed from the lowest bit.
    return {0x2c, 0, 0, 0, 0, low(w), high(w), low(h), high(h), 0, 2, 2, 0x4c, 0x01, 0};
}

// Frames are weighed before their pixels are read: a frame far larger than the screen is never decoded, and ends
// the animation before it; an animation of thousands of frames plays them all.
TEST(GarbageImages, GifFramesPastThePixelBudgetAreNeverRead) {
    std::string error;
    EXPECT_EQ(Image::decode(tinyScreenGif({gifFrame(10000, 10000), gifFrame(10000, 10000)}), &error), nullptr);
    EXPECT_EQ(error, "picture size out of range");

    const auto first = Image::decode(tinyScreenGif({gifFrame(1, 1), gifFrame(10000, 10000), gifFrame(1, 1)}), &error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(first->isAnimated()) << "the frames before the one past the budget";
    EXPECT_EQ(first->pixels(), std::vector<std::uint32_t>{0xff0000ffu});

    const auto many = Image::decode(tinyScreenGif(std::vector<Bytes>(20000, gifFrame(1, 1))), &error);
    ASSERT_TRUE(many) << error;
    EXPECT_EQ(testing::playOnce(many, [](const Image::Ptr&, double, std::uint64_t) {}), 20000u);
}

// An animation of thousands of one-pixel frames on a large screen, each disposed of in each way: its frames are made
// from their own parts, so that each is made at once, and its playing keeps within what its header says decoding
// holds, however far it goes; shown very small, each frame's pixel covers the whole screen.
TEST(GarbageImages, GifsOfManyOnePixelFramesKeepWithinTheirBudget) {
    constexpr int kWidth = 4096, kHeight = 2048, kFrames = 3000;
    for (const int disposal : {DISPOSE_DO_NOT, DISPOSE_BACKGROUND, DISPOSE_PREVIOUS}) {
        SCOPED_TRACE(disposal);
        std::vector<testing::GifFrame> frames;
        for (int i = 0; i < kFrames; ++i)
            frames.push_back({.left = i * 37 % kWidth, .top = i * 11 % kHeight, .disposal = disposal});
        const Bytes gif = testing::animatedGif(kWidth, kHeight, frames);
        const auto shown = decodedWithinItsHeader(gif, {608, 304});
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->pixelWidth(), 608);
        // The first frame's pixel, shrunk with the block around it.
        EXPECT_NE(shown->pixels().front(), 0u);
        const auto header = Image::readHeader(asView(gif));
        const auto playing = shown->animation()->play();
        for (std::size_t index = 1; index < 300; ++index) {
            ASSERT_TRUE(playing->next());
            ASSERT_EQ(playing->index(), index);
            EXPECT_LE(playing->bytesHeld(), header->decodeBytes);
        }

        if (disposal != DISPOSE_DO_NOT) continue;
        const auto tiny = Image::decodeToFit(asView(gif), {1, 1});
        ASSERT_TRUE(tiny);
        const auto tinyPlaying = tiny->animation()->play();
        for (std::size_t index = 1; index < 4; ++index) {
            ASSERT_TRUE(tinyPlaying->next());
            EXPECT_EQ(tinyPlaying->index(), index);
        }
    }
}

// The JPEG with its last scan repeated `times` more.
Bytes withScanRepeated(Bytes jpeg, int times) {
    std::size_t lastScan = jpeg.size();
    for (std::size_t at = 0; at + 1 < jpeg.size(); ++at)
        if (jpeg[at] == 0xff && jpeg[at + 1] == 0xda) lastScan = at;
    EXPECT_LT(lastScan, jpeg.size() - 2);
    const Bytes scan(jpeg.begin() + std::ptrdiff_t(lastScan), jpeg.end() - 2);
    for (int i = 0; i < times; ++i) jpeg.insert(jpeg.end() - 2, scan.begin(), scan.end());
    return jpeg;
}

// Every scan of a progressive JPEG passes over the whole picture; a few bytes repeated make thousands of them. A
// large picture may have fewer: ninety scans are many for a small picture, too many for one of eight million pixels.
TEST(GarbageImages, AJpegWithEndlessScansIsRefused) {
    expectRefused(withScanRepeated(progressiveJpeg(16, 16), 2000), "2000 repeated scans");
    std::string error;
    EXPECT_TRUE(Image::decode(withScanRepeated(progressiveJpeg(16, 16), 84), &error)) << error;
    const Bytes large = testing::jpegByRows(2900, 2900, 1, true, [](unsigned y, unsigned char* row) {
        std::fill(row, row + 2900, static_cast<unsigned char>(y));
    });
    expectRefused(withScanRepeated(large, 84), "a picture of 8.4 million pixels with 90 scans");
}

TEST(GarbageImages, RightMagicThenJunkIsRefused) {
    for (const std::string& magic : {std::string("\x89PNG\r\n\x1a\n"), std::string("\xff\xd8\xff"),
                                     std::string("GIF89a"), std::string("GIF87a")}) {
        for (const std::string& junk : {std::string(), std::string(64, '\0'), std::string(64, '\xff'),
                                        std::string("<html><body>404 Not Found</body></html>")}) {
            const std::string bytes = magic + junk;
            expectRefused(Bytes(bytes.begin(), bytes.end()), "magic of size " + std::to_string(magic.size()));
        }
    }
}

}  // namespace
}  // namespace gfx
