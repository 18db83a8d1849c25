#pragma once

#include "GPUImageFilter/JQDBase/JQDBase.h"

#include <cstdint>

// How a source texture is turned while it is rendered.
enum GPUImageRotationMode {
    kGPUImageNoRotation,
    kGPUImageRotateLeft,
    kGPUImageRotateRight,
    kGPUImageFlipVertical,
    kGPUImageFlipHorizonal,
    kGPUImageRotateRightFlipVertical,
    kGPUImageRotate180,
    kGPUImageRotateLeftFlipVertical,
};

using FrameTime = std::uint32_t;

// A consumer of textures in the engine's graph of producers and consumers.
class GPUImageInput {
public:
    virtual ~GPUImageInput() = default;
    virtual void newFrameReadyAtTime(FrameTime time, int textureIndex) = 0;
    virtual void setInputTexture(unsigned texture, int textureIndex) = 0;
    virtual int nextAvailableTextureIndex() = 0;
    virtual void setInputSize(JQDBase::Size size, int textureIndex) = 0;
    virtual void setInputRotation(GPUImageRotationMode mode, int textureIndex) = 0;
    virtual JQDBase::Size maximumOutputSize() = 0;
    virtual void endProcessing() = 0;
    virtual bool ShouldIgnoreUpdatesToThisTarget() const = 0;
    virtual bool Enabled() const = 0;
};
