#pragma once

#include <functional>

// Runs the block on the GPU work queue, with the shared GL context current, and waits for it; inline when
// already on that queue. An exception of the block comes back to the caller; without a GL context it throws
// GPUImageError saying why.
void runSynchronouslyOnVideoProcessingQueue(const std::function<void()>& block);
// The same for letting GPU objects go from a destructor: a failure is logged instead of thrown.
void releaseOnVideoProcessingQueue(const std::function<void()>& block);
