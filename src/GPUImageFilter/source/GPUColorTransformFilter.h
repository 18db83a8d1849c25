#pragma once

#include "GPUImageFilter/source/GPUImageFilter.h"

// A filter that reads a second texture (a curve map) beside its source.
class GPUColorTransformFilter : public GPUImageFilter {
public:
    void setInputTexture(unsigned texture, int textureIndex) override;
    void setInputSize(JQDBase::Size size, int textureIndex) override;
    void initWithVertexAndFragmentShaderFromString(const std::string& vertexText,
                                                   const std::string& fragmentText) override;
    void renderToTextureWithVertices(const float* vertices, const float* textureCoordinates,
                                     unsigned texture) override;

    unsigned secondTexture() const { return secondTexture_; }
    JQDBase::Size secondTextureSize() const { return secondTextureSize_; }

protected:
    unsigned secondTexture_ = 0;
    int secondTextureUniform_ = 0;
    JQDBase::Size secondTextureSize_;
};

// The curve-map filter: each pixel through a 4 × 4 colour matrix, then each channel through its curve.
class GPUCurve2DFilter : public GPUColorTransformFilter {
public:
    GPUCurve2DFilter();
    void init() override;
    void setUniformsForProgramAtIndex(int programIndex) override;
    virtual void setColorMatrix(const float* matrix);
    const float* colorMatrix() const { return colorMatrix_; }

protected:
    float colorMatrix_[16];
};

// The curve-map filter that also darkens from `gradStart` to `gradEnd` down the picture.
class GPUCurveDark2DFilter : public GPUColorTransformFilter {
public:
    GPUCurveDark2DFilter();
    void init() override;
    void setUniformsForProgramAtIndex(int programIndex) override;
    virtual void setMatrixAndStartEnd(const float* matrix, float start, float end);

protected:
    float colorMatrix_[16];
    float gradStart_ = 0;
    float gradEnd_ = 0;
};

// The filter of the unfiltered entry.
class GPULensFilter : public GPUImageFilter {
public:
    void init() override;
};
