#pragma once

#include "JQDImageEditor/BaseFilterTool.h"
#include "graphics/Image.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {
class HelperProcess;
}

// The filter strip, in order. The filter screen and the filter worker make the same list, so a request names a
// tool by its place in it. Making the tools needs no GPU.
std::vector<std::shared_ptr<BaseFilterTool>> makeFilterStrip();

// Renders the strip's filters in a worker process (hfpilot-filters, found among the helper programs), so the GL
// driver is loaded there and its memory goes back when the worker ends. The worker gets its GPU ready as soon as it
// starts and then says so; a render waits for that, then for the picture, each within the deadline. A request
// carries its number, the tool's place and the picture's pixels; the reply carries the request's number and the
// filtered pixels or the reason the filter could not run, so a reply is never taken for another request's.
class FilterWorker {
public:
    static constexpr const char* kProgram = "hfpilot-filters";
    // What the worker says first, once its GPU is ready.
    static constexpr std::string_view kReady = "ready";
    // The longest the caller waits for a worker to get ready from its start, and for each picture: getting ready
    // takes about a second and a render a fraction of one, so a worker that takes longer is stuck. A sanitized
    // build runs the worker many times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr double kDeadlineSeconds = 60;
#else
    static constexpr double kDeadlineSeconds = 5;
#endif

    explicit FilterWorker(double deadlineSeconds = kDeadlineSeconds);
    ~FilterWorker();

    // Starts a worker unless one runs, and returns while it gets ready; false with the reason when it cannot start.
    bool start(std::string* error = nullptr);
    // Ends the worker, if one runs, without waiting for it.
    void stop();
    bool isRunning() const { return process_ != nullptr; }

    // The strip's tool at `index` over the picture's pixels (as they are stored; the picture is upright), as an
    // opaque picture of scale 1 and the same pixel size; nothing with the reason when the worker cannot start,
    // crashes, answers garbage or another request, or misses the deadline. A worker that failed is ended; the next
    // render starts another.
    gfx::Image::Ptr render(std::size_t index, const gfx::Image& picture, std::string* error);

    // What the worker answers to one request, under the request's number: the strip's tool rendered over the
    // request's picture, or the reason it could not be (a request that is not one included).
    static std::string answer(std::string_view request, const std::vector<std::shared_ptr<BaseFilterTool>>& strip);
    // Gets this process's GPU ready for its first render; a GPU that cannot be had fails each render with the reason.
    static void prepareHere();
    // The tool over the picture in this process, on the GPU queue; throws when the GPU fails.
    static gfx::Image::Ptr renderHere(BaseFilterTool& tool, const gfx::Image::Ptr& picture);

private:
    double deadlineSeconds_;
    std::unique_ptr<ns::HelperProcess> process_;
    // The requests sent so far, to any worker: the next one's number follows.
    std::uint32_t requests_ = 0;
    // Until the running worker has said it is ready: when it must have.
    std::optional<std::chrono::steady_clock::time_point> readyBy_;

    // Waits for the worker to say it is ready, until `readyBy_`.
    bool awaitReady(std::string* error);
};
