// Animated GIFs played frame by frame against giflib's whole-file reader, frames' data decoded as giflib decodes it,
// and GIFs whose data is work without pixels.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/GifCodec.h"
#include "graphics/Image.h"
#include "graphics/PixelShrinker.h"
#include "graphics/testing/GifWriting.h"
#include "graphics/testing/Playing.h"

namespace gfx {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string_view asView(const Bytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// The canvas each frame of a GIF shows, one frame at a time in order, as giflib's whole-file reader (DGifSlurp)
// gives the frames and the disposal rules draw them: a frame's opaque pixels over what the last one left, which is
// the canvas as it was, with its part cleared (background) or as it was before it (previous).
class GiflibFrames {
public:
    explicit GiflibFrames(const Bytes& bytes) : source_{asView(bytes)} {
        int error = 0;
        gif_ = DGifOpen(&source_, read, &error);
        error_ = !gif_ ? error : DGifSlurp(gif_) == GIF_OK ? D_GIF_SUCCEEDED : gif_->Error;
        if (gif_) canvas_.assign(std::size_t(gif_->SWidth) * gif_->SHeight, 0);
    }
    GiflibFrames(const GiflibFrames&) = delete;
    GiflibFrames& operator=(const GiflibFrames&) = delete;
    ~GiflibFrames() {
        int error = 0;
        if (gif_) DGifCloseFile(gif_, &error);
    }

    // Why giflib could not read the GIF whole; D_GIF_SUCCEEDED where it could.
    int error() const { return error_; }
    int count() const { return gif_ ? gif_->ImageCount : 0; }
    unsigned width() const { return unsigned(gif_->SWidth); }
    unsigned height() const { return unsigned(gif_->SHeight); }

    // The canvas the next frame shows.
    const std::vector<std::uint32_t>& next() {
        if (next_ > 0) dispose(next_ - 1);
        const SavedImage& frame = gif_->SavedImages[next_];
        const GraphicsControlBlock control = controlOf(next_);
        if (control.DisposalMode == DISPOSE_PREVIOUS) before_ = canvas_;
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif_->SColorMap;
        eachPixel(frame.ImageDesc, [&](int x, int y, std::uint32_t& pixel) {
            const int index = frame.RasterBits[std::size_t(y) * frame.ImageDesc.Width + x];
            if (index == control.TransparentColor || !map || index >= map->ColorCount) return;
            const GifColorType& c = map->Colors[index];
            pixel = 0xff000000u | unsigned(c.Red) << 16 | unsigned(c.Green) << 8 | c.Blue;
        });
        ++next_;
        return canvas_;
    }

private:
    struct Source {
        std::string_view bytes;
        std::size_t at = 0;
    };
    static int read(GifFileType* gif, GifByteType* out, int n) {
        auto* source = static_cast<Source*>(gif->UserData);
        const std::size_t count = std::min(std::size_t(n), source->bytes.size() - source->at);
        std::memcpy(out, source->bytes.data() + source->at, count);
        source->at += count;
        return int(count);
    }
    GraphicsControlBlock controlOf(int frame) const {
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif_, frame, &control);
        return control;
    }
    // Visits the canvas pixels a frame covers, with the frame's own coordinates.
    template <class Visit>
    void eachPixel(const GifImageDesc& d, const Visit& visit) {
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
                if (d.Left + x < gif_->SWidth && d.Top + y < gif_->SHeight)
                    visit(x, y, canvas_[std::size_t(d.Top + y) * gif_->SWidth + d.Left + x]);
    }
    void dispose(int frame) {
        const int disposal = controlOf(frame).DisposalMode;
        if (disposal == DISPOSE_BACKGROUND)
            eachPixel(gif_->SavedImages[frame].ImageDesc, [](int, int, std::uint32_t& pixel) { pixel = 0; });
        if (disposal == DISPOSE_PREVIOUS) canvas_ = before_;
    }

    Source source_;
    GifFileType* gif_ = nullptr;
    int error_ = D_GIF_SUCCEEDED;
    std::vector<std::uint32_t> canvas_, before_;
    int next_ = 0;
};

// Ordinary animations play every frame, whole or shrunk to fit, each as giflib decodes it, holding no more than their
// header says: the canvas and the frame being made, however many frames there are.
TEST(GifAnimation, OrdinaryAnimationsPlayEveryFrameAsGiflibDecodesThem) {
    struct Case {
        int width, height, frames;
        unsigned fittedWidth, fittedHeight;  // within 320 × 320
    };
    for (const Case& c : {Case{500, 500, 100, 320, 320}, Case{480, 270, 150, 320, 180},
                          Case{1920, 1080, 30, 320, 180}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " × " << c.height << " × " << c.frames);
        const Bytes gif = testing::ordinaryAnimation(c.width, c.height, c.frames);
        const auto header = Image::readHeader(asView(gif));
        ASSERT_TRUE(header);
        std::string error;
        const auto whole = Image::decode(asView(gif), &error);
        const auto fitted = Image::decodeToFit(asView(gif), {320, 320}, &error);
        ASSERT_TRUE(whole && fitted) << error;
        ASSERT_TRUE(whole->isAnimated() && fitted->isAnimated());
        EXPECT_EQ(fitted->size(), (Size{double(c.fittedWidth), double(c.fittedHeight)}));
        const auto playingWhole = whole->animation()->play();
        const auto playingFitted = fitted->animation()->play();
        GiflibFrames giflib(gif);
        ASSERT_EQ(giflib.count(), c.frames);
        int mismatched = 0;
        std::uint64_t mostHeld = 0;
        for (std::size_t i = 0; i < std::size_t(c.frames); ++i) {
            const std::vector<std::uint32_t>& canvas = giflib.next();
            const Image::Ptr frameWhole = i == 0 ? whole : playingWhole->next();
            const Image::Ptr frameFitted = i == 0 ? fitted : playingFitted->next();
            ASSERT_TRUE(frameWhole && frameFitted) << "frame " << i;
            if (i > 0) {
                ASSERT_EQ(playingWhole->index(), i);
                ASSERT_EQ(playingFitted->index(), i);
                EXPECT_EQ(playingWhole->duration(), 0.1);
                mostHeld = std::max({mostHeld, playingWhole->bytesHeld(), playingFitted->bytesHeld()});
                EXPECT_LE(playingFitted->bytesHeld(), playingFitted->bytesEstimated());
                EXPECT_EQ(playingWhole->bytesEstimated(), header->decodeBytes);
            }
            mismatched += frameWhole->pixels() != canvas;
            mismatched += frameFitted->pixels() !=
                           PixelShrinker::shrunk(canvas, giflib.width(), giflib.height(), c.fittedWidth,
                                                 c.fittedHeight);
        }
        EXPECT_EQ(mismatched, 0);
        // After the last frame, the first again.
        ASSERT_TRUE(playingWhole->next());
        EXPECT_EQ(playingWhole->index(), 0u);
        EXPECT_GT(mostHeld, std::uint64_t(c.width) * c.height * 4);
        EXPECT_LE(mostHeld, header->decodeBytes);
    }
}

// A pass of the GIF decoded to fit `fit` (zero: whole) against giflib's frames drawn on the whole screen and shrunk
// as the picture is: how many frames were played and how many differ, the most the playing held, and the bytes of a
// frame.
struct PassAgainstGiflib {
    std::size_t frames = 0;
    int mismatched = 0;
    std::uint64_t mostHeld = 0;
    std::uint64_t frameBytes = 0;
};

PassAgainstGiflib playedAgainstGiflib(const Bytes& gif, Size fit) {
    PassAgainstGiflib pass;
    std::string error;
    const auto picture = Image::decodeToFit(asView(gif), fit, &error);
    EXPECT_TRUE(picture && picture->isAnimated()) << error;
    if (!picture || !picture->isAnimated()) return pass;
    GiflibFrames giflib(gif);
    const auto width = unsigned(picture->pixelWidth()), height = unsigned(picture->pixelHeight());
    pass.frameBytes = std::uint64_t(width) * height * 4;
    testing::playOnce(picture, [&](const Image::Ptr& frame, double, std::uint64_t held) {
        ++pass.frames;
        pass.mismatched += frame->pixels() !=
                           PixelShrinker::shrunk(giflib.next(), giflib.width(), giflib.height(), width, height);
        pass.mostHeld = std::max(pass.mostHeld, held);
    });
    EXPECT_EQ(pass.frames, std::size_t(giflib.count()));
    return pass;
}

// Frames within the 60 × 40 box whose corner is (left, top), with every disposal and transparent pixels, and a last
// one from its middle 40 × 30 beyond it.
std::vector<testing::GifFrame> framesAround(int left, int top) {
    std::vector<testing::GifFrame> frames = {{.left = left, .top = top, .width = 60, .height = 40}};
    for (int i = 1; i < 16; ++i)
        frames.push_back({.left = left + i * 7 % 40,
                          .top = top + i * 5 % 30,
                          .width = 20,
                          .height = 10,
                          .disposal = i % 4,
                          .transparent = i % 2 ? 3 : NO_TRANSPARENT_COLOR,
                          .index = [i](int x, int y) { return (x / 3 + y / 2 + i) % 4; }});
    frames.push_back({.left = left + 40, .top = top + 30, .width = 40, .height = 30, .disposal = DISPOSE_PREVIOUS});
    return frames;
}

// Those of framesAround, at both places, with a frame that draws nothing (every pixel transparent) on rows of its
// own between them, cleared as it goes.
std::vector<testing::GifFrame> framesAroundBoth(int left, int top, int otherLeft, int otherTop) {
    std::vector<testing::GifFrame> frames = framesAround(left, top);
    frames.push_back({.left = left,
                      .top = (top + otherTop) / 2,
                      .width = 30,
                      .height = 5,
                      .disposal = DISPOSE_BACKGROUND,
                      .transparent = 1});
    for (testing::GifFrame& frame : framesAround(otherLeft, otherTop)) frames.push_back(std::move(frame));
    return frames;
}

using codec::kKeptGifFrameOverhead;
using codec::kMostKeptGifBytes;

// A canvas holds only the rows the frames draw on, as wide as the frames are together, whatever the screen's size:
// the frames are those drawn on the whole screen, at every size they are shown at, and the canvas is all a playing
// holds beside the frames it makes (and keeps, where a pass is small enough), as the header counts.
TEST(GifAnimation, TheCanvasCoversOnlyWhatTheFramesCover) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<testing::GifFrame> frames;
        std::vector<Size> fits;
        unsigned canvasWidth, canvasRows, rowsSpanned;  // the canvas's rows made, and those between its first and last
        bool restored;                                  // a frame is to be undone: its rows are held twice
        std::uint64_t framesBytes;                      // what the header counts beside the canvas
    };
    // Frames of the screen's size cost more than a pass kept shown small, which is kept within the bound, with a
    // frame of its share being made.
    constexpr std::uint64_t kSmallPassKept = kMostKeptGifBytes + kMostKeptGifBytes / 17;
    const Case cases[] = {
        {"three pixels on a 2800 × 2800 screen", 2800, 2800, {{}, {.left = 5, .top = 5}, {.left = 9, .top = 9}},
         {{140, 140}}, 10, 3, 10, false, 2800 * 2800 * 4},
        {"three pixels across a 2800 × 2800 screen", 2800, 2800,
         {{}, {.left = 1400, .top = 1400}, {.left = 2799, .top = 2799}}, {{140, 140}, {700, 700}}, 2800, 3, 2800,
         false, 2800 * 2800 * 4},
        {"in the lower right corner, past the edges", 1200, 900, framesAround(1140, 860), {{}, {300, 300}, {97, 97}},
         60, 40, 40, true, kSmallPassKept},
        {"in the upper left corner", 1200, 900, framesAround(0, 0), {{}, {300, 300}, {97, 97}}, 80, 60, 60, true,
         kSmallPassKept},
        {"in the middle", 1200, 900, framesAround(517, 311), {{}, {300, 300}, {97, 97}}, 80, 60, 60, true,
         kSmallPassKept},
        {"in two corners far apart", 700, 1500, framesAroundBoth(0, 0, 600, 1400), {{}, {300, 300}, {97, 97}}, 680,
         125, 1460, true, kMostKeptGifBytes + kMostKeptGifBytes / 35},
    };
    for (const Case& c : cases) {
        const Bytes gif = testing::animatedGif(c.width, c.height, c.frames, 0);
        // Its rows, and a pointer to each row between its first and last and to each row made, twice that as the
        // list of them grows.
        const std::uint64_t canvasBytes = std::uint64_t(c.canvasWidth) * c.canvasRows * 4 * (c.restored ? 2 : 1) +
                                          (c.rowsSpanned + 2 * c.canvasRows) * sizeof(void*);
        const auto header = Image::readHeader(asView(gif));
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->decodeBytes, canvasBytes + c.framesBytes) << c.name;
        for (const Size fit : c.fits) {
            SCOPED_TRACE(::testing::Message() << c.name << ", within " << fit.width << " × " << fit.height);
            const PassAgainstGiflib pass = playedAgainstGiflib(gif, fit);
            EXPECT_EQ(pass.mismatched, 0);
            EXPECT_GT(pass.mostHeld, 0u);
            const std::uint64_t keptFrame = pass.frameBytes + kKeptGifFrameOverhead;
            const std::uint64_t kept = keptFrame * pass.frames <= kMostKeptGifBytes ? pass.frames : 0;
            EXPECT_LE(pass.mostHeld, canvasBytes + pass.frameBytes + kept * keptFrame);
            EXPECT_LE(pass.mostHeld, header->decodeBytes);
        }
    }
}

