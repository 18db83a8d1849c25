#include "graphics/Image.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <bit>
#include <cstdlib>
#include <string>

#include "foundation/Paths.h"
#include "graphics/Context.h"
#include "graphics/GifCodec.h"
#include "graphics/PixelShrinker.h"
#include "graphics/testing/GifWriting.h"
#include "graphics/testing/JpegWriting.h"
#include "graphics/testing/PixelTesting.h"
#include "graphics/testing/Playing.h"
#include "graphics/testing/PngWriting.h"

namespace gfx {
namespace {

using testing::near;
using testing::picture;
using testing::Pixel;
using testing::withExifOrientation;

TEST(Image, PngRoundTripKeepsEveryPixel) {
    // Translucent pictures keep their alpha channel; opaque ones are written without it and come back the same.
    const std::vector<Image::Ptr> pictures = {
        picture(3, 2, Color::red(),
                {{1, 0, Color::rgb(0.2, 0.4, 0.6)}, {2, 1, Color::clear()}, {0, 1, Color::rgb255(200, 100, 50, 0.5)}}),
        picture(5, 3, Color::rgb255(10, 20, 30), {{4, 2, Color::rgb255(255, 255, 255)}, {0, 0, Color::rgb255(1, 2, 3)}}),
    };
    for (const auto& original : pictures) {
        const auto png = original->pngData();
        std::string error;
        const auto decoded = Image::decode(png, &error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->pixelWidth(), original->pixelWidth());
        EXPECT_EQ(decoded->pixelHeight(), original->pixelHeight());
        EXPECT_EQ(decoded->pixels(), original->pixels());
    }
}

TEST(Image, JpegQualityTradesSizeForFidelity) {
    // A noisy picture so that quality matters.
    std::vector<std::uint32_t> px(64 * 64);
    unsigned seed = 7;
    for (auto& p : px) {
        seed = seed * 1103515245 + 12345;
        p = 0xff000000u | (seed >> 8 & 0xffffff);
    }
    const auto original = Image::fromPixels(64, 64, px);
    const auto low = original->jpegData(0.3), high = original->jpegData(1.0);
    EXPECT_LT(low.size(), high.size());
    const auto flat = picture(8, 8, Color::rgb255(200, 30, 90))->jpegData(0.8);
    const auto decoded = Image::decode(flat);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->orientation(), Orientation::Up);
    EXPECT_TRUE(near(decoded->pixelAt(4, 4), Color::rgb255(200, 30, 90), 0.03));
}

TEST(Image, ExifOrientationSixTurnsPictureUpright) {
    // 16 × 8 pixels: red on the left half, blue on the right (large blocks survive JPEG).
    std::vector<std::uint32_t> px = picture(16, 8, Color::red())->pixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) px[std::size_t(y) * 16 + x] = testing::argb(Color::blue());
    const auto jpeg = withExifOrientation(Image::fromPixels(16, 8, px)->jpegData(1.0), 6);
    std::string error;
    const auto decoded = Image::decode(jpeg, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->orientation(), Orientation::Right);
    EXPECT_EQ(decoded->size(), (Size{8, 16}));
    const auto upright = decoded->resized(decoded->size());
    ASSERT_EQ(upright->pixelWidth(), 8);
    ASSERT_EQ(upright->pixelHeight(), 16);
    EXPECT_TRUE(near(upright->pixelAt(4, 3), Color::red(), 0.05));
    EXPECT_TRUE(near(upright->pixelAt(4, 12), Color::blue(), 0.05));
    // Encoding writes the upright picture.
    EXPECT_EQ(Image::decode(decoded->pngData())->size(), (Size{8, 16}));
}

// Turned upright, the picture would need a bitmap with a side longer than any may have: it is not written.
TEST(Image, APictureTooLongToTurnUprightIsNotWritten) {
    const auto jpeg = testing::jpegTooLongToTurn();
    const auto decoded = Image::decode(jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), (Size{1, 40000}));
    EXPECT_FALSE(decoded->fitsBitmap());
    EXPECT_TRUE(decoded->pngData().empty());
    EXPECT_TRUE(decoded->jpegData(0.9).empty());
    EXPECT_FALSE(decoded->writeFile(ns::appendPathComponent(ns::temporaryFolder(), "long.png")));
}

