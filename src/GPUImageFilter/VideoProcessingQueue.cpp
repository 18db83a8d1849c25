#include "GPUImageFilter/VideoProcessingQueue.h"

#include "GPUImageFilter/source/GPUImageError.h"
#include "foundation/Crypto.h"
#include "foundation/Log.h"
#include "gl/GpuContext.h"

#include <mutex>

void runSynchronouslyOnVideoProcessingQueue(const std::function<void()>& block) {
    // The crypto library is set up before the GPU thread first deciphers a program text: its clean-up at exit
    // then comes after the GPU thread has ended and let go of that thread's crypto state.
    static std::once_flag cryptoReady;
    std::call_once(cryptoReady, [] { ns::md5(""); });
    auto& context = gl::GpuContext::shared();
    if (!context.isAvailable()) throw GPUImageError("no OpenGL ES context: " + context.lastError());
    context.run(block);
}

void releaseOnVideoProcessingQueue(const std::function<void()>& block) {
    try {
        runSynchronouslyOnVideoProcessingQueue(block);
    } catch (const std::exception& e) {
        ns::log::warn("GPU objects could not be let go: {}", e.what());
    }
}