using testing::clearCodes;
using testing::frameOfCodes;
using testing::gifOfFrames;

// Every pixel (of colour 1) after a clear code of its own.
Bytes clearBeforeEachPixel(int width, int height) {
    return frameOfCodes(width, height, [&](const auto& put) {
        for (int i = 0; i < width * height; ++i) put(4), put(1);
    });
}

// Codes written as wide as the decoder reads them: each of a table's 4,090 codes giving one pixel more than the last,
// past a clear when the table is full, make every pixel of the frame.
TEST(GifAnimation, CodesOfTheLongestRunsGiveEveryPixel) {
    for (const auto& [width, height] : {std::pair{300, 200}, std::pair{3000, 3000}}) {
        const Bytes gif = gifOfFrames(width, height, {testing::longestCodes(width, height)});
        std::string error;
        const auto shown = Image::decode(asView(gif), &error);
        ASSERT_TRUE(shown) << error;
        const auto& pixels = shown->pixels();
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xffffffffu), std::ptrdiff_t(width) * height) << width;
    }
}

// Each clear code costs the library the emptying of its table: a frame may hold a clear for every pixel or so, as
// some encoders write, but data that is nothing but clear codes is refused once they are more than any picture
// wants, before the library reads them, and a later frame of them ends the animation's pass instead.
TEST(GifAnimation, ClearCodesBeyondWhatThePixelsWantAreRefused) {
    // A clear for every pixel: the most an encoder writes.
    const Bytes everyPixel = gifOfFrames(300, 200, {clearBeforeEachPixel(300, 200)});
    std::string error;
    const auto shown = Image::decode(asView(everyPixel), &error);
    ASSERT_TRUE(shown) << error;
    EXPECT_EQ(shown->pixels(), std::vector<std::uint32_t>(300 * 200, 0xffffffffu));

    // 9.5 MB of nothing but clear codes, and a million of them with a pixel now and then.
    for (const Bytes& clears : {testing::clearCodeGif(4000, 4000, 9'500'000),
                                gifOfFrames(4000, 4000, {clearCodes(4000, 4000, 1'000'000, 1000)})}) {
        EXPECT_FALSE(Image::decode(asView(clears), &error));
        EXPECT_EQ(error, "GIF: a frame's data holds more clear codes than its pixels could want");
    }

    // As a later frame: the frames before it play, and then the first again.
    const Bytes later = gifOfFrames(20, 10, {clearBeforeEachPixel(20, 10), clearBeforeEachPixel(20, 10),
                                             clearCodes(20, 10, 1'000'000, 0)});
    const auto animated = Image::decode(asView(later), &error);
    ASSERT_TRUE(animated) << error;
    EXPECT_EQ(testing::playedOnce(animated).frames.size(), 2u);
}

