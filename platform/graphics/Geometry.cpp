/*
 * Turns sizes and rectangles into fixed-point text with fmt; negative widths and heights print as
 * stored, not normalised.
 */
#include "graphics/Geometry.h"

#include <fmt/format.h>

namespace gfx {

std::string stringFromCGSize(Size size) { return fmt::format("width:{:f}, height:{:f}", size.width, size.height); }

std::string stringFromCGRect(const Rect& rect) {
    return fmt::format("x:{:f},y:{:f},w:{:f},h:{:f}", rect.x(), rect.y(), rect.width(), rect.height());
}

}  // namespace gfx
