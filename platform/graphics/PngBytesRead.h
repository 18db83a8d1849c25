#pragma once

#include <cstdint>

namespace gfx {

// The bytes of PNG data handed to the PNG library on this thread since it started. A picture's reading grows it by
// what the picture's structure lets through (its kept chunks, its image data up to the end of its rows), so that
// tests and benchmarks can tell the work a picture cost from what its bytes hold.
std::uint64_t pngBytesReadOnThisThread();

}  // namespace gfx
