/*
 * Keeps one OpenGL ES context on a thread of its own and hands work to it through a queue. The
 * constructor starts the thread and waits until setUp has finished, successfully or not; run then
 * queues a task, wakes the thread and blocks until the task is done. The mutex guards the queue
 * and the flags ready and stopping, while a task's outcome travels back through locals of the
 * waiting caller. The gpu helpers act on whatever context is current, so they must be called from
 * inside run, and some depend on what an earlier one left bound.
 */
#include "gl/GpuContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace gl {

struct GpuContext::Impl {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    bool ready = false;
    bool available = false;
    std::string error;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;

    void setUp() {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            error = "EGL has no platform displays";
            return;
        }
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
            error = "the surfaceless EGL display could not be initialised";
            // Forgetting the display makes tearDown return at once, as there is no context to
            // release.
            display = EGL_NO_DISPLAY;
            return;
        }
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context")) {
            error = "EGL lacks surfaceless contexts";
            return;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        EGLConfig config = nullptr;
        EGLint count = 0;
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        // With EGL_KHR_no_config_context count stays 0 and the context is made without a config;
        // otherwise a config that can render ES 2.0 is looked for first.
        if (!std::strstr(extensions, "EGL_KHR_no_config_context"))
            eglChooseConfig(display, configAttributes, &config, 1, &count);
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            error = "no OpenGL ES 2.0 context could be made current";
            return;
        }
        available = true;
    }

    void tearDown() {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        // The display is left initialised: terminating it unloads the driver at process exit,
        // which then hides the driver's own allocations from leak checking.
        eglReleaseThread();
    }

    void loop() {
        setUp();
        {
            // ready is set even when setUp fails, or the constructor would wait for ever.
            // available and error are written before it and not changed after, which is why they
            // can be read later without the lock.
            std::lock_guard lock(mutex);
            ready = true;
        }
        wake.notify_all();
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                // Stopping ends the loop only once the queue is empty, so tasks already queued
                // still run and their callers are released.
                if (queue.empty()) break;
                task = std::move(queue.front());
                queue.pop_front();
            }
            task();
        }
        tearDown();
    }
};

GpuContext::GpuContext() : impl_(std::make_unique<Impl>()) {
    impl_->thread = std::thread([this] { impl_->loop(); });
    std::unique_lock lock(impl_->mutex);
    impl_->wake.wait(lock, [&] { return impl_->ready; });
}

GpuContext::~GpuContext() {
    {
        // Set under the mutex so that the thread cannot check the flag, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->thread.join();
}

GpuContext& GpuContext::shared() {
    static GpuContext context;
    return context;
}

bool GpuContext::isAvailable() const { return impl_->available; }

std::string GpuContext::lastError() const { return impl_->error; }

void GpuContext::run(const std::function<void()>& work) {
    // A task that queued another and waited for it here would block the only thread able to run
    // it.
    if (std::this_thread::get_id() == impl_->thread.get_id()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr failure;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queue.push_back([&] {
            // An exception that escaped on the GPU thread would terminate the process, so it is
            // kept and thrown again in the caller.
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            // The notification is sent with doneMutex held: the caller cannot return and destroy
            // doneSignal until this lock is released.
            std::lock_guard doneLock(doneMutex);
            done = true;
            doneSignal.notify_all();
        });
    }
    impl_->wake.notify_all();
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
    if (failure) std::rethrow_exception(failure);
}

namespace gpu {
namespace {

unsigned compileShader(GLenum kind, const std::string& source, std::string* error) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    if (error) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        *error = log;
    }
    glDeleteShader(shader);
    return 0;
}

}  // namespace

unsigned compileProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error) {
    const unsigned vertex = compileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return 0;
    const unsigned fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes with the program, so no later
    // path has to free it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    if (error) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        *error = log;
    }
    glDeleteProgram(program);
    return 0;
}

unsigned uploadTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, which are not uploaded here, and ES 2.0 needs
    // edge clamping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

RenderTarget makeRenderTarget(int width, int height) {
    RenderTarget target;
    target.width = width;
    target.height = height;
    // Null pixels reserve the storage with undefined content, so the whole target must be drawn or
    // cleared before it is read. The new framebuffer and texture stay bound, and the viewport
    // covers them, for the drawing that follows.
    target.texture = uploadTexture(width, height, nullptr);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    glViewport(0, 0, width, height);
    return target;
}

void deleteRenderTarget(RenderTarget& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.texture) glDeleteTextures(1, &target.texture);
    // Zeroed names make a second call on the same target do nothing.
    target = RenderTarget{};
}

std::vector<std::uint8_t> readPixels(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one; pictures start at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Half the rows are enough, as each swap settles two: with height 5, rows 0 and 1 trade with 4
    // and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                         pixels.begin() + (height - 1 - y) * row);
    return pixels;
}

}  // namespace gpu
}  // namespace gl
