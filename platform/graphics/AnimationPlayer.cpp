#include "graphics/AnimationPlayer.h"

#include <algorithm>
#include <map>

namespace gfx {

namespace {

// The shared playing of each picture that one plays, by the picture. The main thread's.
std::map<const Image*, std::weak_ptr<AnimationPlayer>>& playings() {
    static auto* playings = new std::map<const Image*, std::weak_ptr<AnimationPlayer>>;
    return *playings;
}

std::uint64_t bytesOf(const Image::Ptr& frame) {
    return frame ? std::uint64_t(frame->pixelWidth()) * std::uint64_t(frame->pixelHeight()) * 4 : 0;
}

// The playing, which gives what it held back to the system once its last holder (the player, or the frame being
// made as the player ends) lets go of it, when that was much: a trim before then would find it still held.
std::shared_ptr<AnimationFrames> givingBackAtItsEnd(std::unique_ptr<AnimationFrames> frames) {
    return {frames.release(), [](AnimationFrames* frames) {
                const bool large = frames->bytesHeld() >= PictureMemory::kLargeBytes;
                delete frames;
                if (large) PictureMemory::returnFreed();
            }};
}

}  // namespace

AnimationPlayer::AnimationPlayer(Image::Ptr picture) : picture_(std::move(picture)), current_(picture_) {
    const std::shared_ptr<const Animation>& animation = picture_->animation();
    if (!animation) return;
    frames_ = givingBackAtItsEnd(animation->play());
    if (!accounted()) return;
    show(current_, 0, animation->firstDuration());
}

AnimationPlayer::~AnimationPlayer() {
    stop();
    const auto shared = playings().find(picture_.get());
    if (shared != playings().end() && shared->second.expired()) playings().erase(shared);
}

std::shared_ptr<AnimationPlayer> AnimationPlayer::of(const Image::Ptr& picture) {
    std::weak_ptr<AnimationPlayer>& shared = playings()[picture.get()];
    if (auto player = shared.lock()) return player;
    auto player = std::make_shared<AnimationPlayer>(picture);
    shared = player;
    return player;
}

AnimationPlayer::Watch AnimationPlayer::watch(std::function<void()> changed) {
    std::erase_if(watchers_, [](const auto& watcher) { return watcher.expired(); });
    auto watcher = std::make_shared<const std::function<void()>>(std::move(changed));
    watchers_.push_back(watcher);
    return watcher;
}

// Frames the playing keeps are counted once, as its own.
std::uint64_t AnimationPlayer::bytesHeld() const {
    if (!frames_) return current_ != picture_ ? bytesOf(current_) : 0;
    if (frames_->keepsFramesGiven()) return frames_->bytesHeld();
    return frames_->bytesHeld() + (current_ != picture_ ? bytesOf(current_) : 0) + bytesOf(made_);
}

// The frame showing and the one made before its turn, each as large as the first, count from the start too: what is
// counted grows only where the playing holds more than its header said, never with the frames it shows.
std::uint64_t AnimationPlayer::bytesCounted() const {
    if (!frames_) return bytesHeld();
    const std::uint64_t playing = std::max(frames_->bytesHeld(), frames_->bytesEstimated());
    return frames_->keepsFramesGiven() ? playing : playing + 2 * bytesOf(picture_);
}

// The ticket and the timer go with the player: neither answer comes after its end.
void AnimationPlayer::makeNext() {
    making_ = PictureDecoder::shared().nextFrameLater(frames_, [this](PictureDecoder::Result result) {
        making_ = {};
        if (!result.image) {
            stop();  // no frame to come: the showing one stays
            return;
        }
        made_ = result.image->scale() == picture_->scale() ? std::move(result.image)
                                                             : result.image->withScale(picture_->scale());
        // Read once the frame is made: the playing is the main thread's again.
        madeIndex_ = frames_->index();
        madeDuration_ = frames_->duration();
        if (accounted() && due_) turnCame();
    });
}

void AnimationPlayer::turnCame() {
    due_ = true;
    if (!made_) return;
    // The first frame is the picture's own pixels.
    Image::Ptr frame = madeIndex_ == 0 ? picture_ : std::move(made_);
    made_ = nullptr;
    show(std::move(frame), madeIndex_, madeDuration_);
    accounted();
    // A watcher told may let go of another.
    const auto watchers = watchers_;
    for (const auto& watcher : watchers)
        if (const auto changed = watcher.lock()) (*changed)();
}

bool AnimationPlayer::accounted() {
    if (share_.resize(bytesCounted())) return true;
    stop();
    return false;
}

void AnimationPlayer::stop() {
    turn_.cancel();
    making_ = {};
    made_ = nullptr;
    frames_.reset();
    share_.force(bytesCounted());
}

void AnimationPlayer::show(Image::Ptr frame, std::size_t index, double duration) {
    current_ = std::move(frame);
    index_ = index;
    due_ = false;
    turn_.cancel();
    turn_ = ns::performAfter(duration, [this] { turnCame(); });
    makeNext();
}

}  // namespace gfx
