/*
 * Draws a source texture as a full quad into an offscreen framebuffer and passes the result down
 * the graph. setInputSize builds the framebuffer when the size changes, and newFrameReadyAtTime
 * renders and then drives each target the same way, so one call runs the whole chain depth first.
 * Rendering needs a program from init() and a size set beforehand. Texture unit 1 serves
 * framebuffer creation and unit 2 the source.
 */
#include "GPUImageFilter/source/GPUImageFilter.h"

#include "GPUImageFilter/source/FilterShaders.h"
#include "GPUImageFilter/source/GPUImage.h"
#include "GPUImageFilter/source/GPUImageError.h"

#include <GLES2/gl2.h>

// Corners run bottom left, bottom right, top left, top right, the order a four-vertex strip needs;
// the texture coordinate rows follow the same order.
const float GPUImageFilter::imageVertices[8] = {-1, -1, 1, -1, -1, 1, 1, 1};

namespace {

// The row number is the GPUImageRotationMode value, so rows and enum must keep the same order.
// Each row holds one u, v pair per corner: in row 3 the bottom left corner reads (0, 1) instead of
// (0, 0), which turns the picture upside down.
const float kTextureCoordinates[8][8] = {
    {0, 0, 1, 0, 0, 1, 1, 1},  // no rotation
    {1, 0, 1, 1, 0, 0, 0, 1},  // rotate left
    {0, 1, 0, 0, 1, 1, 1, 0},  // rotate right
    {0, 1, 1, 1, 0, 0, 1, 0},  // vertical flip
    {1, 0, 0, 0, 1, 1, 0, 1},  // horizontal flip
    {0, 0, 0, 1, 1, 0, 1, 1},  // rotate right, vertical flip
    {1, 1, 0, 1, 1, 0, 0, 0},  // rotate 180
    {1, 1, 1, 0, 0, 1, 0, 0},  // rotate left, vertical flip
};

}  // namespace

GPUImageFilter::GPUImageFilter() { enabled_ = true; }

// Frees the framebuffer; the output texture follows in the GPUImageOutput destructor.
GPUImageFilter::~GPUImageFilter() { destroyFilterFBO(); }

void GPUImageFilter::init() {
    GPUImageOutput::init();
    initWithFragmentShaderFromString(kGPUImagePassthroughFragmentShaderString);
}

void GPUImageFilter::deleteOutputTexture() {
    // The framebuffer goes first because the texture is attached to it. The next setFilterFBO()
    // finds no framebuffer and makes both again.
    destroyFilterFBO();
    GPUImageOutput::deleteOutputTexture();
}

std::unique_ptr<_Image> GPUImageFilter::output2Image() {
    // The size stays empty until a framebuffer has been completed, so a filter that has not been
    // sized yields null.
    if (framebufferSize_.width <= 0 || framebufferSize_.height <= 0) return nullptr;
    auto image = cv_create_image(framebufferSize_.width, framebufferSize_.height, IPL_DEPTH_8U, 4);
    GPUImage::Texture2Image(outputTexture_, *image);
    return image;
}

JQDBase::Size GPUImageFilter::outputTextureSize() { return framebufferSize_; }

unsigned GPUImageFilter::outputTextureId() { return outputTexture_; }

void GPUImageFilter::initWithScale(float scale) {
    init();
    // sizeOfFBO() reads the scale, so it has to be set before the first input size arrives and
    // builds the framebuffer.
    scale_ = scale;
}

void GPUImageFilter::newFrameReadyAtTime(FrameTime time, int) {
    renderToTextureWithVertices(imageVertices, textureCoordinatesForRotation(rotationMode_), sourceTexture_);
    informTargetsAboutNewFrameAtTime(time);
}

void GPUImageFilter::setInputTexture(unsigned texture, int textureIndex) {
    if (textureIndex == 0) sourceTexture_ = texture;
}

