#pragma once

// Pictures for the editor's tests: solid or patterned, of a given size and orientation.
#include "graphics/Image.h"

#include <cstdint>
#include <vector>

namespace editortesting {

// Every pixel different: red grows to the right, green downwards, blue with both.
inline gfx::Image::Ptr patterned(int width, int height, gfx::Orientation orientation = gfx::Orientation::Up) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | static_cast<std::uint32_t>(x * 255 / std::max(width - 1, 1)) << 16 |
                static_cast<std::uint32_t>(y * 255 / std::max(height - 1, 1)) << 8 |
                static_cast<std::uint32_t>((x * 7 + y * 13) % 256);
    return gfx::Image::fromPixels(width, height, std::move(pixels), 1, orientation);
}

// The picture's pixels as shown upright.
inline std::vector<std::uint32_t> shown(const gfx::Image::Ptr& image) {
    return image->resized(image->size(), 1)->pixels();
}

}  // namespace editortesting
