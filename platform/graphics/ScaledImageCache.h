#pragma once
// Scaling a picture down while drawing it is the dearest thing a frame does (the filter reads every source pixel
// for each one it writes), and lists draw the same thumbnails at the same size frame after frame. The cache keeps
// a copy of a picture scaled to the pixel size it is drawn at, once that size was asked for twice in a row, so a
// picture whose drawn size keeps changing (an animation) is not copied every frame. The copies stay within the
// pictures' budget; the least recently drawn go first.

#include <cstddef>
#include <list>
#include <mutex>
#include <unordered_map>

#include "graphics/Image.h"

namespace gfx {

class ScaledImageCache {
public:
    static ScaledImageCache& shared();

    // The upright picture scaled to `pixelWidth` × `pixelHeight`, or nothing when drawing the picture itself is
    // the way (first request of a size, or no scaling down).
    Image::Ptr copyOf(const Image& image, int pixelWidth, int pixelHeight);
    void removeAll();
    std::size_t bytes();  // what the copies hold, in pixel bytes

private:
    struct Entry {
        std::weak_ptr<const Image> source;
        const Image* key = nullptr;
        int width = 0, height = 0;
        Image::Ptr copy;
        bool building = false;  // the copy is being made (by drawing the picture, which asks here again)
    };
    static constexpr std::size_t kMaxEntries = 512;

    std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<const Image*, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;

    void erase(std::list<Entry>::iterator it);
    void trim();
};

}  // namespace gfx