// An unchanged size keeps the framebuffer, so frames of equal size reuse it. An empty size is
// recorded without building anything, and while rendering is paused the call is dropped.
void GPUImageFilter::setInputSize(JQDBase::Size size, int textureIndex) {
    if (renderingPaused || textureIndex != 0) return;
    // Uses the current rotation mode, so the rotation has to be set before the size.
    const JQDBase::Size rotated = rotatedSize(size, textureIndex);
    if (rotated == JQDBase::Size{}) {
        inputTextureSize_ = rotated;
    } else if (!(rotated == inputTextureSize_)) {
        inputTextureSize_ = rotated;
        recreateFilterFBO();
    }
}

void GPUImageFilter::setInputRotation(GPUImageRotationMode mode, int textureIndex) {
    if (textureIndex == 0) rotationMode_ = mode;
}

void GPUImageFilter::endProcessing() {
    for (std::uint32_t i = 0; i < targets_.count(); ++i) targets_[i]->endProcessing();
}

void GPUImageFilter::initWithVertexAndFragmentShaderFromString(const std::string& vertexText,
                                                               const std::string& fragmentText) {
    // Building a program resets the rotation and background; set either one after this call.
    rotationMode_ = kGPUImageNoRotation;
    setBackgroundColor(0, 0, 0, 1);
    program_.initWithShader(vertexText, fragmentText);
    // The result is not examined here; a program that does not link is reported by useProgram().
    program_.link();
    initializeAttributes();
    positionAttribute_ = program_.attributeIndex("position");
    textureCoordinateAttribute_ = program_.attributeIndex("inputTextureCoordinate");
    inputTextureUniform_ = program_.uniformIndex("inputImageTexture");
    // A negative index means the program has no such attribute, and cast to unsigned it would be
    // no valid array.
    if (positionAttribute_ >= 0) glEnableVertexAttribArray(static_cast<GLuint>(positionAttribute_));
    if (textureCoordinateAttribute_ >= 0) glEnableVertexAttribArray(static_cast<GLuint>(textureCoordinateAttribute_));
}

void GPUImageFilter::initWithFragmentShaderFromString(const std::string& fragmentText) {
    initWithVertexAndFragmentShaderFromString(kGPUImageVertexShaderString, fragmentText);
}

JQDBase::Size GPUImageFilter::sizeOfFBO() {
    JQDBase::Size size = maximumOutputSize();
    // An empty maximum means no limit. The scaled result is cut to whole pixels: 101 at scale 0.5
    // gives 50.
    if (size == JQDBase::Size{}) size = inputTextureSize_;
    return {static_cast<std::int32_t>(size.width * scale_), static_cast<std::int32_t>(size.height * scale_)};
}

void GPUImageFilter::createFilterFBOofSize(JQDBase::Size size) {
    initializeOutputTexture();
    glActiveTexture(GL_TEXTURE1);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glBindTexture(GL_TEXTURE_2D, outputTexture_);
    // Null data reserves storage without filling it. The texture keeps its name when it is
    // resized.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, outputTexture_, 0);
    // The output texture may have been made anew above, so targets are handed its name again.
    notifyTargetsAboutNewOutputTexture();
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Leaves framebuffer_ at 0, so a later setFilterFBO() tries again, and framebufferSize_
        // keeps its former value.
        destroyFilterFBO();
        throw GPUImageError("the filter's framebuffer of " + std::to_string(size.width) + " x " +
                            std::to_string(size.height) + " pixels was refused");
    }
    framebufferSize_ = size;
}

void GPUImageFilter::destroyFilterFBO() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    // Zero is what makes setFilterFBO() build a new framebuffer; the output texture is left alone.
    framebuffer_ = 0;
}

// Creates the framebuffer on first need, then binds it and fits the viewport to it. An existing
// framebuffer is not resized here; that takes recreateFilterFBO().
void GPUImageFilter::setFilterFBO() {
    const JQDBase::Size size = sizeOfFBO();
    if (!framebuffer_) {
        createFilterFBOofSize(size);
        setupFilterForSize(size);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size.width, size.height);
}

