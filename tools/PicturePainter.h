#pragma once

#include "PictureTable.h"

#include "graphics/Image.h"

#include <string>

namespace pictures {

// Draws one picture of the table with a theme's palette at `scale` pixels per point. Nothing, with the reason
// in `error`, for a picture that cannot be drawn as the table says: an unknown kind, colour or icon, a label
// that does not fit, a text with a character no pinned font draws, or a text or icon with too little contrast on
// its own background.
gfx::Image::Ptr paintPicture(const PictureSpec& spec, const Palette& palette, double scale, std::string* error);

}  // namespace pictures
