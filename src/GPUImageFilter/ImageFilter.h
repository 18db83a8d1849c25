#pragma once

#include "GPUImageFilter/source/GPUImageFilter.h"

#include <memory>

// One engine filter of a factory type, built on demand and rendered one frame at a time. Every call except the
// constructor runs on the GPU queue; dropping the wrapper lets go of its filter there.
class ImageFilter {
public:
    explicit ImageFilter(int type);  // initWithType:
    ~ImageFilter();
    ImageFilter(const ImageFilter&) = delete;
    ImageFilter& operator=(const ImageFilter&) = delete;

    // Disposes any filter held, then builds (and compiles) a new one; GPUImageError when the type is unknown.
    void createNativeFilter();
    void disposeNativeFilter();
    void SetInputTexture_Index(unsigned texture, int index);
    // Renders the texture of width × height pixels into the output texture.
    void Render_Width_Height(unsigned texture, int width, int height);
    unsigned outputTexture();
    int outputWidth();
    int outputHeight();
    GPUImageFilter* getFilter() const { return filter.get(); }
    int type() const { return filterId; }

private:
    std::unique_ptr<GPUImageFilter> filter;
    int filterId;

    GPUImageFilter& built();
};
