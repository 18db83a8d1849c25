#include "graphics/PictureDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "foundation/RunLoop.h"
#include "graphics/testing/GatedFrames.h"
#include "graphics/testing/GifWriting.h"
#include "graphics/testing/JpegWriting.h"
#include "graphics/testing/PngWriting.h"
#include "graphics/testing/Playing.h"

namespace gfx {
namespace {

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string bigEndian(std::uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += char(value >> shift & 0xff);
    return out;
}

std::string pngChunk(const std::string& type, const std::string& body) {
    const std::string typed = type + body;
    return bigEndian(std::uint32_t(body.size())) + typed +
           bigEndian(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

constexpr std::size_t kPngHeaderEnd = 8 + 25;  // the signature and the header chunk

std::string soundPng() { return text(Image::blank(24, 12)->pngData()); }

// A sound PNG with a chunk of `type` before its data whose length claims about 1.9 GB over a few bytes.
std::string pngWithLongChunk(const std::string& type) {
    std::string png = soundPng();
    return png.insert(kPngHeaderEnd, bigEndian(0x74000019) + type + "Comment\0x", 0);
}

// A sound header claiming `side` × `side` pixels over a few bytes; decoding an interlaced one holds them all.
std::string pngHeaderOverNothing(std::uint32_t side, bool interlaced) {
    const std::string header = bigEndian(side) + bigEndian(side) + std::string("\x08\x06\x00\x00", 4) + char(interlaced);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", "broken") + pngChunk("IEND", "");
}

std::string soundJpeg() { return text(Image::blank(40, 30)->jpegData(0.9)); }

std::string soundGif() { return text(testing::animatedGif(8, 6, {testing::GifFrame{.width = 8, .height = 6}})); }

// An application segment that holds an end marker of its own, as one with a thumbnail does.
std::string withMarkerInSegment(std::string jpeg) {
    return jpeg.insert(2, std::string("\xFF\xE1\x00\x08thmb\xFF\xD9", 10));
}

struct PictureDecoderTest : ::testing::Test {
    PictureDecoderTest() { ns::RunLoop::main(); }  // this thread is the main one
};

using testing::GatedFrames;

struct FrameLaneTest : PictureDecoderTest {
    FrameLaneTest() {
        PictureDecoder::setFrameClockForTesting([] { return GatedFrames::threadClock(); });
    }
    ~FrameLaneTest() override {
        gate->set(true);
        ns::RunLoop::main().runUntil([] { return ns::runningWorkers() == 0; }, 30);
        PictureDecoder::setFrameClockForTesting({});
    }
    PictureDecoder::Ticket frame(const std::shared_ptr<GatedFrames>& frames) {
        return PictureDecoder::shared().nextFrameLater(frames, [this](PictureDecoder::Result result) {
            made += result.image != nullptr;
        });
    }

    std::shared_ptr<GatedFrames::Gate> gate = std::make_shared<GatedFrames::Gate>();
    int made = 0;
};

// Frames have a lane of their own: however many wait or run, a still picture is decoded beside them.
TEST_F(FrameLaneTest, APictureIsDecodedWhileFramesAreHeld) {
    gate->set(false);
    auto playing = std::make_shared<GatedFrames>(gate, 0);
    std::vector<PictureDecoder::Ticket> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(frame(playing));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return playing->begun == 1; }, 30));

    Image::Ptr picture;
    const auto decoding = PictureDecoder::shared().decodeLater(std::make_shared<const std::string>(soundPng()), {},
                                                               [&](PictureDecoder::Result result) { picture = result.image; });
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return picture != nullptr; }, 30));
    EXPECT_EQ(made, 0);
    EXPECT_EQ(playing->begun, 1) << "one frame at a time";

    gate->set(true);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return made == 3; }, 30));
}

// A frame's ticket cancelled stops its playing: the frame being made gives up, and no answer comes.
TEST_F(FrameLaneTest, AFrameBeingMadeGivesUpWhenItsTicketIsCancelled) {
    gate->set(false);
    auto playing = std::make_shared<GatedFrames>(gate, 0);
    auto making = frame(playing);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return playing->begun == 1; }, 30));
    making.cancel();
    ASSERT_TRUE(ns::RunLoop::main().runUntil([] { return ns::runningWorkers() == 0; }, 30));
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(made, 0);
}

