// The walk over a JPEG's markers.
#include "graphics/JpegMarkers.h"

#include <algorithm>
#include <cstdint>

namespace gfx::codec {

namespace {

unsigned byteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

bool isRestart(unsigned marker) { return marker >= 0xD0 && marker <= 0xD7; }

// The position of the next marker's first 0xFF at or after `at` that scan data does not hold (a stuffed zero or a
// restart), or of the data's end.
std::size_t scanEnd(std::string_view bytes, std::size_t at) {
    for (;;) {
        at = bytes.find('\xFF', at);
        if (at == std::string_view::npos) return bytes.size();
        std::size_t next = at + 1;
        while (next < bytes.size() && byteAt(bytes, next) == 0xFF) ++next;
        if (next >= bytes.size()) return bytes.size();
        if (const unsigned marker = byteAt(bytes, next); marker != 0 && !isRestart(marker)) return at;
        at = next + 1;
    }
}

}  // namespace

JpegMarkers walkJpegMarkers(std::string_view bytes) {
    JpegMarkers walk{.whole = bytes.size()};
    std::size_t at = 2;  // past the start marker
    for (;;) {
        // As libjpeg looks for the next marker: bytes other than 0xFF, fill bytes, and a stuffed zero go unread.
        std::size_t start = at;
        unsigned marker = 0;
        while (marker == 0) {
            start = bytes.find('\xFF', at);
            if (start == std::string_view::npos) return walk;
            at = start + 1;
            while (at < bytes.size() && byteAt(bytes, at) == 0xFF) ++at;
            if (at >= bytes.size()) return walk;
            marker = byteAt(bytes, at++);
        }
        if (marker == 0xD9) {
            walk.ended = true;
            return walk;
        }
        if (marker == 0x01 || marker == 0xD8 || isRestart(marker)) continue;  // markers without a segment
        if (bytes.size() - at < 2) {
            walk.whole = start;
            return walk;
        }
        const std::size_t length = std::max<std::size_t>(2, byteAt(bytes, at) << 8 | byteAt(bytes, at + 1));
        if (bytes.size() - at < length) {
            walk.whole = start;
            return walk;
        }
        at += length;
        if (marker == 0xDA) at = scanEnd(bytes, at);
    }
}

}  // namespace gfx::codec
