/*
 * Lays out raw pictures: the header function computes the steps, and the full version sizes the
 * buffer from them.
 */
#include "GPUImageFilter/JQDBase/_Image.h"

#include <algorithm>

std::unique_ptr<_Image> cv_create_image_header(int width, int height, int depth, int channels) {
    auto image = std::make_unique<_Image>();
    image->width = width;
    image->height = height;
    image->depth = depth;
    image->nChannels = std::max(channels, 1);
    image->pixelStep = image->nChannels * ((depth + 7) / 8);
    // Widened before multiplying, so large widths do not overflow int.
    const long long rowBits = static_cast<long long>(width) * depth * image->nChannels;
    // Bits round up to bytes, then to a multiple of 4: width 5 with three 8-bit channels is 15
    // bytes, stored as 16.
    image->widthStep = static_cast<int>(((rowBits + 7) / 8 + 3) / 4 * 4);
    return image;
}

std::unique_ptr<_Image> cv_create_image(int width, int height, int depth, int channels) {
    auto image = cv_create_image_header(width, height, depth, channels);
    // A negative height gives an empty buffer.
    image->imageData.resize(static_cast<std::size_t>(std::max(height, 0)) * std::max(image->widthStep, 0));
    return image;
}

void cv_release_image(std::unique_ptr<_Image>& image) {
    // Markers go one by one, so a long list does not recurse through its destructors.
    if (image)
        while (image->markers) image->markers = std::move(image->markers->next);
    image.reset();
}
