#pragma once

// Bridges between our pictures and cairo, for the .cpp files of the graphics layer only.

#include <cairo.h>

#include "graphics/Color.h"
#include "graphics/Image.h"

namespace gfx::cairo_support {

// A cairo surface over the picture's stored pixels; it keeps the picture alive. Destroy it when done.
cairo_surface_t* surfaceFor(const Image& image);
// A copy of an ARGB32 or RGB24 image surface as a picture.
Image::Ptr imageFrom(cairo_surface_t* surface, double scale);
// Sets the colour as the source of `cr`; a pattern colour tiles its picture from the user-space origin.
void setSource(cairo_t* cr, const Color& color);
// Sets the matrix that maps the picture's stored pixels upright onto `rect` in user space.
void transformOnto(cairo_t* cr, const Image& image, const Rect& rect);

}  // namespace gfx::cairo_support
