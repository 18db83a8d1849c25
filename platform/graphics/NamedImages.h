#pragma once

#include "graphics/Image.h"

#include <string>
#include <string_view>

namespace gfx {

// The application's pictures by file name ("nav_log.png"), read from the resources folder and
// kept for the whole run, as the platform's named-image lookup does. Null when there is no such file.
// Safe from any thread.
Image::Ptr imageNamed(std::string_view name);

// The picture in a file, read anew on every call and decoded when its pixels are first needed
// (Image::decodeWhenNeeded). As on a double-density screen, a "NAME@2x.EXT" beside "NAME.EXT" is read in its
// place, at two pixels per point, so it shows at the same size in points.
Image::Ptr imageWithContentsOfFile(const std::string& path);

}  // namespace gfx
