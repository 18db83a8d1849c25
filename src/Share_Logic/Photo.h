#pragma once

#include "graphics/Geometry.h"
#include "graphics/Image.h"

#include <string>

// Picture scaling and rounded corners. Every picture returned is drawn upright at scale 1, so its size in
// points is its size in pixels; nothing when there is nothing to draw.
class Photo {
public:
    // The whole picture squeezed into the size (truncated to whole pixels), corners rounded by 10 pixels and
    // transparent outside them.
    static gfx::Image::Ptr createRoundedRectImage_size(const gfx::Image& image, gfx::Size size);
    // Scales the picture to the target's width or height (the first of: narrower than the target, lower,
    // wider, higher) keeping its proportions, then cuts the target out of the middle; the cut is kept inside
    // the drawn picture, so a side may come out short of the target.
    static gfx::Image::Ptr scaleImage_toWidth_toHeight(const gfx::Image& image, int width, int height);
    // The picture fitted inside the bounding size, keeping its proportions; never enlarged.
    static gfx::Image::Ptr scaleImageFrame_ScaleFrame(const gfx::Image& image, gfx::Size bound);
    // The picture as a JPEG of quality 0.3 in Base64 text, and such a text back as a picture (nothing for a text
    // that is not Base64 or bytes that are no picture).
    static std::string image2String(const gfx::Image& image);
    static gfx::Image::Ptr string2Image(const std::string& text);
};