// A picture fits a bitmap up to the longest side a drawing context can have, and turns upright exactly then.
TEST(Image, APictureFitsABitmapUpToTheLongestSide) {
    for (const int side : {Context::kMaxPixelSide, Context::kMaxPixelSide + 1}) {
        for (const bool across : {true, false}) {
            SCOPED_TRACE(::testing::Message() << side << (across ? " across" : " down"));
            std::vector<std::uint32_t> opaque(static_cast<std::size_t>(side), 0xff336699u);
            const auto stored = across ? Image::fromPixels(side, 1, opaque) : Image::fromPixels(1, side, opaque);
            const auto turned = stored->withOrientation(Orientation::Right);
            const bool fits = side == Context::kMaxPixelSide;
            EXPECT_EQ(turned->fitsBitmap(), fits);
            EXPECT_EQ(turned->resized(turned->size()) != nullptr, fits);
            EXPECT_TRUE(turned->resized({1, 8})) << "drawn smaller, whether it shows or not";
        }
    }
}

TEST(Image, EveryOrientationDrawsUpright) {
    // Stored 3 × 2 with marker A at (0, 0) and marker B at (1, 0); where they land when shown upright.
    const Color a = Color::red(), b = Color::blue();
    const auto stored = picture(3, 2, Color::white(), {{0, 0, a}, {1, 0, b}});
    struct Case {
        Orientation o;
        int w, h, ax, ay, bx, by;
    };
    const Case cases[] = {
        {Orientation::Up, 3, 2, 0, 0, 1, 0},           {Orientation::Down, 3, 2, 2, 1, 1, 1},
        {Orientation::Left, 2, 3, 0, 2, 0, 1},         {Orientation::Right, 2, 3, 1, 0, 1, 1},
        {Orientation::UpMirrored, 3, 2, 2, 0, 1, 0},   {Orientation::DownMirrored, 3, 2, 0, 1, 1, 1},
        {Orientation::LeftMirrored, 2, 3, 0, 0, 0, 1}, {Orientation::RightMirrored, 2, 3, 1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.o));
        const auto upright = stored->withOrientation(c.o)->resized(stored->withOrientation(c.o)->size());
        ASSERT_EQ(upright->pixelWidth(), c.w);
        ASSERT_EQ(upright->pixelHeight(), c.h);
        EXPECT_TRUE(near(upright->pixelAt(c.ax, c.ay), a));
        EXPECT_TRUE(near(upright->pixelAt(c.bx, c.by), b));
    }
    EXPECT_EQ(orientationFromExif(6), Orientation::Right);
    EXPECT_EQ(orientationFromExif(8), Orientation::Left);
    EXPECT_EQ(orientationFromExif(0), Orientation::Up);
}

// giflib's writer, appending to `out`.
GifFileType* gifWriter(std::vector<std::uint8_t>& out) {
    int err = 0;
    return EGifOpen(&out, [](GifFileType* g, const GifByteType* data, int n) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(g->UserData);
        o->insert(o->end(), data, data + n);
        return n;
    }, &err);
}

// A GIF made with giflib: 4 × 2, two frames; the second covers only its right half and leaves the rest
// transparent, so the first frame shows through.
std::vector<std::uint8_t> twoFrameGif() {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* gif = gifWriter(out);
    GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 4, 2, 2, 0, map);
    // Played for ever.
    const GifByteType loops[3] = {1, 0, 0};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loops);
    EGifPutExtensionTrailer(gif);
    auto frame = [&](int delay, int left, int width, GifByteType index) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = delay;
        gcb.TransparentColor = 3;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
        EGifPutImageDesc(gif, left, 0, width, 2, false, nullptr);
        std::vector<GifByteType> row(std::size_t(width), index);
        for (int y = 0; y < 2; ++y) EGifPutLine(gif, row.data(), width);
    };
    frame(20, 0, 4, 0);  // all red
    frame(50, 2, 2, 2);  // right half blue
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

TEST(Image, GifPlaysEveryFrameWithItsDelay) {
    std::string error;
    const auto gif = Image::decode(twoFrameGif(), &error);
    ASSERT_TRUE(gif) << error;
    ASSERT_TRUE(gif->isAnimated());
    EXPECT_EQ(gif->size(), (Size{4, 2}));
    EXPECT_TRUE(near(gif->pixelAt(3, 0), Color::red()));
    const testing::Played played = testing::playedOnce(gif);
    ASSERT_EQ(played.frames.size(), 2u);
    EXPECT_EQ(played.durations, (std::vector<double>{0.2, 0.5}));
    const auto& second = *played.frames[1];
    EXPECT_FALSE(second.isAnimated());
    EXPECT_TRUE(near(second.pixelAt(0, 1), Color::red()));
    EXPECT_TRUE(near(second.pixelAt(3, 1), Color::blue()));
    // A playing goes on from the first frame again, drawn anew.
    const auto playing = gif->animation()->play();
    for (const std::size_t index : {1u, 0u, 1u, 0u}) {
        const auto frame = playing->next();
        ASSERT_TRUE(frame);
        EXPECT_EQ(playing->index(), index);
        EXPECT_EQ(frame->pixels(), played.frames[index]->pixels());
    }
}

