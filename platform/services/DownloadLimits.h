#pragma once

#include <cstddef>

namespace kit {

// The most one download may bring once decoded; a longer body fails the exchange as a network error, stopped as
// its bytes arrive, so no thread ever holds more.

// A service's reply (JSON, a query string, a short text). The services' longest page (200 posts) is under 300 KB;
// the program asks for at most 50 a page, about 1.4 MB even when every post and the posts it reposts carry the
// longest text the services take. A reply is widened and parsed into up to some 45 times its size, so one of this
// size costs at most about 90 MB for a moment.
inline constexpr std::size_t kMaxReplyBytes = 2u << 20;

// A picture file, as fetched for showing or for sending.
inline constexpr std::size_t kMaxPictureBytes = 10u << 20;

}  // namespace kit
