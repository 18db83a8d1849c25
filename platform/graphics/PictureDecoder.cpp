#include "graphics/PictureDecoder.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "foundation/ThreadTime.h"
#include "graphics/JpegMarkers.h"
#include "graphics/PictureMemory.h"

namespace gfx {

namespace {

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Why a PNG's chunks do not reach its end chunk within the bytes, if they do not. The reader guards itself against
// a length past the data; this tells a body cut short, which the caches drop, from a sound one.
std::optional<std::string> pngCut(std::string_view bytes) {
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const std::uint64_t length = bigEndian(bytes, at, 4);
        if (at + 12 + length > bytes.size()) return "PNG: a chunk runs past the data";
        if (bytes.substr(at + 4, 4) == "IEND") return std::nullopt;
        at += 12 + length;
    }
    return "PNG: data ends before the picture does";
}

// Why a JPEG's data ends before its end marker, if it does.
std::optional<std::string> jpegCut(std::string_view bytes) {
    if (codec::walkJpegMarkers(bytes).ended) return std::nullopt;
    return "JPEG: data ends before the picture does";
}

// Why a GIF's records do not reach its trailer within the bytes, if they do not: each is stepped over by its
// sub-blocks' lengths. A record of no known kind ends the walk, the decoder telling what is wrong.
std::optional<std::string> gifCut(std::string_view bytes) {
    constexpr std::string_view kCut = "GIF: data ends before the picture does";
    const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // A colour table, if the flags at `at` say there is one.
    const auto table = [&](std::size_t at) { return byteAt(at) & 0x80 ? std::size_t(3) << ((byteAt(at) & 7) + 1) : 0; };
    constexpr std::size_t kScreenEnd = 13;
    if (bytes.size() < kScreenEnd) return std::string(kCut);
    std::size_t at = kScreenEnd + table(10);
    // Past sub-blocks up to the one of no bytes that ends them; false where the data ends first.
    const auto subBlocks = [&] {
        for (std::size_t length = 1; length > 0; at += length) {
            if (at >= bytes.size()) return false;
            length = byteAt(at++);
        }
        return true;
    };
    for (;;) {
        if (at >= bytes.size()) return std::string(kCut);
        switch (byteAt(at++)) {
            case 0x3B: return std::nullopt;
            case 0x21:
                if (++at > bytes.size() || !subBlocks()) return std::string(kCut);  // past the label
                break;
            case 0x2C:
                if (bytes.size() - at < 10) return std::string(kCut);
                at += 10 + table(at + 8);  // the descriptor, its table and the data's code size
                if (!subBlocks()) return std::string(kCut);
                break;
            default: return std::nullopt;
        }
    }
}

std::optional<std::string> cut(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return pngCut(bytes);
    if (bytes.starts_with("\xFF\xD8")) return jpegCut(bytes);
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return gifCut(bytes);
    return std::nullopt;
}

// The pixel size `natural` is decoded to within `fit`: its proportions, never larger than it is.
Size fitted(Size natural, Size fit) {
    if (fit.width <= 0 || fit.height <= 0) return natural;
    const double shrink = std::min({1.0, fit.width / natural.width, fit.height / natural.height});
    return {std::ceil(natural.width * shrink), std::ceil(natural.height * shrink)};
}

ns::TestingHook<void(bool)> decodeHookForTesting;
ns::TestingHook<double()> frameClockForTesting;

std::shared_ptr<const std::function<void(bool)>> decodeHook() { return decodeHookForTesting.get(); }

double frameClock() {
    const auto clock = frameClockForTesting.get();
    return clock ? (*clock)() : ns::threadCpuSeconds();
}

}  // namespace

void PictureDecoder::setDecodeHookForTesting(std::function<void(bool onMainThread)> hook) {
    decodeHookForTesting.set(std::move(hook));
}

void PictureDecoder::setFrameClockForTesting(std::function<double()> clock) {
    frameClockForTesting.set(std::move(clock));
}

// What the worker reads (`bytes` or `frames` as it started, `headerOnly`, `fit`, `scale`, `then`) is never changed
// once the job is queued; the rest belongs to the main thread.
struct PictureDecoder::Ticket::Job {
    std::shared_ptr<const std::string> bytes;
    std::shared_ptr<AnimationFrames> frames;  // instead of bytes, for an animation's next frame
    bool headerOnly = false;
    Request request;
    Answer answer;
};