// A GIF whose second frame cannot be made is its first frame, a still: nothing plays it, so nothing is made again,
// whatever the first frame is and however the second is broken.
TEST(GifAnimation, AGifWhoseSecondFrameCannotBeMadeIsAStill) {
    const auto withoutTrailer = [](Bytes gif) {
        gif.pop_back();
        return gif;
    };
    // A written GIF's frames without its screen and colour table (its first 25 bytes) and trailer.
    const auto framesOf = [&](const Bytes& gif) { return withoutTrailer(Bytes(gif.begin() + 25, gif.end())); };
    const std::vector<testing::GifFrame> ordinary = {
        {.width = 60, .height = 60, .index = [](int x, int y) { return (x / 8 + y / 8) % 4; }},
        {.left = 10, .top = 5, .width = 20, .height = 20, .disposal = DISPOSE_BACKGROUND},
        {.left = 30, .top = 30, .width = 20, .height = 20, .transparent = 3}};
    struct First {
        const char* name;
        Bytes head;   // the screen and the first frame
        Bytes after;  // sound frames after the broken one
    };
    const First firsts[] = {
        {"a black square", withoutTrailer(gifOfFrames(16, 16, {frameOfCodes(16, 16, [](const auto& put) {
                                                                    for (int i = 0; i < 256; ++i) put(4), put(0);
                                                                })})),
         {}},
        {"a sound picture",
         withoutTrailer(testing::animatedGif(16, 16, {{.width = 16, .height = 16, .index = [](int x, int y) {
                                                           return (x + y) % 4;
                                                       }}})),
         {}},
        {"an ordinary animation", withoutTrailer(testing::animatedGif(60, 60, {ordinary[0]})),
         framesOf(testing::animatedGif(60, 60, {ordinary[1], ordinary[2]}))},
    };
    struct Broken {
        const char* name;
        Bytes frame;
    };
    const Broken brokens[] = {
        {"its codes break", frameOfCodes(16, 16, [](const auto& put) { put(4), put(1), put(4), put(6); })},
        {"it holds more clear codes than pixels could want", clearCodes(16, 16, 1'000'000, 0)},
    };
    for (const First& first : firsts) {
        Bytes alone = first.head;
        alone.push_back(0x3b);
        const auto still = Image::decode(asView(alone));
        ASSERT_TRUE(still) << first.name;
        for (const Broken& broken : brokens) {
            SCOPED_TRACE(::testing::Message() << first.name << ", then a frame where " << broken.name);
            Bytes gif = first.head;
            gif.insert(gif.end(), broken.frame.begin(), broken.frame.end());
            gif.insert(gif.end(), first.after.begin(), first.after.end());
            gif.push_back(0x3b);
            std::string error;
            const auto picture = Image::decode(asView(gif), &error);
            ASSERT_TRUE(picture) << error;
            EXPECT_FALSE(picture->isAnimated());
            EXPECT_EQ(picture->pixels(), still->pixels());
        }
    }
}

