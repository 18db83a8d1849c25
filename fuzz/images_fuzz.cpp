// Pictures from anywhere (downloads, the picture library, the drafts' files): JPEG with its EXIF orientation,
// PNG, GIF with every frame. What decodes has the size it claims and encodes again.
#include "graphics/Image.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = gfx::Image::decode(std::span<const std::uint8_t>(data, size));
    if (!image) return 0;
    const auto pixels = static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight());
    if (image->pixels().size() != pixels) std::abort();
    if (pixels <= 256 * 256) (void)image->pngData();
    return 0;
}
