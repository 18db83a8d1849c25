#pragma once

#include "JQDImageEditor/BaseFilterTool.h"
#include "graphics/Image.h"

#include <memory>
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
// driver is loaded there and its memory goes back when the worker ends. The worker starts on the first render and
// ends with this object. A request carries the tool's place and the picture's pixels; the reply carries the
// filtered pixels or the reason the filter could not run.
class FilterWorker {
public:
    static constexpr const char* kProgram = "hfpilot-filters";
    // The longest the caller waits for one picture, so a worker that hangs cannot hold it for ever.
    static constexpr double kTimeoutSeconds = 30;

    FilterWorker();
    ~FilterWorker();

    // The strip's tool at `index` over the picture's pixels (as they are stored; the picture is upright), as an
    // opaque picture of scale 1; nothing with the reason when the worker cannot start, crashes, answers garbage or
    // takes too long. A worker that failed is ended; the next render starts another.
    gfx::Image::Ptr render(std::size_t index, const gfx::Image& picture, std::string* error);

    // What the worker answers to one request: the strip's tool rendered over the request's picture, or the reason
    // it could not be (a request that is not one included).
    static std::string answer(std::string_view request, const std::vector<std::shared_ptr<BaseFilterTool>>& strip);
    // The tool over the picture in this process, on the GPU queue; throws when the GPU fails.
    static gfx::Image::Ptr renderHere(BaseFilterTool& tool, const gfx::Image::Ptr& picture);

private:
    std::unique_ptr<ns::HelperProcess> process_;
};
