#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/RunLoop.h"
#include "graphics/FramePacing.h"
#include "graphics/Geometry.h"
#include "graphics/Image.h"

namespace gfx {

// The one way from bytes that others sent (a download, a stored file) to a picture. Before a pixel is decoded, the
// bytes' structure is checked against the bytes that are there (a chunk, segment or record that runs past them, or
// data that ends before its format does, is a cut picture, shown as far as it goes) and the header's cost against a
// budget; then the picture is decoded to show within the size asked for. Decoding happens on workers, never on the main
// thread: the queue runs a few pieces of work at once, each answered on the main thread.
class PictureDecoder {
public:
    // The most a picture's decoding may hold at once, what it gives included.
    static constexpr std::uint64_t kMostDecodeBytes = 64u << 20;

    // What a picture's bytes turned out to be.
    struct Result {
        Image::Ptr image;  // decoded; nothing when only the header was read, or the picture cannot be shown
        Size size;         // upright, in pixels, from the header; none when it is unreadable
        // No picture, or one cut short or damaged: bytes not worth keeping, which the caches let go of, so that
        // a body the network cut is fetched again. A picture cut short is given all the same, as far as its bytes
        // go. A sound picture too costly to show is not unusable: its bytes are what they claim.
        bool unusable = false;
        std::string error;
        std::uint64_t decodeBytes = 0;  // what decoding holds beside the pixels it gives, from the header
        // Whether its header was read and nothing keeps it from being shown.
        bool shown() const { return size.width > 0 && error.empty(); }
    };

    // The header, the structure and the cost, without decoding a pixel. On any thread.
    static Result examine(std::string_view bytes);
    // Examined, then decoded to show within `fit` (upright pixels; zero: whole) at `scale`. Refused on the main
    // thread, whose steps a picture must never hold up.
    static Result decode(std::string_view bytes, Size fit, double scale = 1);
    // The same from bytes others hold too: an animation keeps these very bytes, where from a view it keeps a copy.
    static Result decode(std::shared_ptr<const std::string> bytes, Size fit, double scale = 1);

    // Waiting or running work, which its ticket's end or cancel() (on the main thread) lets go of with its bytes:
    // its answer never comes. A frame's stops its playing, the frame being made included.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept : job_(std::move(other.job_)) {}
        Ticket& operator=(Ticket&& other) noexcept {
            if (this != &other) {
                cancel();
                job_ = std::move(other.job_);
            }
            return *this;
        }
        ~Ticket() { cancel(); }
        void cancel();
        explicit operator bool() const { return job_ != nullptr; }

    private:
        friend class PictureDecoder;
        struct Job;
        explicit Ticket(std::shared_ptr<Job> job) : job_(std::move(job)) {}
        std::shared_ptr<Job> job_;
    };
    using Answer = std::function<void(Result)>;

    // How a picture is to be decoded.
    struct Request {
        Size fit;  // upright pixels to show within; zero: whole
        double scale = 1;
        // Asked as the picture's turn comes: a picture no longer wanted is skipped, unanswered.
        std::function<bool()> wanted = {};
        // Made of the decoded picture on the worker (a rounded avatar, say), in its place; nothing from it fails
        // the decode.
        std::function<Image::Ptr(const Image&)> then = {};
    };

    // The process's queue. Used from the main thread.
    static PictureDecoder& shared();

    // Headers are read beside the pictures being decoded, never behind them: they are quick and place what is on
    // screen.
    Ticket examineLater(std::shared_ptr<const std::string> bytes, Answer answer);
    Ticket decodeLater(std::shared_ptr<const std::string> bytes, Request request, Answer answer);
    // The next frame of a playing animation, made in a lane of its own beside the pictures, so that a picture never
    // waits behind frames (a frame's work is bounded as a picture's is): the answer's picture is the frame, or nothing
    // where none could be made. The frames of all playings together take at most a share of one core, each playing
    // resting by its own cost (see FramePacing): a costly playing's frames come late, never another's. Of the
    // playings whose rest is over, the one whose frames cost least goes first; two frames are made at once, never two
    // of one playing, so that a cheap playing's frame is made beside a costly one's.
    Ticket nextFrameLater(std::shared_ptr<AnimationFrames> frames, Answer answer);
    // The share of one core that making frames may take, all playings together.
    static constexpr double kFrameShare = 0.25;
    // Tests: called on the worker as each decode (not a header's reading) or frame begins, with whether that is the main
    // thread; it may block to keep pictures waiting. Empty: none.
    static void setDecodeHookForTesting(std::function<void(bool onMainThread)> hook);
    // Tests: the clock a frame's work is measured by, read on the worker before and after it, in seconds. Empty: the
    // worker thread's CPU time.
    static void setFrameClockForTesting(std::function<double()> clock);

private:
    // Pieces of work of each kind at once: a decode holds at most the budget, and one slow picture leaves a worker
    // for the rest. Frames are held to their share of a core by their playings' rests.
    static constexpr int kAtOnce = 2;
    struct Lane {
        explicit Lane(int atOnce = kAtOnce, FramePacing* pacing = nullptr) : atOnce(atOnce), pacing(pacing) {}
        const int atOnce;
        FramePacing* const pacing;  // of frames; none: work starts in the order it came
        std::deque<std::shared_ptr<Ticket::Job>> waiting;
        int running = 0;
        ns::TimerToken resume;  // the start of a frame once its playing's rest is over
    };

    PictureDecoder() = default;
    // The examination, with what decoding would hold (`decodeBytes`, when given) for a picture that can be shown.
    static Result examined(std::string_view bytes, std::uint64_t* decodeBytes);
    // `bytes`, held by `shared` where given, examined and decoded.
    static Result decoded(std::string_view bytes, std::shared_ptr<const std::string> shared, Size fit, double scale);
    // The frame, with the thread time making it took in `spent` and the seconds it shows in `shows`.
    static Result nextFrame(AnimationFrames& frames, double& spent, double& shows);
    Ticket enqueue(Lane& lane, std::shared_ptr<Ticket::Job> job);
    // Starts what may start of the lane's work: a frame whose playing's rest ends by `restedBy` (run-loop time), once
    // it is past, may.
    void next(Lane& lane, double restedBy = 0);
    // The waiting work to start next, taken from the lane; none where no frame's playing has rested, with the
    // run-loop time the first rest ends in `restsUntil`.
    std::shared_ptr<Ticket::Job> take(Lane& lane, double restedBy, double& restsUntil);

    FramePacing pacing_{kFrameShare};
    Lane headers_, pictures_, frames_{kAtOnce, &pacing_};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers coming after the queue is gone are dropped
};

}  // namespace gfx