void GPUImageFilter::useProgram() {
    if (!program_.use()) throw GPUImageError("the filter's program could not be built");
}

// The arrays are read from the caller's memory during glDrawArrays, so both must hold four pairs
// and stay valid until then. The program is released afterwards, so the next draw has to call
// useProgram() again.
void GPUImageFilter::drawQuad(const float* vertices, const float* textureCoordinates) {
    glVertexAttribPointer(static_cast<GLuint>(positionAttribute_), 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(static_cast<GLuint>(textureCoordinateAttribute_), 2, GL_FLOAT, GL_FALSE, 0,
                          textureCoordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program_.release();
}

void GPUImageFilter::renderToTextureWithVertices(const float* vertices, const float* textureCoordinates,
                                                 unsigned texture) {
    if (renderingPaused) return;
    // Uniform calls act on the program in use, so this precedes them; the framebuffer must
    // likewise be bound before the clear.
    useProgram();
    setFilterFBO();
    setUniformsForProgramAtIndex(0);
    glClearColor(backgroundColor_[0], backgroundColor_[1], backgroundColor_[2], backgroundColor_[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A sampler takes the texture unit's number, not the texture's name.
    glUniform1i(inputTextureUniform_, 2);
    drawQuad(vertices, textureCoordinates);
}

void GPUImageFilter::setUniformsForProgramAtIndex(int) {
    glUniform1i(program_.uniformIndex("width"), inputTextureSize_.width);
    glUniform1i(program_.uniformIndex("height"), inputTextureSize_.height);
}

void GPUImageFilter::informTargetsAboutNewFrameAtTime(FrameTime time) {
    for (std::uint32_t i = 0; i < targets_.count(); ++i) {
        GPUImageInput* target = targets_[i];
        if (target == targetToIgnoreForUpdates_) continue;
        const int textureIndex = targetTextureIndices_[targets_.indexOf(target)];
        // The size goes ahead of the frame because the target builds its framebuffer from it. The
        // index lookup finds this same entry, as addTarget refuses duplicates.
        target->setInputSize(outputTextureSize(), textureIndex);
        target->newFrameReadyAtTime(time, textureIndex);
    }
}

void GPUImageFilter::recreateFilterFBO() {
    destroyFilterFBO();
    // Builds at once rather than at the next render, so a refused size throws out of
    // setInputSize().
    setFilterFBO();
}

JQDBase::Size GPUImageFilter::rotatedSize(JQDBase::Size size, int) {
    // A quarter turn exchanges the sides: 640 x 480 rotated left needs a 480 x 640 target.
    const bool swaps = rotationMode_ == kGPUImageRotateLeft || rotationMode_ == kGPUImageRotateRight ||
                       rotationMode_ == kGPUImageRotateRightFlipVertical;
    return swaps ? JQDBase::Size{size.height, size.width} : size;
}

void GPUImageFilter::setBackgroundColor(float red, float green, float blue, float alpha) {
    backgroundColor_[0] = red;
    backgroundColor_[1] = green;
    backgroundColor_[2] = blue;
    backgroundColor_[3] = alpha;
}

// Makes the program current first and leaves it in use. The value stays with the program until it
// is linked again or set anew.
void GPUImageFilter::setFloat(float value, const std::string& uniformName) {
    useProgram();
    glUniform1f(program_.uniformIndex(uniformName), value);
}

void GPUImageFilter::setMatrix4(const float* matrix, const std::string& uniformName) {
    useProgram();
    glUniformMatrix4fv(program_.uniformIndex(uniformName), 1, GL_FALSE, matrix);
}

const float* GPUImageFilter::textureCoordinatesForRotation(GPUImageRotationMode mode) {
    const int index = static_cast<int>(mode);
    // A mode outside the table falls back to the row without rotation.
    return kTextureCoordinates[index >= 0 && index <= 7 ? index : 0];
}