// After a frame that cost a tenth of a second of a thread's time, its playing's next frame waits until that tenth is
// the playing's part of the share (all of it, alone) of the time since the frame began; another playing's frame
// begins at once.
TEST_F(FrameLaneTest, APlayingRestsByItsOwnCost) {
    auto one = std::make_shared<GatedFrames>(gate, 0.1), other = std::make_shared<GatedFrames>(gate, 0.1);
    const auto first = frame(one);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return made == 1 && ns::runningWorkers() == 0; }, 30));

    gate->set(false);  // a frame that has begun stays running, for the test to see
    const auto second = frame(one);
    EXPECT_EQ(ns::runningWorkers(), 0);
    const auto another = frame(other);
    EXPECT_EQ(ns::runningWorkers(), 1);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return other->begun == 1; }, 30));
    gate->set(true);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return made == 2 && ns::runningWorkers() == 0; }, 30));

    gate->set(false);
    ns::RunLoop::main().advance(0.1 / PictureDecoder::kFrameShare - 0.01);
    EXPECT_EQ(ns::runningWorkers(), 0);
    ns::RunLoop::main().advance(0.01);
    EXPECT_EQ(ns::runningWorkers(), 1);
    gate->set(true);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return made == 3; }, 30));
    EXPECT_EQ(one->begun, 2);
}

TEST_F(PictureDecoderTest, BytesAreExaminedForTheirStructureAndCostBeforeAnyPixel) {
    struct Case {
        std::string name;
        std::string bytes;
        bool shown;
        bool unusable;
    };
    std::vector<Case> cases = {
        {"a sound PNG", soundPng(), true, false},
        {"a PNG cut in its data", soundPng().substr(0, soundPng().size() - 20), true, true},
        {"a PNG without its end", soundPng().substr(0, soundPng().size() - 12), true, true},
        {"a PNG cut in its header", soundPng().substr(0, 30), false, true},
        {"a sound JPEG", soundJpeg(), true, false},
        {"a JPEG with bytes after its end", soundJpeg() + "trailing", true, false},
        {"a JPEG cut in its scan", soundJpeg().substr(0, soundJpeg().size() - 10), true, true},
        {"a JPEG cut in its scan, with an end marker in a segment before",
         withMarkerInSegment(soundJpeg()).substr(0, soundJpeg().size()), true, true},
        {"a JPEG cut in its segments", soundJpeg().substr(0, 30), false, true},
        {"a sound GIF", soundGif(), true, false},
        {"a GIF without its trailer", soundGif().substr(0, soundGif().size() - 1), true, true},
        {"a GIF cut in its screen's colours", soundGif().substr(0, 20), false, true},
        {"no picture", "<html>not found</html>", false, true},
        {"a sound PNG too costly to decode", pngHeaderOverNothing(5000, true), false, false},
    };
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL"})
        cases.push_back({std::string("a PNG whose ") + type + " chunk claims more than the data", pngWithLongChunk(type),
                         false, true});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = PictureDecoder::examine(c.bytes);
        EXPECT_EQ(result.shown(), c.shown) << result.error;
        EXPECT_EQ(result.unusable, c.unusable) << result.error;
        EXPECT_FALSE(result.image);
    }
}

// The segments are walked as libjpeg reads them: stray bytes between two are passed over to the next marker, and a
// length under 2 covers its own bytes. Such pictures decode as the sound one does; cut in their scan, they are cut.
TEST_F(PictureDecoderTest, AJpegsSegmentsAreWalkedAsLibjpegReadsThem) {
    const std::string jpeg = soundJpeg();
    const auto inserted = [&](std::string_view segments) { return std::string(jpeg).insert(2, segments); };
    const struct {
        std::string name;
        std::string bytes;
    } cases[] = {
        {"stray bytes after a comment", inserted(std::string("\xFF\xFE\x00\x07hello", 9) + "x7\x00 q")},
        {"a comment of length 0", inserted(std::string("\xFF\xFE\x00\x00", 4))},
        {"a comment of length 1", inserted(std::string("\xFF\xFE\x00\x01", 4))},
        {"stray bytes after a Photoshop segment",
         inserted(std::string("\xFF\xED\x00\x10Photoshop 3.0\x00", 18) + "0123456789abcdef")},
        {"a stuffed zero between segments", inserted(std::string("\xFF\xFE\x00\x03x\xFF\x00", 7))},
    };
    Image::Ptr sound;
    std::thread([&] { sound = PictureDecoder::decode(jpeg, {}).image; }).join();
    ASSERT_TRUE(sound);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto examined = PictureDecoder::examine(c.bytes);
        EXPECT_TRUE(examined.shown()) << examined.error;
        EXPECT_FALSE(examined.unusable);
        PictureDecoder::Result decoded;
        std::thread([&] { decoded = PictureDecoder::decode(c.bytes, {}); }).join();
        ASSERT_TRUE(decoded.image) << decoded.error;
        EXPECT_EQ(decoded.image->pixels(), sound->pixels());
        EXPECT_TRUE(PictureDecoder::examine(c.bytes.substr(0, c.bytes.size() - 10)).unusable);
    }
}