// An interlaced frame sends its rows in four passes (every eighth from 0, every eighth from 4, every fourth from 2,
// every second from 1); each lands on its own row.
TEST(Image, InterlacedGifRowsLandInTheirPlaces) {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* gif = gifWriter(out);
    GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, 2, 10, 2, 0, map);
    EGifPutImageDesc(gif, 0, 0, 2, 10, true, nullptr);
    const auto colourOf = [](int y) { return GifByteType(y % 3); };
    for (const int y : {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}) {
        const GifByteType row[2] = {colourOf(y), colourOf(y)};
        EGifPutLine(gif, const_cast<GifByteType*>(row), 2);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);

    std::string error;
    const auto image = Image::decode(out, &error);
    ASSERT_TRUE(image) << error;
    const Color expected[] = {Color::red(), Color::green(), Color::blue()};
    for (int y = 0; y < 10; ++y) EXPECT_TRUE(near(image->pixelAt(1, y), expected[y % 3])) << y;
}

TEST(Image, GarbageGivesNothingWithAReason) {
    const auto png = picture(4, 4, Color::green())->pngData();
    const auto jpeg = picture(16, 16, Color::green())->jpegData(0.8);
    const auto gif = twoFrameGif();
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        std::vector<std::uint8_t>(png.begin(), png.begin() + 20),
        std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 3),
        std::vector<std::uint8_t>(gif.begin(), gif.begin() + 10),
    };
    for (const auto& bytes : inputs) {
        std::string error;
        EXPECT_EQ(Image::decode(bytes, &error), nullptr) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_EQ(Image::fromFile("/nonexistent/picture.png", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(Image, APictureDecodedWhenNeededMatchesOneDecodedAtOnce) {
    const auto noisy = [] {
        std::vector<std::uint32_t> px(24 * 16);
        unsigned seed = 3;
        for (auto& p : px) p = 0xff000000u | ((seed = seed * 1103515245 + 12345) >> 8 & 0xffffff);
        return Image::fromPixels(24, 16, px);
    }();
    const auto asText = [](const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    const std::string inputs[] = {
        asText(picture(3, 2, Color::red(), {{1, 0, Color::rgb255(200, 100, 50, 0.5)}, {2, 1, Color::clear()}})->pngData()),
        asText(withExifOrientation(noisy->jpegData(0.9), 6)),
        asText(twoFrameGif()),
    };
    for (const std::string& bytes : inputs) {
        const auto atOnce = Image::decode(bytes);
        const auto whenNeeded = Image::decodeWhenNeeded(bytes, nullptr, 2);
        ASSERT_TRUE(atOnce && whenNeeded);
        EXPECT_EQ(whenNeeded->pixelWidth(), atOnce->pixelWidth());
        EXPECT_EQ(whenNeeded->pixelHeight(), atOnce->pixelHeight());
        EXPECT_EQ(whenNeeded->orientation(), atOnce->orientation());
        EXPECT_EQ(whenNeeded->size(), (Size{atOnce->size().width / 2, atOnce->size().height / 2}));
        EXPECT_EQ(whenNeeded->isAnimated(), atOnce->isAnimated());
        // A copy made before the pixels were needed shares them.
        const auto stretched = whenNeeded->stretchable(1, 1);
        EXPECT_EQ(stretched->pixels(), atOnce->pixels());
        EXPECT_EQ(&stretched->pixels(), &whenNeeded->pixels());
    }

    // An unreadable header gives nothing; a sound header over data that ends within its only row of blocks, a
    // transparent picture.
    for (const std::string& bytes : {std::string("hello"), inputs[0].substr(0, 20), inputs[1].substr(0, 3)}) {
        std::string error;
        EXPECT_EQ(Image::decodeWhenNeeded(bytes, &error), nullptr) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
    const auto cut = Image::decodeWhenNeeded(inputs[1].substr(0, inputs[1].size() - 40));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), (Size{16, 24}));
    EXPECT_EQ(cut->pixels(), std::vector<std::uint32_t>(24 * 16, 0));
}

// A picture half red (left) and half blue (right).
Image::Ptr halves(int w, int h) {
    std::vector<std::uint32_t> px = picture(w, h, Color::red())->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) px[std::size_t(y) * w + x] = testing::argb(Color::blue());
    return Image::fromPixels(w, h, px);
}

// A progressive JPEG of the picture: its decoder keeps every coefficient until the last scan.
std::vector<std::uint8_t> progressiveJpeg(const Image& image) {
    return testing::jpegByRows(image.pixelWidth(), image.pixelHeight(), 3, true, [&](unsigned y, unsigned char* row) {
        const std::uint32_t* in = image.pixels().data() + std::size_t(y) * image.pixelWidth();
        for (int x = 0; x < image.pixelWidth(); ++x)
            for (int c = 0; c < 3; ++c) row[std::size_t(x) * 3 + c] = in[x] >> (16 - 8 * c) & 0xff;
    }, 100);
}

struct Encoded {
    const char* name;
    std::vector<std::uint8_t> bytes;
    Size upright;           // pixels, as shown
    bool wholeToDecode;     // whether decoding holds every pixel (or coefficient) at once
};

std::vector<Encoded> encodedHalves() {
    const auto wide = halves(64, 32);
    return {
        {"png", wide->pngData(), {64, 32}, false},
        {"interlaced png", testing::pngOfKind({.name = "interlaced", .interlaced = true}, 64, 32,
                                              [](int x, int, int c) { return c == (x < 32 ? 0 : 2) ? 255u : 0u; }),
         {64, 32}, true},
        {"baseline jpeg", wide->jpegData(1.0), {64, 32}, false},
        {"jpeg turned a quarter", withExifOrientation(wide->jpegData(1.0), 6), {32, 64}, false},
        {"progressive jpeg", progressiveJpeg(*wide), {64, 32}, true},
        {"gif", twoFrameGif(), {4, 2}, true},
    };
}

// The header alone tells the size as shown and what decoding costs: a picture of one scan costs a band of rows,
// whatever its height, and a PNG that is not interlaced a row; one decoded whole costs all of it.
TEST(Image, AHeaderTellsTheSizeAsShownAndWhatDecodingHolds) {
    for (const auto& picture : encodedHalves()) {
        std::string error;
        const auto header = Image::readHeader(std::string_view(reinterpret_cast<const char*>(picture.bytes.data()),
                                                               picture.bytes.size()),
                                              &error);
        ASSERT_TRUE(header) << picture.name << ": " << error;
        EXPECT_EQ(header->size, picture.upright) << picture.name;
        const auto pixels = std::uint64_t(picture.upright.width * picture.upright.height);
        if (picture.wholeToDecode)
            EXPECT_GE(header->decodeBytes, pixels * 4) << picture.name;
        else
            EXPECT_LT(header->decodeBytes, std::uint64_t(picture.upright.width + picture.upright.height) * 16 * 4)
                << picture.name;
    }
    // Garbage and a cut header.
    const auto png = halves(4, 4)->pngData();
    for (const std::string& bytes :
         {std::string("hello"), std::string(png.begin(), png.begin() + 20), std::string("\xff\xd8\xff")}) {
        std::string error;
        EXPECT_FALSE(Image::readHeader(bytes, &error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
    // A header that claims more pixels than any picture may have, over frames that reach the trailer.
    auto huge = twoFrameGif();
    huge[6] = huge[7] = huge[8] = huge[9] = 0xff;
    const auto past = Image::readHeader(std::string(huge.begin(), huge.end()));
    ASSERT_TRUE(past);
    EXPECT_TRUE(past->pastPixelLimit);
    EXPECT_EQ(past->size, (Size{65535, 65535}));
}

// Decoded to fit a box, a picture keeps its proportions and colours and is never enlarged.
TEST(Image, APictureDecodedToFitABoxKeepsItsProportionsAndColours) {
    struct Fit {
        Size box;      // as a share of the upright size
        double share;  // of the upright size it comes out at
    };
    for (const auto& picture : encodedHalves()) {
        if (picture.upright.width < 8) continue;  // the GIF is too small to shrink by quarters; it is tried below
        const double w = picture.upright.width, h = picture.upright.height;
        for (const Fit fit : {Fit{{w / 2, h * 4}, 0.5}, Fit{{w * 4, h / 4}, 0.25}, Fit{{w * 4, h * 4}, 1}, Fit{{}, 1}}) {
            std::string error;
            const auto image = Image::decodeToFit(
                std::string_view(reinterpret_cast<const char*>(picture.bytes.data()), picture.bytes.size()), fit.box,
                &error, 2);
            ASSERT_TRUE(image) << picture.name << ": " << error;
            EXPECT_EQ(image->size(), (Size{picture.upright.width * fit.share / 2, picture.upright.height * fit.share / 2}))
                << picture.name << " in " << fit.box.width << " × " << fit.box.height;
            const auto upright = image->resized(image->size(), 2);
            const int across = upright->pixelWidth(), down = upright->pixelHeight();
            const bool turned = h > w;
            // The red half is on the left, or at the top once turned a quarter clockwise.
            EXPECT_TRUE(near(upright->pixelAt(turned ? across / 2 : across / 8, turned ? down / 8 : down / 2),
                             Color::red(), 0.08))
                << picture.name;
            EXPECT_TRUE(near(upright->pixelAt(turned ? across / 2 : across * 7 / 8, turned ? down * 7 / 8 : down / 2),
                             Color::blue(), 0.08))
                << picture.name;
        }
    }
    // An animation plays every frame, each shrunk, and the GIF's first frame shrinks like the others.
    const auto gif = twoFrameGif();
    const auto animated = Image::decodeToFit(std::string(gif.begin(), gif.end()), {2, 2});
    ASSERT_TRUE(animated);
    const testing::Played played = testing::playedOnce(animated);
    ASSERT_EQ(played.frames.size(), 2u);
    EXPECT_EQ(played.frames[1]->size(), (Size{2, 1}));
    EXPECT_TRUE(near(played.frames[1]->pixelAt(1, 0), Color::blue()));
}

std::string_view asView(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// What libpng's simplified reader gives for a PNG, premultiplied: the pixels every PNG was decoded to whole.
std::vector<std::uint32_t> simplyRead(const std::vector<std::uint8_t>& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    std::vector<std::uint32_t> pixels(std::size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    for (std::uint32_t& p : pixels) {
        const unsigned a = p >> 24;
        const auto times = [a](unsigned c) { return (c * a + 127) / 255; };
        p = a << 24 | times(p >> 16 & 0xff) << 16 | times(p >> 8 & 0xff) << 8 | times(p & 0xff);
    }
    return pixels;
}

// The PNG with an sRGB chunk after its header.
std::vector<std::uint8_t> withSrgbChunk(std::vector<std::uint8_t> png) {
    std::vector<std::uint8_t> chunk = {0, 0, 0, 1, 's', 'R', 'G', 'B', 0};
    const uLong sum = crc32(0, chunk.data() + 4, 5);
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(std::uint8_t(sum >> shift));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

// Samples that look like noise; alpha samples are often clear or opaque, as in real pictures, and partial otherwise.
unsigned noiseSample(const testing::PngKind& kind, int x, int y, int channel) {
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(channel + 1) * 83492791u;
    h = (h ^ h >> 13) * 0x5bd1e995u;
    h ^= h >> 15;
    const bool alpha =
        kind.colorType & PNG_COLOR_MASK_ALPHA && channel == (kind.colorType & PNG_COLOR_MASK_COLOR ? 3 : 1);
    if (alpha && h % 4 < 2) return h % 4 == 0 ? 0 : 0xffff;
    return h >> 8;
}

// Read a row at a time, every kind of PNG gives what libpng's simplified reader gives, and decoded to fit a smaller
// box, those pixels shrunk as a whole.
TEST(Image, EveryKindOfPngDecodedRowByRowMatchesOneReadWholeAndShrunk) {
    std::vector<png_color> palette;
    for (int i = 0; i < 16; ++i) palette.push_back({png_byte(i * 17), png_byte(255 - i * 13), png_byte(i * i)});
    const std::vector<png_byte> alphas = {0, 255, 128, 1, 254, 77, 0, 200};
    const testing::PngKind kinds[] = {
        {"rgb", PNG_COLOR_TYPE_RGB},
        {"rgba with partial alpha", PNG_COLOR_TYPE_RGB_ALPHA},
        {"grey", PNG_COLOR_TYPE_GRAY},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA},
        {.name = "grey of 2 bits with a transparent shade",
         .colorType = PNG_COLOR_TYPE_GRAY,
         .bitDepth = 2,
         .transparent = png_color_16{0, 0, 0, 0, 1}},
        {.name = "palette with transparency",
         .colorType = PNG_COLOR_TYPE_PALETTE,
         .bitDepth = 4,
         .palette = palette,
         .paletteAlpha = alphas},
        {.name = "16-bit rgba", .colorType = PNG_COLOR_TYPE_RGB_ALPHA, .bitDepth = 16},
        {.name = "16-bit grey and alpha with a gamma",
         .colorType = PNG_COLOR_TYPE_GRAY_ALPHA,
         .bitDepth = 16,
         .gamma = 0.6},
        {.name = "rgb with a gamma", .colorType = PNG_COLOR_TYPE_RGB, .gamma = 1 / 1.8},
        {.name = "interlaced rgba", .colorType = PNG_COLOR_TYPE_RGB_ALPHA, .interlaced = true},
        {.name = "interlaced palette with transparency",
         .colorType = PNG_COLOR_TYPE_PALETTE,
         .bitDepth = 4,
         .interlaced = true,
         .palette = palette,
         .paletteAlpha = alphas},
    };
    constexpr int kWidth = 37, kHeight = 29;
    struct Fit {
        Size box;
        unsigned width, height;
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto png = testing::pngOfKind(kind, kWidth, kHeight, [&](int x, int y, int c) {
            const unsigned sample = noiseSample(kind, x, y, c);
            return kind.colorType == PNG_COLOR_TYPE_PALETTE ? sample % 16 : sample;
        });
        // The simplified reader takes 16-bit samples without a gamma as linear; told they are sRGB, it reads them as
        // browsers do.
        const bool untagged16 = kind.bitDepth == 16 && kind.gamma == 0;
        const auto whole = simplyRead(untagged16 ? withSrgbChunk(png) : png);
        ASSERT_EQ(whole.size(), std::size_t(kWidth) * kHeight);
        for (const Fit fit : {Fit{{}, kWidth, kHeight}, Fit{{10, 10}, 10, 8}, Fit{{36, 100}, 36, 28}}) {
            std::string error;
            const auto image = Image::decodeToFit(asView(png), fit.box, &error);
            ASSERT_TRUE(image) << error;
            ASSERT_EQ(image->pixelWidth(), int(fit.width));
            ASSERT_EQ(image->pixelHeight(), int(fit.height));
            EXPECT_EQ(image->pixels(), PixelShrinker::shrunk(whole, kWidth, kHeight, fit.width, fit.height))
                << "in " << fit.box.width << " × " << fit.box.height;
        }
    }
}

// What libjpeg gives for a JPEG decoded whole, at full scale.
std::vector<std::uint32_t> fullScale(const std::vector<std::uint8_t>& jpeg) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&cinfo);
    std::vector<std::uint32_t> pixels(std::size_t(cinfo.output_width) * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        auto* row = reinterpret_cast<JSAMPROW>(pixels.data() + std::size_t(cinfo.output_scanline) * cinfo.output_width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

// Samples are what the file says: 16-bit ones without a gamma are sRGB as 8-bit ones are (0x8080 is the grey 128),
// and a JPEG of less than a block each way decodes at full scale, as large as it is but without a smaller transform's
// loss.
TEST(Image, SamplesAreAsTheFileSaysThem) {
    const auto grey = Image::decode(testing::pngOfKind({.name = "16-bit grey", .colorType = PNG_COLOR_TYPE_GRAY,
                                                        .bitDepth = 16},
                                                       2, 1, [](int, int, int) { return 0x8080u; }));
    ASSERT_TRUE(grey);
    for (const std::uint32_t pixel : grey->pixels()) {
        EXPECT_EQ(pixel >> 24, 0xffu);
        for (int shift = 0; shift < 24; shift += 8) EXPECT_NEAR(double(pixel >> shift & 0xff), 128, 1);
    }
    for (const int side : {4, 7}) {
        SCOPED_TRACE(side);
        std::vector<std::uint32_t> px(std::size_t(side) * side);
        unsigned seed = 9;
        for (auto& p : px) p = 0xff000000u | ((seed = seed * 1103515245 + 12345) >> 8 & 0xffffff);
        const auto jpeg = Image::fromPixels(side, side, px)->jpegData(0.9);
        const auto small = Image::decode(jpeg);
        ASSERT_TRUE(small);
        EXPECT_EQ(small->pixels(), fullScale(jpeg));
    }
}

// A JPEG shown a little smaller than it is decodes at its full size and shrinks as its rows come, to what it gives
// decoded whole and then shrunk.
TEST(Image, AJpegShrunkAsItIsDecodedMatchesOneDecodedWholeAndShrunk) {
    std::vector<std::uint32_t> px(37 * 29);
    unsigned seed = 5;
    for (auto& p : px) p = 0xff000000u | ((seed = seed * 1103515245 + 12345) >> 8 & 0xffffff);
    const auto jpeg = Image::fromPixels(37, 29, px)->jpegData(0.9);
    const auto whole = Image::decode(jpeg);
    const auto fitted = Image::decodeToFit(asView(jpeg), {36, 100});
    ASSERT_TRUE(whole && fitted);
    ASSERT_EQ(fitted->size(), (Size{36, 28}));
    EXPECT_EQ(fitted->pixels(), PixelShrinker::shrunk(whole->pixels(), 37, 29, 36, 28));
}

// A GIF's header walks its records without decoding them: decoding holds its canvas, the rows of the screen the
// frames cover as wide as they are together (and a pointer to each row it spans, and to each row made, twice that as
// their list grows), the part of it a frame to be undone covers when one is, and for an animation the frame made
// while another shows, at most the screen's size; a pass small enough to keep as shown (4 MiB) is counted with it.
TEST(Image, AGifsHeaderCountsItsCanvasAndTheFrameBeingMade) {
    struct Case {
        const char* name;
        int width, height, frames;
        testing::GifFrame frame;
        std::uint64_t decodeBytes;
    };
    constexpr std::uint64_t kKept = codec::kMostKeptGifBytes, kFrame = 300 * 200 * 4;
    // A pass kept whole, each frame with what holding it costs, and the frame being made.
    const auto keptWhole = [](std::uint64_t frames) {
        return frames * (kFrame + codec::kKeptGifFrameOverhead) + kFrame;
    };
    // The pointers to a canvas's rows where the frames cover every row between its first and last.
    const auto rowPointers = [](std::uint64_t rows) { return 3 * rows * sizeof(void*); };
    const Case cases[] = {
        {"still", 300, 200, 1, {.width = 300, .height = 200}, kFrame + rowPointers(200)},
        {"five frames of a pixel", 300, 200, 5, {}, 1 * 1 * 4 + rowPointers(1) + keptWhole(5)},
        {"five frames to undo in a corner", 300, 200, 5,
         {.left = 280, .top = 190, .width = 20, .height = 10, .disposal = DISPOSE_PREVIOUS},
         20 * 10 * 4 * 2 + rowPointers(10) + keptWhole(5)},
        {"frames partly past the screen", 300, 200, 2, {.left = 250, .top = 150, .width = 100, .height = 100},
         50 * 50 * 4 + rowPointers(50) + keptWhole(2)},
        // Kept only when shown small enough: then no more than the bound, and a frame of its share.
        {"many frames", 1000, 1000, 200, {.width = 1000, .height = 1000, .disposal = DISPOSE_BACKGROUND},
         1000 * 1000 * 4 + rowPointers(1000) + kKept + kKept / 200},
        {"frames larger than the bound", 3000, 1000, 2, {.width = 3000, .height = 1000}, 3000 * 1000 * 4 * 2 + rowPointers(1000)},
        // Past the blocks the walk reads, what it has not seen may cover the screen, hold a frame to undo and more
        // frames, and no pass is kept.
        {"more blocks than are walked", 300, 200, 12000, {}, kFrame * 3 + rowPointers(200)},
    };
    for (const Case& c : cases) {
        const std::vector<testing::GifFrame> frames(std::size_t(c.frames), c.frame);
        const auto gif = testing::animatedGif(c.width, c.height, frames);
        const auto header = Image::readHeader(asView(gif));
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->decodeBytes, c.decodeBytes) << c.name;
    }
}

// Each frame of an animation drawn on a whole canvas and shrunk whole, as frames were once made: what a frame made
// from its own part must equal.
std::vector<std::vector<std::uint32_t>> framesDrawnWhole(int width, int height,
                                                         const std::vector<testing::GifFrame>& frames,
                                                         unsigned toWidth, unsigned toHeight) {
    std::vector<std::uint32_t> canvas(std::size_t(width) * height, 0);
    std::vector<std::vector<std::uint32_t>> shown;
    for (const testing::GifFrame& frame : frames) {
        const auto before = canvas;
        const auto each = [&](const auto& visit) {
            for (int y = std::max(0, frame.top); y < std::min(height, frame.top + frame.height); ++y)
                for (int x = std::max(0, frame.left); x < std::min(width, frame.left + frame.width); ++x)
                    visit(x, y, canvas[std::size_t(y) * width + x]);
        };
        each([&](int x, int y, std::uint32_t& p) {
            const int index = frame.index(x - frame.left, y - frame.top);
            if (index == frame.transparent) return;
            const GifColorType c = testing::kGifColours[index];
            p = 0xff000000u | unsigned(c.Red) << 16 | unsigned(c.Green) << 8 | c.Blue;
        });
        shown.push_back(PixelShrinker::shrunk(canvas, unsigned(width), unsigned(height), toWidth, toHeight));
        if (frame.disposal == DISPOSE_BACKGROUND) each([](int, int, std::uint32_t& p) { p = 0; });
        if (frame.disposal == DISPOSE_PREVIOUS) canvas = before;
    }
    return shown;
}

// A frame is made from the frame before by making again only what its own part and the last disposal changed; every
// disposal, frames partly off the screen and transparent pixels give what drawing and shrinking whole gives.
TEST(Image, AnAnimationsFramesMadeFromTheirOwnPartsMatchFramesDrawnWhole) {
    constexpr int kWidth = 37, kHeight = 23;
    std::vector<testing::GifFrame> frames;
    unsigned seed = 11;
    const auto next = [&seed](int below) { return int((seed = seed * 1103515245 + 12345) >> 16) % below; };
    for (int i = 0; i < 48; ++i) {
        const bool large = i % 5 == 0;
        const int width = large ? 3 + next(20) : 1, height = large ? 2 + next(12) : 1;
        frames.push_back({.left = next(kWidth + 3),
                          .top = next(kHeight + 3),
                          .width = width,
                          .height = height,
                          .disposal = i % 4,
                          .transparent = i % 3 ? 3 : NO_TRANSPARENT_COLOR,
                          .index = [i](int x, int y) { return (x * 7 + y * 3 + i) % 4; }});
    }
    const auto gif = testing::animatedGif(kWidth, kHeight, frames);
    struct Fit {
        Size box;
        unsigned width, height;
    };
    for (const Fit fit : {Fit{{}, kWidth, kHeight}, Fit{{10, 10}, 10, 6}, Fit{{36, 100}, 36, 22}, Fit{{1, 1}, 1, 1}}) {
        SCOPED_TRACE(::testing::Message() << fit.width << " × " << fit.height);
        std::string error;
        const auto image = Image::decodeToFit(asView(gif), fit.box, &error);
        ASSERT_TRUE(image) << error;
        const auto expected = framesDrawnWhole(kWidth, kHeight, frames, fit.width, fit.height);
        const testing::Played played = testing::playedOnce(image);
        ASSERT_EQ(played.frames.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(played.frames[i]->pixelWidth(), int(fit.width));
            EXPECT_EQ(played.frames[i]->pixels(), expected[i]) << "frame " << i;
        }
    }
}

TEST(Image, CropKeepsOnlyThePartInsideThePicture) {
    const auto p = picture(4, 4, Color::white(), {{0, 0, Color::red()}, {1, 1, Color::blue()}});
    const auto corner = p->cropped(Rect(-2, -1, 4, 3));
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->size(), (Size{2, 2}));
    EXPECT_TRUE(near(corner->pixelAt(0, 0), Color::red()));
    EXPECT_TRUE(near(corner->pixelAt(1, 1), Color::blue()));
    EXPECT_EQ(p->cropped(Rect(1, 1, 10, 10))->size(), (Size{3, 3}));
    EXPECT_EQ(p->cropped(Rect(5, 0, 2, 2)), nullptr);
    EXPECT_EQ(p->cropped(Rect(-3, -3, 2, 2)), nullptr);
}

TEST(Image, StretchableKeepsCornersAndStretchesTheMiddle) {
    // 5 × 5: four coloured corners of 2 × 2, a grey middle column and row.
    const Color tl = Color::red(), tr = Color::green(), bl = Color::blue(), br = Color::yellow(), mid = Color::gray();
    std::vector<Pixel> set;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool left = x < 2, top = y < 2, right = x > 2, bottom = y > 2;
            set.push_back({x, y, top && left ? tl : top && right ? tr : bottom && left ? bl : bottom && right ? br : mid});
        }
    }
    const auto caps = picture(5, 5, mid, set)->stretchable(2, 2);
    ASSERT_TRUE(caps->capInsets());
    EXPECT_EQ(*caps->capInsets(), (EdgeInsets{2, 2, 2, 2}));
    Context ctx({40, 20});
    ctx.drawImage(*caps, Rect(0, 0, 40, 20));
    const auto out = ctx.image();
    EXPECT_TRUE(near(out->pixelAt(0, 0), tl));
    EXPECT_TRUE(near(out->pixelAt(1, 1), tl));
    EXPECT_TRUE(near(out->pixelAt(39, 0), tr));
    EXPECT_TRUE(near(out->pixelAt(38, 1), tr));
    EXPECT_TRUE(near(out->pixelAt(0, 19), bl));
    EXPECT_TRUE(near(out->pixelAt(39, 19), br));
    EXPECT_TRUE(near(out->pixelAt(20, 10), mid));
    EXPECT_TRUE(near(out->pixelAt(2, 10), mid));
    EXPECT_TRUE(near(out->pixelAt(20, 0), mid));
}

TEST(Image, ScaleAndResizing) {
    const auto p = picture(4, 2, Color::blue())->withScale(2);
    EXPECT_EQ(p->size(), (Size{2, 1}));
    const auto r = p->resized({10, 5}, 2);
    EXPECT_EQ(r->pixelWidth(), 20);
    EXPECT_EQ(r->size(), (Size{10, 5}));
    EXPECT_TRUE(near(r->pixelAt(19, 9), Color::blue()));
    EXPECT_EQ(Image::fromPixels(2, 2, {1, 2, 3}), nullptr);
}

TEST(Image, WritesFilesAtomicallyAndReadsThemBack) {
    const std::string dir = ns::homeFolder();
    const auto p = picture(3, 3, Color::rgb255(10, 20, 30));
    ASSERT_TRUE(p->writeFile(dir + "/a.png"));
    ASSERT_TRUE(p->writeFile(dir + "/a.jpg"));
    EXPECT_EQ(Image::fromFile(dir + "/a.png")->pixels(), p->pixels());
    EXPECT_EQ(Image::fromFile(dir + "/a.jpg")->size(), (Size{3, 3}));
    std::string error;
    EXPECT_FALSE(p->writeFile("/nonexistent/dir/a.png", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace gfx
