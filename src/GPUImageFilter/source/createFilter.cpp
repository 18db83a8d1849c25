/*
 * Maps an engine type number to a filter object that the caller owns, logging a warning for
 * numbers it does not know.
 */
#include "GPUImageFilter/source/createFilter.h"

#include "GPUImageFilter/source/GPUColorTransformFilter.h"
#include "foundation/Log.h"

std::unique_ptr<GPUImageFilter> createFilter(int type) {
    std::unique_ptr<GPUImageFilter> filter;
    switch (type) {
    case kGPULensFilterType: filter = std::make_unique<GPULensFilter>(); break;
    case kGPUCurve2DFilterType: filter = std::make_unique<GPUCurve2DFilter>(); break;
    case kGPUCurveDark2DFilterType: filter = std::make_unique<GPUCurveDark2DFilter>(); break;
    default: ns::log::warn("can't find filter {}", type); return nullptr;
    }
    // Compiles shaders, so a GL context must be current.
    filter->init();
    return filter;
}