constexpr std::string_view kLoopName = "NETSCAPE2.0";

// Loop counts as browsers keep them: a count of 0 plays for ever, n plays n + 1 passes, none plays once, and the loop
// extension may be named ANIMEXTS1.0 too; after the last pass the last frame stays and nothing more is made.
TEST(GifAnimation, LoopCountsArePlayedAsBrowsersPlayThem) {
    struct Case {
        std::optional<int> loops;
        std::size_t passes;  // 0: for ever
        std::string_view name = "NETSCAPE2.0";  // of the loop extension
    };
    const std::vector<testing::GifFrame> frames = {{.width = 8, .height = 8, .index = [](int, int) { return 0; }},
                                                   {.left = 2, .width = 4, .height = 4},
                                                   {.top = 3, .width = 5, .height = 5, .delay = 30}};
    constexpr std::size_t kForEver = 40;  // frames asked of a playing that plays for ever
    for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{3, 4}, Case{std::nullopt, 1}, Case{1, 2, "ANIMEXTS1.0"},
                          Case{0, 0, "ANIMEXTS1.0"}, Case{1, 1, "NETSCAPE2.1"}}) {
        SCOPED_TRACE(::testing::Message() << "loop count " << (c.loops ? std::to_string(*c.loops) : "none") << " of "
                                          << c.name);
        Bytes gif = testing::animatedGif(8, 8, frames, c.loops);
        const auto named = std::search(gif.begin(), gif.end(), kLoopName.begin(), kLoopName.end());
        if (named != gif.end()) std::copy(c.name.begin(), c.name.end(), named);
        const auto picture = Image::decode(asView(gif));
        ASSERT_TRUE(picture && picture->isAnimated());
        const auto playing = picture->animation()->play();
        std::vector<std::size_t> indices;
        while (indices.size() < kForEver)
            if (playing->next()) indices.push_back(playing->index());
            else break;
        if (c.passes == 0) {
            EXPECT_EQ(indices.size(), kForEver);
            continue;
        }
        ASSERT_EQ(indices.size(), 3 * c.passes - 1);
        for (std::size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(indices[i], (i + 1) % 3) << "frame " << i;
        EXPECT_EQ(playing->duration(), 0.3);
        EXPECT_FALSE(playing->next());
        EXPECT_EQ(playing->bytesHeld(), 0u);
        EXPECT_EQ(playing->bytesEstimated(), 0u);
    }
}

