#pragma once

// The GIF codec's reading, for the codecs' files and their tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Image.h"

namespace gfx::codec {

// A GIF's first frame, to show within `fit` (zero: whole); an animation's later frames are read as they come to be
// shown, from the bytes it keeps: `shared`, which holds `bytes`, where given, else a copy of them.
Image::Ptr decodeGif(std::string_view bytes, std::shared_ptr<const std::string> shared, double scale,
                     std::string* error, Size fit = {});
// The most a playing keeps of a pass's frames as shown, to play the later passes from without decoding them again, and
// what each frame kept holds beside its pixels: the picture, its pixels' vector, and their two shared blocks.
inline constexpr std::uint64_t kMostKeptGifBytes = 4u << 20;
inline constexpr std::uint64_t kKeptGifFrameOverhead = sizeof(Image) + sizeof(std::vector<std::uint32_t>) + 2 * 32;
// The screen's size, and what the frames' decoding holds beside the first frame.
std::optional<PictureHeader> readGifHeader(std::string_view bytes, std::string* error);
// Tests: called on the decoding thread before each row of a frame's pixels is decoded. Empty: none.
void setGifRowHookForTesting(std::function<void()> hook);
// Tests: told on the decoding thread, after each frame's pixels are decoded, how many pixels the decoding made (and
// steps it took to find where within a code's string the pixels shown begin). Empty: none.
void setGifPixelsHookForTesting(std::function<void(std::uint64_t)> hook);

}  // namespace gfx::codec