// Past the pixel limit, a picture whose structure checks out is too large to show and keeps its bytes; only damaged
// or cut data is unusable, so that the caches drop it and fetch it again.
TEST_F(PictureDecoderTest, ASoundPicturePastThePixelLimitIsTooLargeToShowNotUnusable) {
    using testing::PngKind;
    const std::string deepInterlaced =
        text(testing::zeroPng({.name = "grey", .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 16, .interlaced = true},
                              5792, 5792));
    const std::string widePng =
        text(testing::zeroPng({.name = "bits", .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1}, 9000, 9000));
    const std::string wideJpeg =
        text(testing::jpegByRows(8200, 8200, 1, false, [](unsigned, unsigned char*) {}, 10));
    const std::string wideGif = text(testing::animatedGif(10000, 10000, {testing::GifFrame{}}));
    const std::string emptyGif = text(testing::animatedGif(0, 0, {testing::GifFrame{}}));
    const struct {
        std::string name;
        std::string bytes;
        bool unusable;
    } cases[] = {
        {"a sound 16-bit interlaced PNG of 5792 × 5792", deepInterlaced, false},
        {"a sound PNG of 9000 × 9000", widePng, false},
        {"that PNG cut in its data", widePng.substr(0, widePng.size() / 2), true},
        {"a sound JPEG of 8200 × 8200", wideJpeg, false},
        {"that JPEG cut in its scan", wideJpeg.substr(0, wideJpeg.size() / 2), true},
        {"a sound GIF of a 10000 × 10000 screen", wideGif, false},
        {"that GIF without its trailer", wideGif.substr(0, wideGif.size() - 1), true},
        {"that GIF cut in its frame", wideGif.substr(0, wideGif.size() - 4), true},
        {"a GIF of an empty screen", emptyGif, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureDecoder::Result decoded;
        std::thread worker([&] { decoded = PictureDecoder::decode(c.bytes, {100, 100}); });
        worker.join();
        for (const auto& result : {PictureDecoder::examine(c.bytes), decoded}) {
            EXPECT_FALSE(result.shown());
            EXPECT_FALSE(result.image);
            EXPECT_EQ(result.unusable, c.unusable) << result.error;
            if (c.unusable) continue;
            EXPECT_EQ(result.error, "too large to show");
            EXPECT_GT(result.size.width * result.size.height, 64.0 * 1024 * 1024 / 4);
        }
    }
}

TEST_F(PictureDecoderTest, APictureIsDecodedToFitOnAWorkerAndNeverOnTheMainThread) {
    const std::string jpeg = text(Image::blank(400, 200)->jpegData(0.9));
    const auto refused = PictureDecoder::decode(jpeg, {100, 100});
    EXPECT_FALSE(refused.image);
    EXPECT_FALSE(refused.unusable) << "the bytes are sound";

    // What decoding gives counts in its cost: 5000 × 5000 pixels asked whole pass the budget, and are refused
    // before the library sees their data; asked to fit a box, they are decoded, and their data found broken.
    const std::string large = pngHeaderOverNothing(5000, false);
    PictureDecoder::Result fitted, cut, whole, inBox;
    std::thread worker([&] {
        fitted = PictureDecoder::decode(jpeg, {100, 100}, 2);
        cut = PictureDecoder::decode(jpeg.substr(0, jpeg.size() / 2), {100, 100});
        whole = PictureDecoder::decode(large, {});
        inBox = PictureDecoder::decode(large, {100, 100});
    });
    worker.join();
    ASSERT_TRUE(fitted.image) << fitted.error;
    EXPECT_EQ(fitted.image->pixelWidth(), 100);
    EXPECT_EQ(fitted.image->pixelHeight(), 50);
    EXPECT_EQ(fitted.image->scale(), 2);
    EXPECT_EQ(fitted.size, (Size{400, 200}));
    EXPECT_TRUE(cut.image) << "what came of it";
    EXPECT_TRUE(cut.unusable);
    EXPECT_FALSE(whole.image);
    EXPECT_FALSE(whole.unusable) << whole.error;
    EXPECT_FALSE(inBox.image);
    EXPECT_TRUE(inBox.unusable) << inBox.error;
}

// An animation plays from the bytes it was decoded from where they are shared: its picture is one more holder of
// them, and nobody's once it and its playing are gone; from a view of bytes, it keeps a copy of its own. Either way
// it keeps the bytes once, and plays every frame.
TEST_F(PictureDecoderTest, AnAnimationDecodedFromSharedBytesKeepsThoseVeryBytes) {
    using Shared = std::shared_ptr<const std::string>;
    const Size fit{8, 8};
    const auto onWorker = [](const std::function<Image::Ptr()>& decode) {
        Image::Ptr picture;
        std::thread([&] { picture = decode(); }).join();
        return picture;
    };
    struct Case {
        std::string route;
        std::function<Image::Ptr(const Shared&)> decode;
        bool keepsThem;
    };
    PictureDecoder::Ticket answered;  // kept, as a view keeps its ticket: answered, it holds no bytes
    const std::vector<Case> cases{
        {"decodeLater",
         [&](const Shared& bytes) {
             Image::Ptr picture;
             answered = PictureDecoder::shared().decodeLater(
                 bytes, {fit}, [&](PictureDecoder::Result result) { picture = result.image; });
             EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return picture && ns::runningWorkers() == 0; }, 30));
             ns::RunLoop::main().runUntilIdle();  // the worker lets go of what it captured on the main thread
             return picture;
         },
         true},
        {"decode, shared",
         [&](const Shared& bytes) { return onWorker([&] { return PictureDecoder::decode(bytes, fit).image; }); },
         true},
        {"decodeToFit, shared", [&](const Shared& bytes) { return Image::decodeToFit(bytes, fit); }, true},
        {"decode, a view",
         [&](const Shared& bytes) { return onWorker([&] { return PictureDecoder::decode(*bytes, fit).image; }); },
         false},
        {"decodeToFit, a view", [&](const Shared& bytes) { return Image::decodeToFit(*bytes, fit); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        const auto gif = std::make_shared<const std::string>(text(testing::ordinaryAnimation(16, 16, 3)));
        Image::Ptr picture = c.decode(gif);
        ASSERT_TRUE(picture && picture->isAnimated());
        EXPECT_EQ(gif.use_count(), c.keepsThem ? 2 : 1);
        EXPECT_EQ(picture->animation()->keptBytes(), gif->size()) << "the bytes are counted once";
        EXPECT_EQ(picture->pixelBytes(), 8 * 8 * 4 + gif->size());

        testing::Played played = testing::playedOnce(picture);
        ASSERT_EQ(played.frames.size(), 3u);
        for (const Image::Ptr& frame : played.frames) EXPECT_EQ(frame->pixelWidth(), 8);
        EXPECT_NE(played.frames[1]->pixels(), played.frames[0]->pixels());
        played.frames.clear();  // the first is the picture
        picture.reset();
        EXPECT_EQ(gif.use_count(), 1);
    }
}

