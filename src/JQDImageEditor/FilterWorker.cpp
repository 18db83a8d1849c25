/*
 * Carries filter work to a helper process and back. On the calling side, render() packs a picture
 * into a request, sends it and unpacks the reply; on the other side, answer() unpacks the request,
 * runs renderHere() on the GPU queue and packs the result. Both sides share the put and take
 * helpers, so a change to the byte layout in one must be matched in the other. A caller's first
 * render waits for the ready message before it sends anything; later ones on the same process skip
 * that wait.
 */
#include "JQDImageEditor/FilterWorker.h"

#include "GPUImageFilter/VideoProcessingQueue.h"
#include "JQDImageEditor/PelgraFilter.h"
#include "foundation/HelperProcess.h"
#include "foundation/Paths.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// The first byte of a reply after the request's number: the filtered picture follows, or the reason it could not
// be made.
constexpr char kPicture = 'P';
constexpr char kFailure = 'E';

// Most significant byte first, whatever the machine's own order: 258 goes out as the bytes 0, 0,
// 1, 2.
void putWord(std::string& out, std::uint32_t word) {
    for (const int shift : {24, 16, 8, 0}) out += static_cast<char>(word >> shift);
}

// Moves the view past the word it read, so successive calls walk through a message. With fewer
// than four bytes left it returns nothing and leaves the view as it was.
std::optional<std::uint32_t> takeWord(std::string_view& in) {
    if (in.size() < 4) return std::nullopt;
    std::uint32_t word = 0;
    // Without the cast a byte of 128 or more would be sign-extended where char is signed, setting
    // the bits above it.
    for (int i = 0; i < 4; ++i) word = word << 8 | static_cast<std::uint8_t>(in[static_cast<std::size_t>(i)]);
    in.remove_prefix(4);
    return word;
}

// The width, the height, then each pixel's red, green, blue and alpha bytes (premultiplied, as stored).
void putPicture(std::string& out, const gfx::Image& picture) {
    putWord(out, static_cast<std::uint32_t>(picture.pixelWidth()));
    putWord(out, static_cast<std::uint32_t>(picture.pixelHeight()));
    const auto& pixels = picture.pixels();
    out.reserve(out.size() + pixels.size() * 4);
    // A stored word holds alpha in its top byte, then red, green and blue: 0x80402010 goes out as
    // 40 20 10 80.
    for (const std::uint32_t word : pixels)
        for (const int shift : {16, 8, 0, 24}) out += static_cast<char>(word >> shift);
}

// The picture that fills the rest of a message exactly; nothing for anything else.
gfx::Image::Ptr takePicture(std::string_view in) {
    const auto width = takeWord(in);
    const auto height = takeWord(in);
    if (!width || !height || *width == 0 || *height == 0 ||
        std::uint64_t{*width} * *height * 4 != std::uint64_t{in.size()})
        return nullptr;
    std::vector<std::uint32_t> pixels(in.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto byte = [&](std::size_t k) { return std::uint32_t{static_cast<std::uint8_t>(in[i * 4 + k])}; };
        // Undoes the order of putPicture(): the fourth byte, alpha, returns to the top of the
        // word.
        pixels[i] = byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2);
    }
    return gfx::Image::fromPixels(static_cast<int>(*width), static_cast<int>(*height), std::move(pixels));
}

std::string failure(std::string_view why) { return kFailure + std::string(why); }

}  // namespace

// The position is the number a request carries: 0 is the normal filter, 7 the XproII one.
// Inserting or moving an entry renumbers those after it, so both processes must be built from the
// same list.
std::vector<std::shared_ptr<BaseFilterTool>> makeFilterStrip() {
    std::vector<std::shared_ptr<BaseFilterTool>> strip;
    for (auto make : {&PelgraFilter::createNormalFilter, &PelgraFilter::createPelgra1977Filter,
                      &PelgraFilter::createEarlybirdFilter, &PelgraFilter::createHudsonFilter,
                      &PelgraFilter::createMayfairFilter, &PelgraFilter::createSierraFilter,
                      &PelgraFilter::createWillowFilter, &PelgraFilter::createXproIIFilter})
        strip.push_back(make());
    return strip;
}

FilterWorker::FilterWorker(double deadlineSeconds) : deadlineSeconds_(deadlineSeconds) {}
// Defined here because the header only forward-declares HelperProcess, and unique_ptr needs the
// complete type to delete it.
FilterWorker::~FilterWorker() = default;

bool FilterWorker::start(std::string* error) {
    if (process_) return true;
    process_ = ns::HelperProcess::start(ns::appendPathComponent(ns::helpersFolder(), kProgram), {}, error);
    // The time runs from the launch, not from the first render, so whatever the caller does in
    // between uses up part of the wait. The cast is needed because seconds held as a double do not
    // convert implicitly to the clock's ticks.
    readyBy_ = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(deadlineSeconds_));
    return process_ != nullptr;
}