// A graphic control extension: the disposal, the delay in hundredths of a second and the transparent index, if any.
Bytes controlExtension(int disposal, int delay, std::optional<int> transparent = std::nullopt) {
    return {0x21, 0xF9, 4, std::uint8_t(disposal << 2 | (transparent ? 1 : 0)), std::uint8_t(delay),
            std::uint8_t(delay >> 8), std::uint8_t(transparent.value_or(0)), 0};
}

// A frame of `indices` in a row at `left` on the screen's top, after `before` (its extensions).
Bytes rowFrame(const Bytes& before, int left, const std::vector<unsigned>& indices) {
    Bytes frame = frameOfCodes(int(indices.size()), 1, [&](const auto& put) {
        for (const unsigned index : indices) put(4), put(index);
    });
    frame[1] = std::uint8_t(left);
    frame.insert(frame.begin(), before.begin(), before.end());
    return frame;
}

// Where GIF readers differ, browsers' rules: of two graphic control extensions before a frame the last counts, and
// disposal 4 undoes the frame as disposal 3 does.
TEST(GifAnimation, WhereReadersDifferBrowsersRulesHold) {
    const auto grey = [](unsigned index) { return 0xff000000u | index * 85 * 0x010101u; };  // of four greys
    Bytes controls = controlExtension(DISPOSE_DO_NOT, 10);
    const Bytes last = controlExtension(DISPOSE_DO_NOT, 50, 2);
    controls.insert(controls.end(), last.begin(), last.end());
    const Bytes twoControls =
        gifOfFrames(2, 1, {rowFrame(controls, 0, {2, 1}), rowFrame({}, 0, {3, 3})}, std::nullopt, 2);
    const auto picture = Image::decode(asView(twoControls));
    ASSERT_TRUE(picture && picture->isAnimated());
    EXPECT_EQ(picture->animation()->firstDuration(), 0.5);
    EXPECT_EQ(picture->pixels(), (std::vector<std::uint32_t>{0, grey(1)}));

    const Bytes undone = gifOfFrames(2, 1, {rowFrame({}, 0, {1, 1}), rowFrame(controlExtension(4, 10), 0, {3}),
                                            rowFrame({}, 1, {2})},
                                     std::nullopt, 2);
    const testing::Played played = testing::playedOnce(Image::decode(asView(undone)));
    ASSERT_EQ(played.frames.size(), 3u);
    EXPECT_EQ(played.frames[1]->pixels(), (std::vector<std::uint32_t>{grey(3), grey(1)}));
    EXPECT_EQ(played.frames[2]->pixels(), (std::vector<std::uint32_t>{grey(1), grey(2)}));
}

// Counts the rows of GIF frames decoded on the threads that ask to be counted, telling `each` the count as it grows.
class RowsDecoded {
public:
    explicit RowsDecoded(std::function<void(int)> each = {}) {
        codec::setGifRowHookForTesting([this, each = std::move(each)] {
            if (!counted) return;
            const int n = ++count_;
            if (each) each(n);
        });
    }
    RowsDecoded(const RowsDecoded&) = delete;
    RowsDecoded& operator=(const RowsDecoded&) = delete;
    ~RowsDecoded() { codec::setGifRowHookForTesting({}); }

    int count() const { return count_; }
    // From now on the rows this thread decodes are counted.
    static void countThisThread() { counted = true; }

private:
    static inline thread_local bool counted = false;
    std::atomic<int> count_ = 0;
};

// A playing stopped from another thread while it makes a frame gives up at the next row and makes nothing more.
TEST(GifAnimation, AStoppedPlayingGivesUpAtTheNextRowAndMakesNothingMore) {
    const Bytes gif = testing::ordinaryAnimation(60, 60, 3);
    const auto picture = Image::decode(asView(gif));
    ASSERT_TRUE(picture && picture->isAnimated());

    const auto stoppedFirst = picture->animation()->play();
    stoppedFirst->stop();
    {
        RowsDecoded rows;
        RowsDecoded::countThisThread();
        EXPECT_FALSE(stoppedFirst->next());
        EXPECT_FALSE(stoppedFirst->next());
        EXPECT_EQ(rows.count(), 0);
    }

    const auto playing = picture->animation()->play();
    std::latch atThirdRow(1), stopped(1);
    RowsDecoded rows([&](int n) {
        if (n != 3) return;
        atThirdRow.count_down();
        stopped.wait();
    });
    Image::Ptr made = picture;
    std::thread worker([&] {
        RowsDecoded::countThisThread();
        made = playing->next();
    });
    atThirdRow.wait();
    playing->stop();
    stopped.count_down();
    worker.join();
    EXPECT_FALSE(made);
    RowsDecoded::countThisThread();
    EXPECT_FALSE(playing->next());
    EXPECT_EQ(rows.count(), 3);
}

