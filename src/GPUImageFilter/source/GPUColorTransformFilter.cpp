/*
 * Draws a source from slot 0 together with a second texture from slot 1, and supplies the colour
 * filters built on that pair. Each init() runs GPUImageFilter::init(), which builds the
 * passthrough program, and then builds the filter's own fragment text over it. The setters just
 * store textures and numbers; a later render uploads them through setUniformsForProgramAtIndex, so
 * a change shows from the next frame.
 */
#include "GPUImageFilter/source/GPUColorTransformFilter.h"

#include "GPUImageFilter/source/FilterShaders.h"
#include "GPUImageFilter/source/GPUImageError.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

void GPUColorTransformFilter::setInputTexture(unsigned texture, int textureIndex) {
    // A slot other than 0 or 1 throws here, whereas the base class ignores slots it does not know.
    if (textureIndex == 0)
        sourceTexture_ = texture;
    else if (textureIndex == 1)
        secondTexture_ = texture;
    else
        throw GPUImageError("textureIndex == 0 || textureIndex == 1");
}

// The second texture's size is just recorded; the framebuffer follows slot 0 alone.
void GPUColorTransformFilter::setInputSize(JQDBase::Size size, int textureIndex) {
    if (textureIndex == 0)
        GPUImageFilter::setInputSize(size, textureIndex);
    else
        secondTextureSize_ = size;
}

void GPUColorTransformFilter::initWithVertexAndFragmentShaderFromString(const std::string& vertexText,
                                                                        const std::string& fragmentText) {
    GPUImageFilter::initWithVertexAndFragmentShaderFromString(vertexText, fragmentText);
    // Uniform locations belong to one linked program, so this is looked up again after every
    // build.
    secondTextureUniform_ = program_.uniformIndex("inputImageTexture2");
}

void GPUColorTransformFilter::renderToTextureWithVertices(const float* vertices, const float* textureCoordinates,
                                                          unsigned texture) {
    if (renderingPaused) return;
    useProgram();
    setUniformsForProgramAtIndex(0);
    // May create the framebuffer, which binds textures on unit 1; the two inputs go to units 2 and
    // 3 afterwards and stay untouched by that.
    setFilterFBO();
    glClearColor(backgroundColor_[0], backgroundColor_[1], backgroundColor_[2], backgroundColor_[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(inputTextureUniform_, 2);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, secondTexture_);
    glUniform1i(secondTextureUniform_, 3);
    drawQuad(vertices, textureCoordinates);
}

GPUCurve2DFilter::GPUCurve2DFilter() { std::copy(kIdentity, kIdentity + 16, colorMatrix_); }

void GPUCurve2DFilter::init() {
    std::copy(kIdentity, kIdentity + 16, colorMatrix_);
    GPUImageFilter::init();
    initWithFragmentShaderFromString(kGPUCurve2DFragmentShaderString);
}

void GPUCurve2DFilter::setUniformsForProgramAtIndex(int programIndex) {
    GPUImageFilter::setUniformsForProgramAtIndex(programIndex);
    // The 16 floats are uploaded column after column, so elements 12 to 14 are the offsets added
    // to red, green and blue.
    glUniformMatrix4fv(program_.uniformIndex("colorMat"), 1, GL_FALSE, colorMatrix_);
}

// Reads exactly 16 floats and keeps a copy, so the caller's array need not outlive the call.
void GPUCurve2DFilter::setColorMatrix(const float* matrix) { std::copy(matrix, matrix + 16, colorMatrix_); }

GPUCurveDark2DFilter::GPUCurveDark2DFilter() { std::copy(kIdentity, kIdentity + 16, colorMatrix_); }

void GPUCurveDark2DFilter::init() {
    std::copy(kIdentity, kIdentity + 16, colorMatrix_);
    // Equal ends mean no darkening, as in curve() of FilterReference.h.
    gradStart_ = gradEnd_ = 0;
    GPUImageFilter::init();
    initWithFragmentShaderFromString(kGPUCurveDark2DFragmentShaderString);
}

void GPUCurveDark2DFilter::setUniformsForProgramAtIndex(int programIndex) {
    GPUImageFilter::setUniformsForProgramAtIndex(programIndex);
    glUniformMatrix4fv(program_.uniformIndex("colorMat"), 1, GL_FALSE, colorMatrix_);
    glUniform1f(program_.uniformIndex("gradStart"), gradStart_);
    glUniform1f(program_.uniformIndex("gradEnd"), gradEnd_);
}

void GPUCurveDark2DFilter::setMatrixAndStartEnd(const float* matrix, float start, float end) {
    std::copy(matrix, matrix + 16, colorMatrix_);
    gradStart_ = start;
    gradEnd_ = end;
}

void GPULensFilter::init() {
    GPUImageFilter::init();
    initWithFragmentShaderFromString(kGPULensFragmentShaderString);
}
