/*
 * Keeps scaled-down copies of pictures in a recency list, indexed by picture address, with one
 * size per picture. The first request for a size only records it and the next identical one builds
 * the copy; on null the caller draws the picture itself. List, index and byte count change
 * together under one mutex, and eviction works from the list's tail.
 */
#include "graphics/ScaledImageCache.h"

#include "foundation/Configuration.h"

namespace gfx {

namespace {

std::size_t bytesOf(const Image::Ptr& image) {
    return image ? image->pixelBytes() : 0;
}

}  // namespace

ScaledImageCache& ScaledImageCache::shared() {
    static ScaledImageCache cache;
    return cache;
}

Image::Ptr ScaledImageCache::copyOf(const Image& image, int pixelWidth, int pixelHeight) {
    // Requested sizes are upright, so a 180 × 150 picture whose orientation swaps the axes is
    // compared as 150 × 180.
    const bool swap = orientationSwapsAxes(image.orientation());
    const int uprightWidth = swap ? image.pixelHeight() : image.pixelWidth();
    const int uprightHeight = swap ? image.pixelWidth() : image.pixelHeight();
    if (pixelWidth < 1 || pixelHeight < 1 || pixelWidth > uprightWidth || pixelHeight > uprightHeight ||
        (pixelWidth == uprightWidth && pixelHeight == uprightHeight) || image.isAnimated())
        return nullptr;

    std::unique_lock lock(mutex_);
    auto found = index_.find(&image);
    // The address may belong to a newer picture once the first one is gone.
    if (found != index_.end() && found->second->source.lock().get() != &image) {
        erase(found->second);
        found = index_.end();
    }
    if (found == index_.end()) {
        entries_.push_front({image.weak_from_this(), &image, pixelWidth, pixelHeight, nullptr});
        index_[&image] = entries_.begin();
        trim();
        return nullptr;
    }
    const auto it = found->second;
    entries_.splice(entries_.begin(), entries_, it);
    if (it->width != pixelWidth || it->height != pixelHeight) {
        // The old copy's bytes leave the count before the entry is overwritten. Reusing the list
        // node keeps the index's iterator valid.
        bytes_ -= bytesOf(it->copy);
        *it = {it->source, &image, pixelWidth, pixelHeight, nullptr};
        return nullptr;
    }
    if (it->copy || it->building) return it->copy;

    // Asked for the same size again: worth a copy. Scaling runs without the lock held.
    it->building = true;
    // Scaling draws the picture, which asks this cache again, and the mutex is not recursive.
    lock.unlock();
    Image::Ptr copy = image.resized(Size{double(pixelWidth), double(pixelHeight)}, 1);
    lock.lock();
    // While unlocked, the entry may have been evicted, cleared or given another size, so the old
    // iterator cannot be used.
    found = index_.find(&image);
    if (found != index_.end() && found->second->width == pixelWidth && found->second->height == pixelHeight &&
        found->second->building) {
        found->second->building = false;
        found->second->copy = copy;
        bytes_ += bytesOf(copy);
        trim();
    }
    return copy;
}

void ScaledImageCache::removeAll() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

// Called with the mutex held. The key lives in the list node, so the index entry goes first.
void ScaledImageCache::erase(std::list<Entry>::iterator it) {
    bytes_ -= bytesOf(it->copy);
    index_.erase(it->key);
    entries_.erase(it);
}

std::size_t ScaledImageCache::bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void ScaledImageCache::trim() {
    const std::size_t budget = ns::budgets().pictureBytes;
    while (!entries_.empty() && (bytes_ > budget || entries_.size() > kMaxEntries)) erase(std::prev(entries_.end()));
}

}  // namespace gfx