// A frame taller than the screen is read only as far as the screen shows it: the rows below it cost nothing, and the
// frames after it play as before.
TEST(GifAnimation, RowsBelowTheScreenAreNotDecoded) {
    testing::GifFrame tall{.width = 16, .height = 4000};
    tall.index = [](int, int y) { return y < 16 ? 1 : 2; };
    testing::GifFrame after{.width = 16, .height = 16};
    after.index = [](int, int) { return 2; };
    const Bytes gif = testing::animatedGif(16, 16, {tall, after}, 0);
    RowsDecoded rows;
    RowsDecoded::countThisThread();
    const auto picture = Image::decode(asView(gif));
    ASSERT_TRUE(picture && picture->isAnimated());
    EXPECT_EQ(rows.count(), 32);  // the tall frame's 16 rows that show, and the second frame's
    const auto second = picture->animation()->play()->next();
    ASSERT_TRUE(second);
    EXPECT_EQ(picture->pixels(), std::vector<std::uint32_t>(256, picture->pixels()[0]));
    EXPECT_EQ(second->pixels(), std::vector<std::uint32_t>(256, second->pixels()[0]));
    EXPECT_NE(picture->pixels()[0], second->pixels()[0]);
}

// Counts the pixels that the decoding of GIF frames on this thread made, frame by frame.
class PixelsMade {
public:
    PixelsMade() {
        codec::setGifPixelsHookForTesting([this](std::uint64_t made) {
            if (std::this_thread::get_id() == thread_) frames_.push_back(made);
        });
    }
    PixelsMade(const PixelsMade&) = delete;
    PixelsMade& operator=(const PixelsMade&) = delete;
    ~PixelsMade() { codec::setGifPixelsHookForTesting({}); }

    // Those of the frames decoded since the last call, in order.
    std::vector<std::uint64_t> take() { return std::exchange(frames_, {}); }

private:
    const std::thread::id thread_ = std::this_thread::get_id();
    std::vector<std::uint64_t> frames_;
};

// A frame far wider than the screen is made only where it shows: each frame equals giflib's, and decoding one makes
// about the screen's pixels, not the frame's, wherever it stands, interlaced or not, however long its codes' strings;
// one wholly right of the screen makes none. On a screen as wide as the frames, the same frames make every pixel shown.
TEST(GifAnimation, ColumnsPastTheScreenAreNotDecoded) {
    // Rows of long strings (a short pattern repeated, one index), and of short ones.
    const auto stripes = [](int x, int y) { return x % 7 == y % 7 ? 2 : 1; };
    const auto noise = [](int x, int y) { return int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 13 & 3); };
    constexpr int kWide = 8192;
    const std::vector<testing::GifFrame> frames = {
        {.width = kWide, .height = 16, .index = stripes},
        {.left = 5, .width = kWide, .height = 16, .disposal = DISPOSE_BACKGROUND, .transparent = 3, .index = noise},
        {.left = 3, .top = 2, .width = kWide, .height = 40, .interlaced = true, .index = stripes},
        {.left = 3000, .width = kWide, .height = 16, .index = noise},
        {.width = 16, .height = 16, .disposal = DISPOSE_PREVIOUS, .index = noise},
        {.left = 9, .top = 1, .width = kWide, .height = 30, .interlaced = true, .index = noise},
        {.width = kWide, .height = 16, .index = [](int, int) { return 2; }},
    };
    for (const auto& [width, height] : {std::pair{16, 16}, std::pair{kWide, 48}}) {
        SCOPED_TRACE(::testing::Message() << "a screen of " << width << " × " << height);
        const Bytes gif = testing::animatedGif(width, height, frames, 0);
        GiflibFrames giflib(gif);
        ASSERT_EQ(giflib.error(), D_GIF_SUCCEEDED);
        PixelsMade made;
        const auto picture = Image::decode(asView(gif));
        ASSERT_TRUE(picture && picture->isAnimated());
        made.take();
        const auto playing = picture->animation()->play();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Image::Ptr frame = i == 0 ? picture : playing->next();
            ASSERT_TRUE(frame) << "frame " << i;
            EXPECT_EQ(frame->pixels(), giflib.next()) << "frame " << i;
        }
        // The playing made the first frame again before the second.
        const std::vector<std::uint64_t> counts = made.take();
        ASSERT_EQ(counts.size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const testing::GifFrame& f = frames[i];
            const std::uint64_t shown = std::uint64_t(std::clamp(width - f.left, 0, f.width)) *
                                        std::uint64_t(std::clamp(height - f.top, 0, f.height));
            EXPECT_GE(counts[i], shown) << "frame " << i;
            EXPECT_LE(counts[i], shown + 16 * std::uint64_t(f.height)) << "frame " << i;
        }
    }
}

