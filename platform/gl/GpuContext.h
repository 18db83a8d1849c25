#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gl {

// A headless OpenGL ES 2.0 context (EGL on Mesa's surfaceless platform) that lives on its own
// GPU work thread. Every GL call of the application runs through `run`, on that thread, with
// the context current. One shared instance serves the whole process.
class GpuContext {
public:
    static GpuContext& shared();

    ~GpuContext();
    GpuContext(const GpuContext&) = delete;
    GpuContext& operator=(const GpuContext&) = delete;

    // False when no GL driver could be set up; `lastError` then says why.
    bool isAvailable() const;
    std::string lastError() const;

    // Runs `work` on the GPU thread with the context current and waits for it. Exceptions
    // thrown by `work` come back to the caller. Calls from the GPU thread itself run inline.
    void run(const std::function<void()>& work);

private:
    GpuContext();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Helpers for code that already runs on the GPU thread (inside GpuContext::run).
namespace gpu {

// Compiles and links a program; returns 0 and fills `error` with the driver's log on failure.
unsigned compileProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error);

// Uploads straight RGBA pixels (row after row, no padding) into a new 2-D texture.
unsigned uploadTexture(int width, int height, const std::uint8_t* rgba);

// A framebuffer that renders into a new texture of the given size.
struct RenderTarget {
    unsigned framebuffer = 0;
    unsigned texture = 0;
    int width = 0;
    int height = 0;
};
RenderTarget makeRenderTarget(int width, int height);
void deleteRenderTarget(RenderTarget& target);

// Reads the bound framebuffer back as straight RGBA rows, top row first.
std::vector<std::uint8_t> readPixels(int width, int height);

}  // namespace gpu
}  // namespace gl
