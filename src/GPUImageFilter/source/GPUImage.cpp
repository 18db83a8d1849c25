/*
 * Moves pictures between raw blue-first memory and RGBA textures, exchanging red and blue on the
 * way in and out. Both directions drain old GL errors before their own calls and check for new
 * ones after, so a GPUImageError belongs to the transfer that throws it.
 */
#include "GPUImageFilter/source/GPUImage.h"

#include "GPUImageFilter/source/GPUImageError.h"
#include "gl/GpuContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <string>

namespace {

// GL keeps an error until it is asked for: one left by an earlier call (the lookups of a filter whose program did
// not build) must not be taken for the error of the operation checked next.
void forgetEarlierGlErrors() {
    // One call returns and clears a single error flag and several may be set, hence the loop.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void checkGl(const char* what) {
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw GPUImageError(std::string(what) + " failed (GL error " + std::to_string(error) + ")");
}

}  // namespace

void swapRedAndBlue(_Image& image) {
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* pixel = image.row(y);
        for (int x = 0; x < image.width; ++x, pixel += 4) std::swap(pixel[0], pixel[2]);
    }
}

GPUImage::~GPUImage() {
    if (texture_ != kNoTexture && texture_ != 0) glDeleteTextures(1, &texture_);
}

void GPUImage::bindTexture(const std::uint8_t* rgba, int width, int height) {
    // Zero and kNoTexture both mean that there is nothing to delete.
    if (texture_ != kNoTexture && texture_ != 0) glDeleteTextures(1, &texture_);
    forgetEarlierGlErrors();
    texture_ = gl::gpu::uploadTexture(width, height, rgba);
    width_ = width;
    height_ = height;
    checkGl("uploading a picture");
}

void GPUImage::fromImage(const _Image& image) {
    if (image.depth != IPL_DEPTH_8U || image.nChannels != 4)
        throw GPUImageError("image->depth == IPL_DEPTH_8U && image->nChannels == 4");
    // The exchange works in place and the caller's picture is const, so it is done on a copy.
    auto copy = cv_create_image(image.width, image.height, image.depth, image.nChannels);
    copy->imageData = image.imageData;
    swapRedAndBlue(*copy);
    bindTexture(copy->imageData.data(), copy->width, copy->height);
}

void GPUImage::Texture2Image(unsigned texture, _Image& image) {
    forgetEarlierGlErrors();
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Rows of 4-byte pixels already end on a multiple of 4, so no padding is written: 3 pixels
        // take 12 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.imageData.data());
    }
    // Unbinding and deleting come before the throw, so a refused framebuffer is not leaked. The
    // caller's framebuffer binding is not restored.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    if (!complete) throw GPUImageError("the filtered picture could not be read back");
    checkGl("reading a picture back");
    swapRedAndBlue(image);
}