// Frame data as giflib decodes it: codes 3 to 12 bits wide, a code for the entry it makes (the last string and its
// own first index), a full table kept without a clear, every code size the library takes, codes past the pixels
// unread. Data that ends before the pixels (its end code, its last sub-block or the GIF coming first), which giflib
// refuses, gives the pixels that came, as browsers draw them. Broken data fails with giflib's reason, and so does a
// code past the table's next entry, which giflib would decode as the last string and index 2 (its "no such code" cut
// to a byte).
TEST(GifAnimation, FramesDataIsDecodedAsGiflibDecodesIt) {
    // A GIF of one frame, a row of `width`, whose data is the codes, on a screen of 256 greys.
    const auto codesGif = [](int width, unsigned codeSize, const std::vector<unsigned>& codes) {
        const Bytes frame = frameOfCodes(width, 1, [&](const auto& put) {
            for (const unsigned code : codes) put(code);
        }, codeSize);
        return gifOfFrames(width, 1, {frame}, std::nullopt, 8);
    };
    constexpr int kNone = -1;  // no pixel came
    struct Case {
        std::string name;
        Bytes gif;
        std::vector<int> pixels;  // the colour indices it gives
        int error = D_GIF_SUCCEEDED;
        bool giflibFails = true;  // where it has an error
    };
    std::vector<Case> cases = {
        {"a code for the entry it makes", codesGif(9, 2, {4, 1, 2, 7, 6, 8}), {1, 2, 2, 2, 1, 2, 2, 2, 1}},
        {"codes past the last pixel", codesGif(2, 2, {4, 1, 1, 7, 7}), {1, 1}},
        {"a string running past the last pixel", codesGif(2, 2, {4, 1, 6}), {1, 1}},
        {"the end code before the last pixel", codesGif(4, 2, {4, 1, 1}), {1, 1, kNone, kNone}},
        {"sub-blocks that end before the last pixel", testing::clearCodeGif(4, 1, 255), {kNone, kNone, kNone, kNone}},
        {"a GIF cut within a sub-block", codesGif(5, 2, {4, 1, 2, 3, 1, 2}), {1, 2, 3, 1, kNone}},
        {"an entry's code first after a clear", codesGif(4, 2, {4, 1, 4, 6, 1}), {}, D_GIF_ERR_IMAGE_DEFECT},
        {"a code past the next entry", codesGif(4, 2, {4, 1, 7, 1}), {}, D_GIF_ERR_IMAGE_DEFECT, false},
    };
    // The trailer, the data's end and its last byte, which holds the end code and the last pixel's code.
    Bytes& cut = cases[5].gif;
    cut.resize(cut.size() - 3);
    // Literals from a clear until the table is full, the codes widening from 3 bits to 12; then the full table's
    // codes, which add nothing; then a clear, after which codes are 3 bits wide again.
    {
        const auto literal = [](unsigned i) { return int(i * 7 % 11 % 4); };
        std::vector<unsigned> codes = {4};
        std::vector<int> pixels;
        for (unsigned i = 1; i <= 4091; ++i) {
            codes.push_back(unsigned(literal(i)));
            pixels.push_back(literal(i));
        }
        // Entry e holds the literals e - 5 and e - 4.
        for (const unsigned entry : {4095u, 6u, 100u}) {
            codes.push_back(entry);
            pixels.insert(pixels.end(), {literal(entry - 5), literal(entry - 4)});
        }
        codes.insert(codes.end(), {3, 4, 2, 6});
        pixels.insert(pixels.end(), {3, 2, 2, 2});
        cases.push_back({"a table filled and kept", codesGif(int(pixels.size()), 2, codes), pixels});
    }
    // Every literal of each code size, then a code for the entry it makes.
    for (unsigned size = 0; size <= 8; ++size) {
        const unsigned clear = 1u << size;
        std::vector<unsigned> codes = {clear};
        std::vector<int> pixels;
        for (unsigned c = clear; c-- > 0;) {
            codes.push_back(c);
            pixels.push_back(int(c));
        }
        codes.push_back(2 * clear + 1);
        pixels.insert(pixels.end(), {0, 0});
        cases.push_back({"code size " + std::to_string(size), codesGif(int(pixels.size()), size, codes), pixels});
    }
    const auto grey = [](int index) { return 0xff000000u | unsigned(index) * 0x010101u; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto decoded = Image::decode(asView(c.gif), &error);
        GiflibFrames giflib(c.gif);
        if (c.error != D_GIF_SUCCEEDED) {
            EXPECT_FALSE(decoded);
            EXPECT_EQ(error, std::string("GIF: ") + GifErrorString(c.error));
            if (c.giflibFails) EXPECT_EQ(giflib.error(), c.error);
            else EXPECT_EQ(giflib.error(), D_GIF_SUCCEEDED);
            continue;
        }
        ASSERT_TRUE(decoded) << error;
        std::vector<std::uint32_t> expected;
        for (const int index : c.pixels) expected.push_back(index == kNone ? 0 : grey(index));
        EXPECT_EQ(decoded->pixels(), expected);
        if (std::count(c.pixels.begin(), c.pixels.end(), kNone) > 0) {
            EXPECT_NE(giflib.error(), D_GIF_SUCCEEDED);
            continue;
        }
        ASSERT_EQ(giflib.error(), D_GIF_SUCCEEDED);
        EXPECT_EQ(decoded->pixels(), giflib.next());
    }
}

