/*
 * Moves pixels between pictures, raw pictures and textures, with the raw picture as the middle
 * step in both directions. Uploading copies the picture into a raw one, hands that to the texture
 * object and frees it at once. Reading back fills a raw picture from the texture and rebuilds a
 * picture from it.
 */
#include "GPUImageFilter/JQDGPUImage.h"

#include "GPUImageFilter/VideoProcessingQueue.h"

JQDGPUImage::JQDGPUImage(const gfx::Image::Ptr& image) : gpuImage(std::make_unique<GPUImage>()) {
    auto raw = UIImage2Image(*image);
    gpuImage->fromImage(*raw);
    cv_release_image(raw);
}

JQDGPUImage::~JQDGPUImage() {
    if (gpuImage) releaseOnVideoProcessingQueue([this] { gpuImage.reset(); });
}

// After dispose the getters answer 0 instead of failing.
unsigned JQDGPUImage::getTextureID() const { return gpuImage ? gpuImage->texture() : 0; }
int JQDGPUImage::getWidth() const { return gpuImage ? gpuImage->width() : 0; }
int JQDGPUImage::getHeight() const { return gpuImage ? gpuImage->height() : 0; }

void JQDGPUImage::dispose() { gpuImage.reset(); }

std::unique_ptr<_Image> JQDGPUImage::UIImage2Image(const gfx::Image& image) {
    auto raw = cv_create_image(image.pixelWidth(), image.pixelHeight(), IPL_DEPTH_8U, 4);
    raw->orientation = static_cast<int>(image.orientation());
    const auto& pixels = image.pixels();
    for (int y = 0; y < raw->height; ++y) {
        std::uint8_t* out = raw->row(y);
        // The source is read as rows of width words with no gap, while the raw row is found
        // through widthStep.
        const std::uint32_t* in = pixels.data() + static_cast<std::size_t>(y) * raw->width;
        // The word 0xFF112233 is written as the bytes 33, 22, 11, FF.
        for (int x = 0; x < raw->width; ++x, out += 4) {
            // Premultiplied words: the colour bytes are already the pixel shown over black.
            out[0] = static_cast<std::uint8_t>(in[x]);
            out[1] = static_cast<std::uint8_t>(in[x] >> 8);
            out[2] = static_cast<std::uint8_t>(in[x] >> 16);
            out[3] = 0xFF;  // the spare byte becomes the texture's alpha: opaque
        }
    }
    return raw;
}

gfx::Image::Ptr JQDGPUImage::Image2UIImage(const _Image& image) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.row(y);
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x, in += 4)
            out[x] = 0xFF000000u | std::uint32_t{in[2]} << 16 | std::uint32_t{in[1]} << 8 | in[0];
    }
    // Values outside 0 to 7 fall back to upright, so the cast below gets a number in that range.
    const int orientation = image.orientation >= 0 && image.orientation <= 7 ? image.orientation : 0;
    return gfx::Image::fromPixels(image.width, image.height, std::move(pixels), 1,
                                  static_cast<gfx::Orientation>(orientation));
}

gfx::Image::Ptr JQDGPUImage::Texture2UIImage_Width_Height(unsigned texture, int width, int height) {
    auto raw = cv_create_image(width, height, IPL_DEPTH_8U, 4);
    // The buffer must have its size by now, since the call is given no other dimensions.
    // Orientation stays 0, so the result is upright.
    GPUImage::Texture2Image(texture, *raw);
    auto image = Image2UIImage(*raw);
    cv_release_image(raw);
    return image;
}
