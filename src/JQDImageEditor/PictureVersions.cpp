/*
 * Keeps the versions of a picture and turns those left into PNG on workers. push and show both
 * choose the current version, set shown_ and then have the others packed. Each version's record is
 * shared with the worker packing it, and its mutex guards the hand-over from picture to PNG.
 */
#include "JQDImageEditor/PictureVersions.h"

#include "foundation/RunLoop.h"
#include "graphics/PictureMemory.h"

#include <algorithm>
#include <mutex>

struct PictureVersions::Version {
    std::mutex mutex;
    gfx::Image::Ptr picture;        // while shown, sharing the shown one's pixels, or being packed
    std::vector<std::uint8_t> png;  // once packed
    bool packing = false;
    bool packable = true;  // false for a picture that cannot be drawn upright: it stays as it is
    double scale = 1;
};

PictureVersions::PictureVersions(gfx::Image::Ptr first) { push(std::move(first)); }

void PictureVersions::push(gfx::Image::Ptr picture) {
    auto version = std::make_shared<Version>();
    version->picture = picture;
    // The picture must not be null: its scale is read here and its pixels when the others are
    // packed.
    version->scale = picture->scale();
    versions_.push_back(std::move(version));
    current_ = versions_.size() - 1;
    shown_ = std::move(picture);
    packLeftVersions();
}

const gfx::Image::Ptr& PictureVersions::show(std::size_t index) {
    // Relies on there being at least one version, which the constructor's push ensures; with none,
    // size() - 1 would wrap.
    current_ = std::min(index, versions_.size() - 1);
    Version& version = *versions_[current_];
    std::unique_lock lock(version.mutex);
    if (version.picture) {
        shown_ = version.picture;
    } else {
        // Decoding needs no lock: picture becomes null only once png is set, and no worker starts
        // on a version without a picture.
        lock.unlock();
        // Packed pictures are our own PNG of a picture that was shown: it decodes as it was.
        shown_ = gfx::Image::decode(std::span<const std::uint8_t>(version.png), nullptr, version.scale);
        lock.lock();
        version.picture = shown_;
    }
    lock.unlock();
    packLeftVersions();
    return shown_;
}

void PictureVersions::packLeftVersions() {
    const auto* shownPixels = &shown_->pixels();
    for (std::size_t i = 0; i < versions_.size(); ++i) {
        if (i == current_) continue;
        const auto& version = versions_[i];
        std::lock_guard lock(version->mutex);
        if (!version->picture || version->packing || !version->packable || &version->picture->pixels() == shownPixels)
            continue;
        // Packed earlier and decoded again when shown: the PNG is still there, so dropping the
        // picture is enough.
        if (!version->png.empty()) {
            version->picture = nullptr;
            continue;
        }
        version->packing = true;
        // The worker holds the version itself, not this object, so it can finish after the editor
        // is gone.
        ns::startWorker([version] {
            gfx::Image::Ptr picture;
            {
                std::lock_guard lock(version->mutex);
                picture = version->picture;
            }
            // Encoded outside the lock, so that show() need not wait for it.
            auto png = picture->pngData();
            {
                std::lock_guard lock(version->mutex);
                version->packing = false;
                if (png.empty()) {
                    // Without this, each later move through the history would try to pack it
                    // again.
                    version->packable = false;
                    return;
                }
                version->png = std::move(png);
                // If the version was shown again meanwhile, shown_ still holds its picture.
                version->picture = nullptr;
            }
            // The worker's own reference has to go first, or the pixels could not be among the
            // memory returned.
            picture = nullptr;
            gfx::PictureMemory::returnFreed();
        });
    }
}
