/*
 * Declares the producing side of the graph: one texture, and the consumers that read it by name.
 * init() has to run before targets are added, since addTarget passes on the texture's name at that
 * moment.
 */
#pragma once

#include "GPUImageFilter/JQDBase/JQDBase.h"
#include "GPUImageFilter/source/GPUImageInput.h"
#include "GPUImageFilter/source/jqdVector.h"

// A producer of one output texture, handed to every consumer it targets. Targets are not owned.
class GPUImageOutput {
public:
    GPUImageOutput();
    virtual ~GPUImageOutput();
    GPUImageOutput(const GPUImageOutput&) = delete;
    GPUImageOutput& operator=(const GPUImageOutput&) = delete;

    virtual void init();
    virtual void setInputTextureForTarget(GPUImageInput* target, int textureIndex);
    virtual void notifyTargetsAboutNewOutputTexture();
    virtual void addTarget(GPUImageInput* target);
    virtual void addTarget(GPUImageInput* target, int textureIndex);
    virtual void removeTarget(GPUImageInput* target);
    virtual void removeAllTargets();
    virtual void initializeOutputTexture();
    virtual void deleteOutputTexture();

    unsigned textureForOutput() const { return outputTexture_; }
    const jqdVector<GPUImageInput*>& targets() const { return targets_; }
    const jqdVector<int>& targetTextureIndices() const { return targetTextureIndices_; }

protected:
    // Parallel lists: entry i of the second is the input slot that target i reads from, so they
    // must grow and shrink together.
    jqdVector<GPUImageInput*> targets_{5};
    jqdVector<int> targetTextureIndices_{5};
    // Owned here; 0 while there is none.
    unsigned outputTexture_ = 0;
    JQDBase::Size inputTextureSize_;
    bool enabled_ = false;
    // Skipped when GPUImageFilter announces a frame, though still told about a new output texture.
    GPUImageInput* targetToIgnoreForUpdates_ = nullptr;

    void deleteOwnOutputTexture();
};