void PictureDecoder::Ticket::cancel() {
    if (!job_) return;
    if (job_->frames) job_->frames->stop();  // a frame being made gives up, and no other is made
    job_->bytes.reset();
    job_->frames.reset();
    job_->answer = nullptr;
    job_->request.wanted = nullptr;
    job_.reset();
}

PictureDecoder::Result PictureDecoder::examine(std::string_view bytes) { return examined(bytes, nullptr); }

PictureDecoder::Result PictureDecoder::examined(std::string_view bytes, std::uint64_t* decodeBytes) {
    Result result;
    // A body cut short is unusable whatever its header says, and the caches let it go; what came of it is shown.
    auto reason = cut(bytes);
    result.unusable = reason.has_value();
    const auto header = Image::readHeader(bytes, &result.error);
    if (!header) {
        if (reason) result.error = std::move(*reason);
        result.unusable = true;
        return result;
    }
    result.size = header->size;
    result.decodeBytes = header->decodeBytes;
    // A header is a few bytes that may claim millions of pixels: what decoding would hold is checked first.
    if (header->pastPixelLimit || header->decodeBytes > kMostDecodeBytes) result.error = "too large to show";
    if (decodeBytes) *decodeBytes = header->decodeBytes;
    return result;
}

PictureDecoder::Result PictureDecoder::decode(std::string_view bytes, Size fit, double scale) {
    return decoded(bytes, nullptr, fit, scale);
}

PictureDecoder::Result PictureDecoder::decode(std::shared_ptr<const std::string> bytes, Size fit, double scale) {
    const std::string_view view = bytes ? std::string_view(*bytes) : std::string_view();
    return decoded(view, std::move(bytes), fit, scale);
}