TEST_F(PictureDecoderTest, TheQueueAnswersOnTheMainThreadUnlessCancelledOrNoLongerWanted) {
    auto& decoder = PictureDecoder::shared();
    const auto png = std::make_shared<const std::string>(soundPng());
    std::vector<std::string> answers;
    const auto answer = [&](const std::string& name) {
        return [&answers, name](PictureDecoder::Result result) {
            EXPECT_TRUE(ns::isMainThread());
            answers.push_back(name + (result.image ? " decoded" : result.shown() ? " examined" : " failed"));
        };
    };
    auto examined = decoder.examineLater(png, answer("header"));
    auto decoded = decoder.decodeLater(png, {{12, 12}}, answer("picture"));
    auto cancelled = decoder.decodeLater(png, {{12, 12}}, answer("cancelled"));
    auto unwanted = decoder.decodeLater(png, {{12, 12}, 1, [] { return false; }}, answer("unwanted"));
    std::optional<PictureDecoder::Ticket> dropped = decoder.decodeLater(png, {{12, 12}}, answer("dropped"));
    auto failed = decoder.examineLater(std::make_shared<const std::string>("GIF8"), answer("garbage"));
    cancelled.cancel();
    dropped.reset();
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return answers.size() == 3; }, 30));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([] { return ns::runningWorkers() == 0; }, 30));
    ns::RunLoop::main().runUntilIdle();
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"garbage failed", "header examined", "picture decoded"}));
}

}  // namespace
}  // namespace gfx
