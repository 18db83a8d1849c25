#pragma once

#include "graphics/Image.h"

#include <string_view>

namespace gfx {

// The application's pictures by file name ("nav_log.png"), read from the resources folder and
// kept for the whole run, as the platform's named-image lookup does. Null when there is no such file.
// Safe from any thread.
Image::Ptr imageNamed(std::string_view name);

}  // namespace gfx
