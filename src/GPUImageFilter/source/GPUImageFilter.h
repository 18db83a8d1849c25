/*
 * Joins the producer and consumer roles in one node, so filters can be chained by adding one as
 * another's target. A producer feeds it through the consumer part, setting texture and size before
 * announcing a frame, and the result leaves through the producer part. Subclasses change the
 * drawing by overriding the virtual steps that rendering is made of, above all the uniforms and
 * the program set up in init().
 */
#pragma once

#include "GPUImageFilter/JQDBase/_Image.h"
#include "GPUImageFilter/source/GLProgram.h"
#include "GPUImageFilter/source/GPUImageInput.h"
#include "GPUImageFilter/source/GPUImageOutput.h"

#include <memory>
#include <string>

// Renders its source texture through one program into its own output texture (an offscreen framebuffer of the
// input size times the scale), then hands the frame to its targets. Runs on the GPU queue only.
class GPUImageFilter : public GPUImageOutput, public GPUImageInput {
public:
    GPUImageFilter();
    ~GPUImageFilter() override;

    // Producer part.
    void init() override;
    void deleteOutputTexture() override;
    // Copies the rendered texture back into memory as a new picture the caller owns; null while no
    // framebuffer has been made.
    virtual std::unique_ptr<_Image> output2Image();
    virtual JQDBase::Size outputTextureSize();
    virtual unsigned outputTextureId();
    virtual void initWithScale(float scale);

    // Consumer part.
    void newFrameReadyAtTime(FrameTime time, int textureIndex) override;
    void setInputTexture(unsigned texture, int textureIndex) override;
    // There is a single input, so every producer is given slot 0.
    int nextAvailableTextureIndex() override { return 0; }
    void setInputSize(JQDBase::Size size, int textureIndex) override;
    void setInputRotation(GPUImageRotationMode mode, int textureIndex) override;
    // Empty stands for no limit; sizeOfFBO() then takes the input size.
    JQDBase::Size maximumOutputSize() override { return {}; }
    void endProcessing() override;
    bool ShouldIgnoreUpdatesToThisTarget() const override { return ignoreUpdates_; }
    // Read by addTarget() when this filter is attached, so it has to be set before that to have an
    // effect.
    virtual void ShouldIgnoreUpdatesToThisTarget(bool ignore) { ignoreUpdates_ = ignore; }
    bool Enabled() const override { return enabled_; }

    virtual void initWithVertexAndFragmentShaderFromString(const std::string& vertexText,
                                                           const std::string& fragmentText);
    virtual void initWithFragmentShaderFromString(const std::string& fragmentText);
    // Called after linking and before the attribute locations are looked up.
    virtual void initializeAttributes() {}
    // Called once for each framebuffer that setFilterFBO() creates, before it is bound for
    // drawing.
    virtual void setupFilterForSize(JQDBase::Size) {}
    virtual JQDBase::Size sizeOfFBO();
    virtual void createFilterFBOofSize(JQDBase::Size size);
    virtual void destroyFilterFBO();
    virtual void setFilterFBO();
    virtual void setOutputFBO() { setFilterFBO(); }
    virtual void renderToTextureWithVertices(const float* vertices, const float* textureCoordinates, unsigned texture);
    virtual void setUniformsForProgramAtIndex(int programIndex);
    virtual void informTargetsAboutNewFrameAtTime(FrameTime time);
    virtual void recreateFilterFBO();
    virtual JQDBase::Size rotatedSize(JQDBase::Size size, int textureIndex);
    virtual void setBackgroundColor(float red, float green, float blue, float alpha);

    void setFloat(float value, const std::string& uniformName);
    void setMatrix4(const float* matrix, const std::string& uniformName);
    static const float* textureCoordinatesForRotation(GPUImageRotationMode mode);

    unsigned framebuffer() const { return framebuffer_; }
    unsigned sourceTexture() const { return sourceTexture_; }
    JQDBase::Size inputSize() const { return inputTextureSize_; }
    const GLProgram& program() const { return program_; }
    // While true, renders return without drawing and new input sizes are dropped; targets are
    // still told about frames.
    bool renderingPaused = false;

    // The whole viewport as a triangle strip.
    static const float imageVertices[8];

protected:
    // Locations in the current program, looked up again at each build.
    int positionAttribute_ = 0;
    int textureCoordinateAttribute_ = 0;
    int inputTextureUniform_ = 0;
    GLProgram program_;
    // Zero means none exists and setFilterFBO() must create one.
    unsigned framebuffer_ = 0;
    // Belongs to the producer or caller that set it; this class does not delete it.
    unsigned sourceTexture_ = 0;
    float backgroundColor_[4] = {0, 0, 0, 0};
    // Size of the last framebuffer that was completed, with scale applied; inputTextureSize_ is
    // the size before scaling.
    JQDBase::Size framebufferSize_;
    GPUImageRotationMode rotationMode_ = kGPUImageNoRotation;
    bool ignoreUpdates_ = false;
    float scale_ = 1.0f;

    // Uses the program, or reports that it could not be linked.
    void useProgram();
    // Needs the program in use and the framebuffer bound; takes four x, y pairs and four u, v
    // pairs.
    void drawQuad(const float* vertices, const float* textureCoordinates);
};
