// Pictures from anywhere (downloads, the picture library, the drafts' files): JPEG with its EXIF orientation,
// PNG, GIF with every frame. What decodes has the size it claims and encodes again as PNG and JPEG; a picture
// decoded when needed has the pixels its header claims, whatever follows the header; one decoded to fit a box or
// whole fits, and holds no more than its header says decoding holds beside what it gives (an animation's kept bytes
// among it). An animation's frames are made at the size of its first, each holding no more than the header says. No
// header's reading, no decode and no frame takes more than a second of processor time.
#include "graphics/Image.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "graphics/testing/HeldMemory.h"

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs a decode, which must end within a second of processor time.
template <class Decode>
auto timed(const Decode& decode) {
    const double start = threadSeconds();
    auto image = decode();
    if (threadSeconds() - start > 1) std::abort();
    return image;
}

// What the libraries keep of their own beside what a header counts: their structures, tables and the inflater's
// window.
constexpr std::uint64_t kLibrariesBytes = 512 << 10;
// An animation's frames played, its first pass or more: each is weighed as it is made.
constexpr int kFramesPlayed = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto pixelCount = [](const gfx::Image& image) {
        return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight());
    };
    const auto deferred = gfx::Image::decodeWhenNeeded(std::string(bytes));
    if (deferred && timed([&] { return deferred->pixels().size(); }) != pixelCount(*deferred)) std::abort();
    // Shown smaller, a picture is shrunk as its rows are decoded: it has the pixels of the size it comes out at,
    // within the box, and what it held meanwhile is what its header counts and those pixels.
    const auto header = timed([&] { return gfx::Image::readHeader(bytes); });
    // What a decode held beyond what its header counts and what it gave.
    const auto heldTooMuch = [&](const std::optional<std::uint64_t>& held, const gfx::Image& image) {
        return held && *held > header->decodeBytes + image.pixelBytes() + kLibrariesBytes;
    };
    gfx::Image::Ptr fitted;
    const auto held = gfx::testing::HeldMemory::peakWhile(
        [&] { fitted = timed([&] { return gfx::Image::decodeToFit(bytes, {31, 17}); }); });
    if (fitted &&
        (fitted->pixels().size() != pixelCount(*fitted) || fitted->size().width > 31 || fitted->size().height > 17))
        std::abort();
    if (fitted && !header) std::abort();
    if (fitted && heldTooMuch(held, *fitted)) std::abort();
    if (fitted && fitted->isAnimated()) {
        const auto playing = fitted->animation()->play();
        for (int frame = 0; frame < kFramesPlayed; ++frame) {
            const auto next = timed([&] { return playing->next(); });
            if (!next) break;
            if (next->size() != fitted->size() || playing->bytesHeld() > header->decodeBytes) std::abort();
        }
    }
    gfx::Image::Ptr image;
    const auto heldWhole = gfx::testing::HeldMemory::peakWhile(
        [&] { image = timed([&] { return gfx::Image::decode(std::span<const std::uint8_t>(data, size)); }); });
    if (!image) return 0;
    if (!header || heldTooMuch(heldWhole, *image)) std::abort();
    const auto pixels = pixelCount(*image);
    if (image->pixels().size() != pixels) std::abort();
    if (pixels > 256 * 256) return 0;
    // What encodes comes back upright at its size; a picture too long to turn upright encodes to nothing.
    const auto png = image->pngData();
    const auto jpeg = image->jpegData(0.5);
    if (png.empty() != jpeg.empty()) std::abort();
    for (const auto& encoded : {png, jpeg}) {
        if (encoded.empty()) continue;
        const auto again = gfx::Image::decode(std::span<const std::uint8_t>(encoded));
        if (!again || again->size() != image->size()) std::abort();
    }
    return 0;
}
