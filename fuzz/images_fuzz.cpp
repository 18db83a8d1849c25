// Pictures from anywhere (downloads, the picture library, the drafts' files): JPEG with its EXIF orientation,
// PNG, GIF with every frame. What decodes has the size it claims and encodes again as PNG and JPEG; a picture
// decoded when needed has the pixels its header claims, whatever follows the header; one decoded to fit a box fits.
#include "graphics/Image.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pixelCount = [](const gfx::Image& image) {
        return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight());
    };
    const auto deferred = gfx::Image::decodeWhenNeeded(std::string(reinterpret_cast<const char*>(data), size));
    if (deferred && deferred->pixels().size() != pixelCount(*deferred)) std::abort();
    // Shown smaller, a picture is shrunk as its rows are decoded: it has the pixels of the size it comes out at,
    // within the box.
    const auto fitted = gfx::Image::decodeToFit(std::string_view(reinterpret_cast<const char*>(data), size), {31, 17});
    if (fitted &&
        (fitted->pixels().size() != pixelCount(*fitted) || fitted->size().width > 31 || fitted->size().height > 17))
        std::abort();
    const auto image = gfx::Image::decode(std::span<const std::uint8_t>(data, size));
    if (!image) return 0;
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