// Random data of every code size, with clears now and then and codes for any entry made so far (the next one's
// included, a full table's too), drawn on screens narrower and shorter than the frame or larger, its rows interlaced
// or not: each frame equals giflib's.
TEST(GifAnimation, RandomCodesDrawAsGiflibDrawsThemWhereverTheScreenCutsTheFrame) {
    std::mt19937 random(78);
    const auto upTo = [&](unsigned most) { return unsigned(random() % (most + 1)); };
    for (int trial = 0; trial < 300; ++trial) {
        const unsigned codeSize = upTo(8), clear = 1u << codeSize;
        const int width = int(1 + upTo(299)), height = int(1 + upTo(59));
        const bool clears = upTo(1) == 1;
        // Every code gives a pixel or more: as many as the frame's pixels give them all.
        Bytes frame = frameOfCodes(width, height, [&](const auto& put) {
            unsigned next = clear + 2;
            put(clear);
            put(upTo(clear - 1));
            for (int i = 1; i < width * height; ++i) {
                if (clears && upTo(500) == 0) {
                    put(clear);
                    put(upTo(clear - 1));
                    next = clear + 2;
                    continue;
                }
                unsigned code = upTo(std::min(next, 4095u));
                if (code == clear || code == clear + 1) code = upTo(clear - 1);
                put(code);
                if (next < 4096) ++next;
            }
        }, codeSize);
        const bool interlaced = upTo(1) == 1;
        if (interlaced) frame[9] = 0x40;
        const int screenWidth = int(1 + upTo(unsigned(width) + 10)), screenHeight = int(1 + upTo(unsigned(height) + 10));
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ": code size " << codeSize << ", " << width << " × "
                                          << height << (interlaced ? " interlaced" : "") << " on " << screenWidth
                                          << " × " << screenHeight);
        const Bytes gif = gifOfFrames(screenWidth, screenHeight, {frame}, std::nullopt, 8);
        GiflibFrames giflib(gif);
        ASSERT_EQ(giflib.error(), D_GIF_SUCCEEDED);
        std::string error;
        const auto decoded = Image::decode(asView(gif), &error);
        ASSERT_TRUE(decoded) << error;
        ASSERT_EQ(decoded->pixels(), giflib.next());
    }
}

// Six frames of their own durations on a `width` × `height` screen, the first whole, then parts with every disposal,
// played for ever.
Bytes sixFrames(int width, int height) {
    std::vector<testing::GifFrame> frames = {{.width = width, .height = height, .index = [](int x, int y) {
                                                  return (x / 5 + y / 3) % 4;
                                              }}};
    for (int i = 1; i < 6; ++i)
        frames.push_back({.left = i * width / 8,
                          .top = i * height / 9,
                          .width = width / 2,
                          .height = height / 3,
                          .disposal = i % 4,
                          .transparent = i % 2 ? 3 : NO_TRANSPARENT_COLOR,
                          .delay = 5 + 7 * i,
                          .index = [i](int x, int y) { return (x / 4 + y / 2 + i) % 4; }});
    return testing::animatedGif(width, height, frames, 0);
}

// A playing whose pass's frames as shown fit in the bound keeps them as its first pass makes them, and plays the later
// passes from them without decoding a row, holding only them; one whose pass is past the bound decodes every pass.
TEST(GifAnimation, ASmallPassIsKeptAndPlayedAgainWithoutDecoding) {
    struct Case {
        const char* name;
        int width, height;
        Size fit;
        bool kept;
    };
    for (const Case& c : {Case{"a small GIF", 40, 30, {}, true},
                          Case{"a large GIF shown small", 600, 600, {100, 100}, true},
                          Case{"a large GIF shown whole", 600, 600, {}, false}}) {
        SCOPED_TRACE(c.name);
        const Bytes gif = sixFrames(c.width, c.height);
        const auto picture = Image::decodeToFit(asView(gif), c.fit);
        ASSERT_TRUE(picture && picture->isAnimated());
        const std::uint64_t keptFrame =
            std::uint64_t(picture->pixelWidth()) * picture->pixelHeight() * 4 + kKeptGifFrameOverhead;
        ASSERT_EQ(keptFrame * 6 <= kMostKeptGifBytes, c.kept);
        const auto playing = picture->animation()->play();
        RowsDecoded rows;
        RowsDecoded::countThisThread();
        // The first pass from its second frame, then two whole passes.
        struct Shown {
            std::vector<std::uint32_t> pixels;
            std::size_t index;
            double duration;
        };
        std::vector<std::vector<Shown>> passes(3);
        std::vector<int> rowsDecoded;
        for (std::size_t pass = 0; pass < passes.size(); ++pass) {
            const int before = rows.count();
            for (std::size_t frame = pass == 0 ? 1 : 0; frame < 6; ++frame) {
                const Image::Ptr made = playing->next();
                ASSERT_TRUE(made) << "pass " << pass << ", frame " << frame;
                passes[pass].push_back({made->pixels(), playing->index(), playing->duration()});
            }
            rowsDecoded.push_back(rows.count() - before);
            if (pass > 0 && c.kept) {
                EXPECT_EQ(playing->bytesHeld(), 6 * keptFrame) << "pass " << pass;
                EXPECT_EQ(playing->bytesEstimated(), 6 * keptFrame) << "pass " << pass;
            }
        }
        EXPECT_GT(rowsDecoded[0], 0);
        for (std::size_t pass = 1; pass < passes.size(); ++pass) {
            SCOPED_TRACE(::testing::Message() << "pass " << pass);
            EXPECT_EQ(rowsDecoded[pass] == 0, c.kept);
            ASSERT_EQ(passes[pass].size(), 6u);
            EXPECT_EQ(passes[pass][0].pixels, picture->pixels());
            EXPECT_EQ(passes[pass][0].index, 0u);
            EXPECT_EQ(passes[pass][0].duration, 0.1);
            for (std::size_t frame = 1; frame < 6; ++frame) {
                const Shown& first = passes[0][frame - 1];
                EXPECT_EQ(first.index, frame);
                EXPECT_EQ(first.duration, (5 + 7 * double(frame)) / 100);
                EXPECT_EQ(passes[pass][frame].pixels, first.pixels) << "frame " << frame;
                EXPECT_EQ(passes[pass][frame].index, first.index);
                EXPECT_EQ(passes[pass][frame].duration, first.duration);
            }
        }
    }
}

}  // namespace
}  // namespace gfx
