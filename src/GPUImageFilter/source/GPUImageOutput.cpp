/*
 * Keeps the list of consumers and the texture they read. Adding a target hands it the texture's
 * name, and removing one takes the name back by sending 0 and an empty size. The texture starts
 * without storage, which GPUImageFilter allocates once the size is known.
 */
#include "GPUImageFilter/source/GPUImageOutput.h"

#include "gl/GpuContext.h"

#include <GLES2/gl2.h>

GPUImageOutput::GPUImageOutput() = default;

// Calls into the targets that are still attached, so those must outlive this object or be removed
// first. The texture is deleted by the non-virtual helper because the derived part is already
// gone.
GPUImageOutput::~GPUImageOutput() {
    removeAllTargets();
    deleteOwnOutputTexture();
}

void GPUImageOutput::init() {
    enabled_ = true;
    initializeOutputTexture();
    targetToIgnoreForUpdates_ = nullptr;
}

void GPUImageOutput::setInputTextureForTarget(GPUImageInput* target, int textureIndex) {
    target->setInputTexture(outputTexture_, textureIndex);
}

void GPUImageOutput::notifyTargetsAboutNewOutputTexture() {
    for (std::uint32_t i = 0; i < targets_.count(); ++i)
        setInputTextureForTarget(targets_[i], targetTextureIndices_[i]);
}

void GPUImageOutput::addTarget(GPUImageInput* target) {
    addTarget(target, target->nextAvailableTextureIndex());
    // One target is remembered at a time, so a later one that asks to be ignored replaces the
    // former.
    if (target->ShouldIgnoreUpdatesToThisTarget()) targetToIgnoreForUpdates_ = target;
}

void GPUImageOutput::addTarget(GPUImageInput* target, int textureIndex) {
    // indexOf() returns count() for a missing item, so a smaller value means the target is already
    // attached; its slot then stays as it was.
    if (targets_.indexOf(target) < targets_.count()) return;
    setInputTextureForTarget(target, textureIndex);
    targets_.append(target);
    targetTextureIndices_.append(textureIndex);
}

void GPUImageOutput::removeTarget(GPUImageInput* target) {
    const std::uint32_t position = targets_.indexOf(target);
    if (position == targets_.count()) return;
    if (targetToIgnoreForUpdates_ == target) targetToIgnoreForUpdates_ = nullptr;
    const int textureIndex = targetTextureIndices_[position];
    // The empty size goes first; a GPUImageFilter records it without rebuilding its framebuffer.
    target->setInputSize({}, textureIndex);
    target->setInputTexture(0, textureIndex);
    // The same position leaves both lists, which keeps targets and slots paired.
    targets_.remove(position);
    targetTextureIndices_.remove(position);
    target->endProcessing();
}

void GPUImageOutput::removeAllTargets() {
    for (std::uint32_t i = 0; i < targets_.count(); ++i) {
        targets_[i]->setInputSize({}, targetTextureIndices_[i]);
        targets_[i]->setInputTexture(0, targetTextureIndices_[i]);
        targets_[i]->setInputRotation(kGPUImageNoRotation, targetTextureIndices_[i]);
    }
    targets_.clear();
    targetTextureIndices_.clear();
}

void GPUImageOutput::initializeOutputTexture() {
    // An existing texture is kept, so repeated calls leave the name held by targets valid.
    if (outputTexture_) return;
    glActiveTexture(GL_TEXTURE0);
    // Storage comes with the framebuffer, at the input size.
    outputTexture_ = gl::gpu::uploadTexture(0, 0, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GPUImageOutput::deleteOutputTexture() { deleteOwnOutputTexture(); }

void GPUImageOutput::deleteOwnOutputTexture() {
    if (outputTexture_) glDeleteTextures(1, &outputTexture_);
    outputTexture_ = 0;
}
