/*
 * Forwards calls to a filter that exists between createNativeFilter and disposeNativeFilter, and
 * built() throws for the forwarding calls made outside that span.
 */
#include "GPUImageFilter/ImageFilter.h"

#include "GPUImageFilter/VideoProcessingQueue.h"
#include "GPUImageFilter/source/GPUImageError.h"
#include "GPUImageFilter/source/createFilter.h"

ImageFilter::ImageFilter(int type) : filterId(type) {}

ImageFilter::~ImageFilter() {
    // Capturing this is sound because the call waits for the block; an empty wrapper never touches
    // the queue.
    if (filter) releaseOnVideoProcessingQueue([this] { filter.reset(); });
}

void ImageFilter::createNativeFilter() {
    // The old filter goes first, so an unknown type leaves the wrapper empty.
    disposeNativeFilter();
    filter = createFilter(filterId);
    if (!filter) throw GPUImageError("can't find filter " + std::to_string(filterId));
}

void ImageFilter::disposeNativeFilter() { filter.reset(); }

GPUImageFilter& ImageFilter::built() {
    if (!filter) throw GPUImageError("the filter has not been built");
    return *filter;
}

void ImageFilter::SetInputTexture_Index(unsigned texture, int index) { built().setInputTexture(texture, index); }

void ImageFilter::Render_Width_Height(unsigned texture, int width, int height) {
    GPUImageFilter& f = built();
    // Texture and size must be in place before the frame is announced.
    f.setInputTexture(texture, 0);
    f.setInputSize({width, height}, 0);
    f.newFrameReadyAtTime(0, 0);
}

unsigned ImageFilter::outputTexture() { return built().outputTextureId(); }
int ImageFilter::outputWidth() { return built().outputTextureSize().width; }
int ImageFilter::outputHeight() { return built().outputTextureSize().height; }
