/*
 * Tests that upload forms are shared, sized, made and released as their holders expect, and that
 * library addresses map to paths. The chosen picture quality is process-wide state that decides
 * which forms match, so tests that lower it set it back to 3000 × 3000. Forms are first asked for
 * on a separate thread, through `onWorker` or a thread of the test's own; once made, they are also
 * read on the test's thread. A PNG writer builds small files that inflate to a great deal, for the
 * test of the decoder's bounds.
 */
#include "Classes/Menu/Sent/SentPicture.h"

#include <gtest/gtest.h>

#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "foundation/Files.h"
#include "foundation/RunLoop.h"

#include <memory>
#include <optional>
#include <thread>
#include <tuple>

#include <zlib.h>

#include "graphics/PngBytesRead.h"
#include "graphics/testing/HeldMemory.h"
#include "graphics/testing/PngWriting.h"

namespace {

ns::Bytes photo(int width, int height) {
    // One operand is widened first so that the pixel count is multiplied as `std::size_t`, not as
    // int.
    return gfx::Image::fromPixels(width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0xFF3060C0u))
        ->jpegData(0.9);
}

void setQuality(int width, int height) {
    OverallData::sharedOverallData()->setNPicQuality_width(width);
    OverallData::sharedOverallData()->setNPicQuality_height(height);
}

// Pictures are made ready on the send workers, never on the main thread.
template <class Work>
auto onWorker(const Work& work) {
    // The lambdas passed here return by value even where the getter returns a reference, so this
    // is a copy, and its type must have a default constructor.
    decltype(work()) made;
    std::thread([&] { made = work(); }).join();
    return made;
}

TEST(UploadForms, APictureAttachedAheadIsFoundBySameBytesAndQualityWhileItsHandleLives) {
    setQuality(3000, 3000);
    const ns::Bytes picture = photo(80, 60);
    auto attached = UploadForms::prepareAhead(picture);
    auto found = UploadForms::of(picture);
    // Holds at once, whether or not the worker has begun: the forms are listed before it is
    // started, and their bytes are known from the outset.
    EXPECT_EQ(found, attached);
    ASSERT_TRUE(onWorker([&] { return found->image(); }));
    EXPECT_EQ(found->image()->pixelWidth(), 80);
    const std::string jpeg = onWorker([&] { return found->jpeg(); });
    const ns::Bytes png = onWorker([&] { return found->png(); });
    for (const auto& decoded : {gfx::Image::decode(jpeg), gfx::Image::decode(std::span(png))}) {
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixelWidth(), 80);
        EXPECT_EQ(decoded->pixelHeight(), 60);
    }

    // The swapped sides give other bytes, so nothing held matches and new forms are made.
    EXPECT_NE(UploadForms::of(photo(60, 80)), attached);  // another picture
    setQuality(40, 40);                                    // a lower picture quality chosen meanwhile
    const auto smaller = UploadForms::of(picture);
    EXPECT_NE(smaller, attached);
    ASSERT_TRUE(onWorker([&] { return smaller->image(); }));
    // 80 × 60 has to shrink to fit 40 × 40, while the forms held for 3000 × 3000 keep their 80
    // pixels.
    EXPECT_LE(smaller->image()->pixelWidth(), 40);
    setQuality(3000, 3000);

    const std::string file = onWorker([&] { return found->pngFile(); });
    ASSERT_FALSE(file.empty());
    // The file is encoded straight from the image and `png()` separately, so this checks that both
    // routes give the same bytes.
    EXPECT_EQ(ns::readFile(file), std::string(found->png().begin(), found->png().end()));

    const std::weak_ptr<UploadForms> released = attached;
    attached.reset();
    found.reset();
    // The composer let its picture go: once the worker that prepared the forms has ended, nothing keeps them.
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return released.expired(); }, 30));
    EXPECT_FALSE(ns::fileExists(file));
}

TEST(UploadForms, APictureHandedOverDecodedIsFoundByItsBytesOnceTheyAreMade) {
    setQuality(3000, 3000);
    auto picture = gfx::Image::fromPixels(90, 60, std::vector<std::uint32_t>(std::size_t(90) * 60, 0xFF3060C0u));
    const std::weak_ptr<const gfx::Image> handedOver = picture;
    auto forms = UploadForms::prepareAhead(picture, false);
    // Waits for the bytes: until they are made, `of()` cannot find these forms by them.
    const ns::Bytes bytes = onWorker([&] { return forms->original(); });
    const auto decoded = gfx::Image::decode(std::span(bytes));
    ASSERT_TRUE(decoded);
    // Sizes are compared, not pixels, because the bytes are JPEG and that is lossy.
    EXPECT_EQ(decoded->size(), picture->size());
    EXPECT_EQ(UploadForms::of(bytes), forms);
    ASSERT_TRUE(onWorker([&] { return forms->image(); }));
    EXPECT_EQ(forms->image()->size(), picture->size());
    EXPECT_FALSE(onWorker([&] { return forms->pngFile(); }).empty());
    // Once its forms are made the picture is let go: only its forms hold what it was.
    picture = nullptr;
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return handedOver.expired(); }, 30));
}

TEST(UploadForms, DataThatIsNoPictureHasNoForms) {
    const std::string text = "no picture at all";
    const auto forms = UploadForms::prepareAhead(ns::Bytes(text.begin(), text.end()));
    // This call waits until the failed decode is settled. The getters below then find a null image
    // and return their empty values without decoding on this thread.
    EXPECT_FALSE(onWorker([&] { return forms->image(); }));
    EXPECT_TRUE(forms->jpeg().empty());
    EXPECT_TRUE(forms->png().empty());
    EXPECT_TRUE(forms->pngFile().empty());
}

