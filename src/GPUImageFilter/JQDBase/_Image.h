#pragma once

#include <cstdint>
#include <memory>
#include <vector>

constexpr int IPL_DEPTH_8U = 8;

// A block of data attached to a raw picture.
struct _ImageMarker {
    std::vector<std::uint8_t> data;
    std::unique_ptr<_ImageMarker> next;
};

// A raw picture: rows of `widthStep` bytes (a multiple of 4), `pixelStep` bytes per pixel. The filter engine
// moves pixels between pictures and textures through it, always at 8 bits and 4 channels.
struct _Image {
    int width = 0;
    int height = 0;
    int pixelStep = 0;
    int widthStep = 0;
    int reserved = 0;
    int orientation = 0;  // the picture orientation the pixels were taken from; 0 upright
    int depth = 0;
    int nChannels = 0;
    std::vector<std::uint8_t> imageData;
    std::unique_ptr<_ImageMarker> markers;

    std::uint8_t* row(int y) { return imageData.data() + static_cast<std::size_t>(y) * widthStep; }
    const std::uint8_t* row(int y) const { return imageData.data() + static_cast<std::size_t>(y) * widthStep; }
};

// The record without pixels.
std::unique_ptr<_Image> cv_create_image_header(int width, int height, int depth, int channels);
// The record with a pixel buffer of height × widthStep bytes.
std::unique_ptr<_Image> cv_create_image(int width, int height, int depth, int channels);
// Frees the record (its pixels and markers); the pointer becomes null.
void cv_release_image(std::unique_ptr<_Image>& image);
