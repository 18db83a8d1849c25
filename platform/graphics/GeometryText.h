#pragma once

#include "graphics/Geometry.h"

#include <string>

namespace gfx {

// A size or a rectangle as diagnostic text, every value with six decimals: "width:%f, height:%f" and
// "x:%f,y:%f,w:%f,h:%f".
std::string stringFromCGSize(Size size);
std::string stringFromCGRect(const Rect& rect);

}  // namespace gfx
