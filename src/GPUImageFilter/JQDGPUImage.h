#pragma once

#include "GPUImageFilter/JQDBase/_Image.h"
#include "GPUImageFilter/source/GPUImage.h"
#include "graphics/Image.h"

#include <memory>

// A picture uploaded as a texture, and the conversions between pictures, raw pictures and textures. Every call
// runs on the GPU queue except the two raw-picture conversions; dropping the holder lets go of its texture there.
class JQDGPUImage {
public:
    explicit JQDGPUImage(const gfx::Image::Ptr& image);  // initWith:
    ~JQDGPUImage();
    JQDGPUImage(const JQDGPUImage&) = delete;
    JQDGPUImage& operator=(const JQDGPUImage&) = delete;

    unsigned getTextureID() const;
    int getWidth() const;
    int getHeight() const;
    void dispose();

    // The stored pixels (not turned by the orientation, which is recorded) as blue, green, red, opaque bytes;
    // translucent pixels as they show over black.
    static std::unique_ptr<_Image> UIImage2Image(const gfx::Image& image);
    // An opaque picture of the raw picture's pixels, with its orientation.
    static gfx::Image::Ptr Image2UIImage(const _Image& image);
    static gfx::Image::Ptr Texture2UIImage_Width_Height(unsigned texture, int width, int height);

private:
    std::unique_ptr<GPUImage> gpuImage;
};