// A PNG of `width` × `height` transparent pixels whose image data goes on past its rows to inflate to `moreMiB`
// mebibytes of zeros more: its bytes are a few kilobytes a mebibyte.
ns::Bytes transparentPng(std::uint32_t width, std::uint32_t height, unsigned moreMiB) {
    const auto bigEndian = [](ns::Bytes& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
    };
    const auto chunk = [&](ns::Bytes& out, std::string_view type, const ns::Bytes& body) {
        bigEndian(out, std::uint32_t(body.size()));
        ns::Bytes typed(type.begin(), type.end());
        // A PNG chunk's checksum covers its type and body but not its length, so those two are
        // joined first.
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        bigEndian(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
    };
    const auto zeros = [](std::size_t count, int flush) {
        return gfx::testing::rawDeflated(ns::Bytes(count, 0), flush);
    };
    // Each row is one filter byte and four bytes a pixel. For 2048 × 2048 that is 2048 × 8193 =
    // 16,779,264 bytes: 16 whole mebibytes and 2,048 bytes left over.
    const std::uint64_t rows = std::uint64_t(height) * (1 + std::uint64_t(width) * 4) + (std::uint64_t(moreMiB) << 20);
    ns::Bytes stream{0x78, 0x01};
    // Deflated once and repeated. A full flush ends on a byte boundary and forgets earlier data,
    // so copies of the piece can follow one another in a single stream.
    const ns::Bytes piece = zeros(1u << 20, Z_FULL_FLUSH);
    const ns::Bytes mebibyte(1u << 20, 0);
    uLong sum = adler32(0, nullptr, 0);
    for (std::uint64_t i = 0; i < rows >> 20; ++i) {
        stream.insert(stream.end(), piece.begin(), piece.end());
        // The checksum is over the inflated data; combining the sums of the pieces gives it
        // without ever holding all those zeros together.
        sum = adler32_combine(sum, adler32(adler32(0, nullptr, 0), mebibyte.data(), uInt(mebibyte.size())),
                              z_off_t(mebibyte.size()));
    }
    const std::size_t left = rows & ((1u << 20) - 1);
    // Made even when nothing is left over, because the finishing block is what ends the deflate
    // stream.
    const ns::Bytes rest = zeros(left, Z_FINISH);
    stream.insert(stream.end(), rest.begin(), rest.end());
    sum = adler32_combine(sum, adler32(adler32(0, nullptr, 0), mebibyte.data(), uInt(left)), z_off_t(left));
    bigEndian(stream, std::uint32_t(sum));
    ns::Bytes header;
    bigEndian(header, width);
    bigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    ns::Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", stream);
    chunk(png, "IEND", {});
    return png;
}

// A picture to be re-posted is decoded once, within the decoder's bounds: as large as the chosen quality needs, and
// no further than its rows, however far its data would inflate.
TEST(UploadForms, APictureIsPreparedWithinTheDecodersBounds) {
    setQuality(640, 640);
    const ns::Bytes large = transparentPng(2048, 2048, 0);
    const ns::Bytes inflating = transparentPng(1, 1, 1024);
    // Guards the test itself: the files have to stay small for their inflated size to be the thing
    // under test.
    ASSERT_LT(large.size() + inflating.size(), 3000000u);
    for (const auto& [name, bytes, side] : {std::tuple{"large", large, 640}, std::tuple{"inflating", inflating, 1}}) {
        SCOPED_TRACE(name);
        // `of()` starts no worker, so the decode happens in the thread below, where it is
        // measured.
        const auto forms = UploadForms::of(bytes);
        std::uint64_t read = 0;
        std::optional<std::uint64_t> held;
        gfx::Image::Ptr image;
        std::thread([&] {
            // The counter belongs to the thread, so it must be read before and after on the one
            // that decodes.
            const std::uint64_t before = gfx::pngBytesReadOnThisThread();
            held = gfx::testing::HeldMemory::peakWhile([&] { image = forms->image(); });
            read = gfx::pngBytesReadOnThisThread() - before;
        }).join();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), side);
        EXPECT_LT(read, 64u << 10);
        // `held` may be empty, and the memory bound is then skipped. Where there is a figure, 640
        // × 640 at four bytes a pixel is 1,638,400 bytes, well under the 8 MiB allowed.
        if (held) {
            EXPECT_LT(*held, 8u << 20) << "a 2048 × 2048 picture holds 16 MB whole";
        }
        EXPECT_EQ(UploadForms::of(bytes), forms) << "found again while held";
    }
    setQuality(3000, 3000);
}

TEST(SentPicture, ALibraryAddressGivesItsPathAsTheLibraryHasIt) {
    const std::string host = BuildSettings::shared().string("product_image_host");
    // The accepted addresses cover plain paths, an escaped space, UTF-8 and an escaped percent
    // sign. The refused ones cover escaped dots, an empty segment, an empty path and another host.
    const struct {
        std::string address;
        std::optional<std::string> path;
    } cases[] = {
        {host + "/attachment/weibo/2027/a.jpg", "weibo/2027/a.jpg"},
        {host + "/attachment/weibo/a%20b.jpg", "weibo/a b.jpg"},
        {host + "/attachment/weibo/%E6%98%A5%E5%A4%A9.jpg", "weibo/春天.jpg"},
        {host + "/attachment/weibo/100%25.jpg", "weibo/100%.jpg"},
        {host + "/attachment/weibo/%2E%2E/x.jpg", std::nullopt},
        {host + "/attachment/weibo//x.jpg", std::nullopt},
        {host + "/attachment/", std::nullopt},
        {"http://elsewhere.test/attachment/weibo/a.jpg", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SentPicture::libraryPath(c.address), c.path) << c.address;
}

}  // namespace
