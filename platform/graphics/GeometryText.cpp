/*
 * Writes the stored origin and size fields straight into fixed-point text, so a negative extent
 * keeps its sign.
 */
#include "graphics/GeometryText.h"

#include <fmt/format.h>

namespace gfx {

std::string stringFromCGSize(Size size) { return fmt::format("width:{:f}, height:{:f}", size.width, size.height); }

std::string stringFromCGRect(const Rect& rect) {
    return fmt::format("x:{:f},y:{:f},w:{:f},h:{:f}", rect.origin.x, rect.origin.y, rect.size.width,
                       rect.size.height);
}

}  // namespace gfx
