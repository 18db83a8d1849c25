#pragma once

// The JPEG codec's reading, for the codecs' files alone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Image.h"

namespace gfx::codec {

// The orientation value of the picture's EXIF block; 1 (upright) without one.
int exifOrientation(std::string_view bytes);
// Reads the pixel size from the header (checked against the budget) and what decoding holds at once, then the
// pixels unless `pixels` is null: to fit within `fit` (stored pixels; zero: whole); the size they come out at
// replaces the header's.
bool readJpeg(std::string_view bytes, unsigned* width, unsigned* height, std::vector<std::uint32_t>* pixels,
              std::string* error, std::uint64_t* decodeBytes = nullptr, Size fit = {});
// The picture, with its EXIF orientation, to show within `fit` (upright pixels; zero: whole).
Image::Ptr decodeJpeg(std::string_view bytes, double scale, std::string* error, Size fit = {});

}  // namespace gfx::codec
