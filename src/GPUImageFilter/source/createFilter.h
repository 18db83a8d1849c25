#pragma once

#include "GPUImageFilter/source/GPUImageFilter.h"

#include <memory>

// Engine filter types.
constexpr int kGPULensFilterType = 101;
constexpr int kGPUCurve2DFilterType = 300;
constexpr int kGPUCurveDark2DFilterType = 301;

// The filter of the type, built and initialised (its programs compiled); nothing for an unknown type.
std::unique_ptr<GPUImageFilter> createFilter(int type);
