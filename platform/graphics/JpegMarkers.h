#pragma once

// The walk over a JPEG's markers, for the picture decoder and the JPEG codec.

#include <cstddef>
#include <string_view>

namespace gfx::codec {

// How far a JPEG's data holds whole pieces, its markers walked as libjpeg reads them: stray bytes between segments
// are passed over to the next marker, a segment's length under 2 covers its length's own bytes, and scan data runs
// to the first marker other than a restart. Thumbnails inside segments are stepped over with them.
struct JpegMarkers {
    bool ended = false;  // the end marker was reached
    // The bytes up to a segment that runs past the data, or all of them: a scan's data cut short is decoded as far
    // as it goes, where a segment cut short is no segment.
    std::size_t whole = 0;
};

JpegMarkers walkJpegMarkers(std::string_view bytes);

}  // namespace gfx::codec
