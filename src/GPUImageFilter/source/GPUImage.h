#pragma once

#include "GPUImageFilter/JQDBase/_Image.h"

#include <cstdint>

// Holds one RGBA texture and its size. Runs on the GPU queue only.
class GPUImage {
public:
    GPUImage() = default;
    ~GPUImage();
    GPUImage(const GPUImage&) = delete;
    GPUImage& operator=(const GPUImage&) = delete;

    static constexpr unsigned kNoTexture = 0xFFFFFFFFu;

    unsigned texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Replaces the texture with one holding `rgba` (tight rows of 4 bytes a pixel).
    void bindTexture(const std::uint8_t* rgba, int width, int height);
    // Loads a raw picture of blue, green, red, spare bytes (8 bits, 4 channels) as an RGBA texture.
    void fromImage(const _Image& image);
    // Reads `texture` (of the raw picture's size) into the raw picture as blue, green, red, alpha bytes.
    static void Texture2Image(unsigned texture, _Image& image);

private:
    unsigned texture_ = kNoTexture;
    int width_ = 0;
    int height_ = 0;
};

// Exchanges bytes 0 and 2 of every pixel of a raw picture (BGRA ↔ RGBA).
void swapRedAndBlue(_Image& image);
