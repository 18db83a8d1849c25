#pragma once

#include "foundation/UrlLoader.h"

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

// The slowest sending a person still waits out: a phone's upload on a poor mobile network.
inline constexpr double kSlowestUploadBytesPerSecond = 16 * 1024;

// The longest one service call may take in all, however steadily its reply trickles: the configured download
// deadline, and beyond it the time the bytes it sends take at the slowest upload.
double serviceDeadlineSeconds(std::size_t sentBytes);

// Sends a service call: its reply no longer than kMaxReplyBytes, the whole exchange within its deadline.
ns::UrlResponse sendServiceRequest(ns::UrlRequest request);

}  // namespace kit