PictureDecoder::Result PictureDecoder::decoded(std::string_view bytes, std::shared_ptr<const std::string> shared,
                                               Size fit, double scale) {
    if (const auto hook = decodeHook()) (*hook)(ns::isMainThread());
    if (ns::isMainThread()) {
        ns::log::error("a picture was to be decoded on the main thread");
        Result refused;
        refused.error = "pictures are not decoded on the main thread";
        return refused;
    }
    std::uint64_t decodeBytes = 0;
    Result result = examined(bytes, &decodeBytes);
    if (!result.shown()) return result;
    const Size out = fitted(result.size, fit);
    const std::uint64_t holds = decodeBytes + std::uint64_t(out.width) * std::uint64_t(out.height) * 4;
    if (holds > kMostDecodeBytes) {
        result.error = "too large to show";
        return result;
    }
    PictureMemory::Share inFlight;
    inFlight.force(holds);
    try {
        result.image = shared ? Image::decodeToFit(std::move(shared), fit, &result.error, scale)
                              : Image::decodeToFit(bytes, fit, &result.error, scale);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    result.unusable |= !result.image;
    return result;
}

PictureDecoder::Result PictureDecoder::nextFrame(AnimationFrames& frames, double& spent, double& shows) {
    if (const auto hook = decodeHook()) (*hook)(ns::isMainThread());
    Result result;
    if (ns::isMainThread()) {
        ns::log::error("a frame was to be made on the main thread");
        result.error = "pictures are not decoded on the main thread";
        return result;
    }
    const double start = frameClock();
    result.image = frames.next();
    spent = frameClock() - start;
    if (!result.image) result.error = "the animation's frames cannot be made";
    else shows = frames.duration();
    return result;
}

PictureDecoder& PictureDecoder::shared() {
    static ns::SharedInstance<PictureDecoder> decoder([] { return std::unique_ptr<PictureDecoder>(new PictureDecoder); });
    return decoder.get();
}

PictureDecoder::Ticket PictureDecoder::examineLater(std::shared_ptr<const std::string> bytes, Answer answer) {
    auto job = std::make_shared<Ticket::Job>();
    job->bytes = std::move(bytes);
    job->headerOnly = true;
    job->answer = std::move(answer);
    return enqueue(headers_, std::move(job));
}

PictureDecoder::Ticket PictureDecoder::decodeLater(std::shared_ptr<const std::string> bytes, Request request,
                                                   Answer answer) {
    auto job = std::make_shared<Ticket::Job>();
    job->bytes = std::move(bytes);
    job->request = std::move(request);
    job->answer = std::move(answer);
    return enqueue(pictures_, std::move(job));
}

PictureDecoder::Ticket PictureDecoder::nextFrameLater(std::shared_ptr<AnimationFrames> frames, Answer answer) {
    auto job = std::make_shared<Ticket::Job>();
    job->frames = std::move(frames);
    job->answer = std::move(answer);
    return enqueue(frames_, std::move(job));
}

PictureDecoder::Ticket PictureDecoder::enqueue(Lane& lane, std::shared_ptr<Ticket::Job> job) {
    lane.waiting.push_back(job);
    next(lane);
    return Ticket(std::move(job));
}

std::shared_ptr<PictureDecoder::Ticket::Job> PictureDecoder::take(Lane& lane, double restedBy, double& restsUntil) {
    restsUntil = std::numeric_limits<double>::infinity();
    if (!lane.pacing) {
        if (lane.waiting.empty()) return nullptr;
        std::shared_ptr<Ticket::Job> job = std::move(lane.waiting.front());
        lane.waiting.pop_front();
        return job;
    }
    std::erase_if(lane.waiting, [](const auto& job) { return !job->answer; });
    auto chosen = lane.waiting.end();
    for (auto job = lane.waiting.begin(); job != lane.waiting.end(); ++job) {
        const AnimationFrames* playing = (*job)->frames.get();
        const double rested = lane.pacing->restsUntil(playing);
        if (rested > restedBy) restsUntil = std::min(restsUntil, rested);
        else if (chosen == lane.waiting.end() ||
                 lane.pacing->frameCost(playing) < lane.pacing->frameCost((*chosen)->frames.get()))
            chosen = job;
    }
    if (chosen == lane.waiting.end()) return nullptr;
    std::shared_ptr<Ticket::Job> job = std::move(*chosen);
    lane.waiting.erase(chosen);
    return job;
}

void PictureDecoder::next(Lane& lane, double restedBy) {
    std::weak_ptr<bool> alive = alive_;
    lane.resume.cancel();
    lane.resume = {};
    while (lane.running < lane.atOnce) {
        const double now = ns::RunLoop::main().now();
        double restsUntil = 0;
        std::shared_ptr<Ticket::Job> job = take(lane, std::max(now, restedBy), restsUntil);
        if (!job) {
            if (restsUntil < std::numeric_limits<double>::infinity())
                lane.resume = ns::performAfter(restsUntil - now, [this, &lane, alive, restsUntil] {
                    // Over, whatever the rounding of its time.
                    if (alive.lock()) next(lane, restsUntil);
                });
            return;
        }
        if (!job->answer || (job->request.wanted && !job->request.wanted())) continue;
        if (lane.pacing) lane.pacing->began(job->frames);
        ++lane.running;
        ns::startWorker([this, &lane, alive, job, bytes = job->bytes, frames = job->frames, now] {
            double spent = 0, shows = 0;
            const std::uint64_t heldBefore = frames ? frames->bytesHeld() : 0;
            Result result = frames            ? nextFrame(*frames, spent, shows)
                            : job->headerOnly ? examine(*bytes)
                                              : decode(bytes, job->request.fit, job->request.scale);
            if (result.image && job->request.then) {
                result.image = job->request.then(*result.image);
                if (!result.image) result.error = "the decoded picture could not be made ready";
            }
            // Decoding may have held a whole picture for a moment, and pictures let go since are free too; a frame
            // gives back what its playing let go of, when that was much.
            if (frames ? heldBefore >= frames->bytesHeld() + PictureMemory::kLargeBytes : !job->headerOnly)
                PictureMemory::returnFreed();
            ns::performOnMain([this, &lane, alive, job, spent, shows, now, playing = std::weak_ptr(frames),
                               result = std::move(result)]() mutable {
                if (!alive.lock()) return;
                --lane.running;
                if (lane.pacing) lane.pacing->made(playing, now, spent, shows);
                if (job->answer) {
                    const Answer answer = std::move(job->answer);
                    job->request.wanted = nullptr;
                    // Answered: its ticket no longer holds the bytes, nor does its end stop the playing.
                    job->bytes.reset();
                    job->frames.reset();
                    answer(std::move(result));
                }
                next(lane);
            });
        });
    }
}

}  // namespace gfx