// `readyBy_` needs no clearing: start() sets it anew whenever there is no process.
void FilterWorker::stop() { process_.reset(); }

// Call it only while `readyBy_` holds a value, which is read unchecked. Success clears it; on
// failure the process is left for render() to end.
bool FilterWorker::awaitReady(std::string* error) {
    const double left = std::chrono::duration<double>(*readyBy_ - std::chrono::steady_clock::now()).count();
    // A first render 8 seconds after the start, with a deadline of 5, would give -3; it is passed
    // as 0.
    const auto said = process_->receive(std::max(left, 0.0), error);
    if (!said) return false;
    if (*said != kReady) {
        if (error) *error = "the filter worker did not say it was ready";
        return false;
    }
    readyBy_.reset();
    return true;
}

gfx::Image::Ptr FilterWorker::render(std::size_t index, const gfx::Image& picture, std::string* error) {
    if (!start(error)) return nullptr;
    if (readyBy_ && !awaitReady(error)) {
        stop();
        return nullptr;
    }
    // The first request is number 1, and the count goes on when a worker is replaced, since stop()
    // does not reset it.
    const std::uint32_t number = ++requests_;
    std::string request;
    putWord(request, number);
    putWord(request, static_cast<std::uint32_t>(index));
    putPicture(request, picture);
    const auto reply = process_->exchange(request, deadlineSeconds_, error);
    // Without a reply the view is empty and `answered` holds nothing, so neither branch below is
    // taken and the process is stopped, with the reason left as exchange() gave it.
    std::string_view rest = reply ? std::string_view(*reply) : std::string_view();
    const auto answered = takeWord(rest);
    // A failure reported under the right number is a proper answer, so the process is kept for the
    // next render.
    if (answered == number && rest.starts_with(kFailure)) {
        if (error) *error = rest.substr(1);
        return nullptr;
    }
    if (answered == number && rest.starts_with(kPicture))
        if (auto result = takePicture(rest.substr(1));
            result && result->pixelWidth() == picture.pixelWidth() && result->pixelHeight() == picture.pixelHeight())
            return result;
    // A reply to another request (one the worker answered twice, say) tells nothing of this one, nor can any
    // later reply be trusted to.
    if (reply && error)
        *error = answered && *answered != number
                     ? fmt::format("the filter worker answered request {} when asked request {}", *answered, number)
                     : "the filter worker answered something that is not the picture asked for";
    stop();
    return nullptr;
}

std::string FilterWorker::answer(std::string_view request,
                                 const std::vector<std::shared_ptr<BaseFilterTool>>& strip) {
    // A request too short to carry its number is answered as number 0, which no request has.
    std::string reply;
    putWord(reply, takeWord(request).value_or(0));
    const auto index = takeWord(request);
    const auto picture = takePicture(request);
    if (!index || !picture) return reply + failure("the request is not a filter request");
    if (*index >= strip.size()) return reply + failure(fmt::format("there is no filter {}", *index));
    try {
        const auto result = renderHere(*strip[*index], picture);
        if (!result) return reply + failure("the filter made no picture");
        // Until here the reply holds the number alone, which lets the returns above append a
        // failure to it.
        reply += kPicture;
        putPicture(reply, *result);
        return reply;
    } catch (const std::exception& e) {
        return reply + failure(e.what());
    }
}

void FilterWorker::prepareHere() {
    try {
        // The block is empty because only reaching the queue matters.
        runSynchronouslyOnVideoProcessingQueue([] {});
    } catch (const std::exception&) {
        // Each render tries again and says why it fails.
    }
}

gfx::Image::Ptr FilterWorker::renderHere(BaseFilterTool& tool, const gfx::Image::Ptr& picture) {
    gfx::Image::Ptr result;
    try {
        // The call waits for the block, so the locals captured by reference outlive it and
        // `result` is filled on return.
        runSynchronouslyOnVideoProcessingQueue([&] {
            tool.ApplayFilter();
            ImageFilter& filter = tool.ForSaveFilter();
            JQDGPUImage upload(picture);
            filter.Render_Width_Height(upload.getTextureID(), upload.getWidth(), upload.getHeight());
            result = JQDGPUImage::Texture2UIImage_Width_Height(filter.outputTexture(), filter.outputWidth(),
                                                               filter.outputHeight());
            tool.ClearFilter();
        });
    } catch (...) {
        // A throw before the block's last line skips the ClearFilter() there, so the tool is
        // cleared here before the exception goes on to the caller.
        releaseOnVideoProcessingQueue([&] { tool.ClearFilter(); });
        throw;
    }
    return result;
}
