#pragma once

// The PNG codec's reading, for the codecs' files alone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Image.h"

namespace gfx::codec {

// Reads the pixel size from the header (checked against the budget) and what decoding holds at once, then the
// pixels unless `pixels` is null: to fit within `fit` (zero: whole); the size they come out at replaces the
// header's.
bool readPng(std::string_view bytes, unsigned* width, unsigned* height, std::vector<std::uint32_t>* pixels,
             std::string* error, std::uint64_t* decodeBytes = nullptr, Size fit = {});
Image::Ptr decodePng(std::string_view bytes, double scale, std::string* error, Size fit = {});

}  // namespace gfx::codec
