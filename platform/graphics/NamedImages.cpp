/*
 * Turns a file name or path into an image, leaving the decoding of its pixels for later. A lookup
 * by name goes through one process-wide map under its mutex and, on a miss, through the lookup by
 * path, which itself keeps nothing.
 */
#include "graphics/NamedImages.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/TestingReset.h"

#include <map>
#include <optional>
#include <mutex>
#include <string>

namespace gfx {

namespace {

struct Cache {
    std::mutex mutex;
    std::map<std::string, Image::Ptr, std::less<>> images;
};

// The cache is never deleted, so the pointer held by the reset callback stays valid.
Cache& cache() {
    static Cache* const made = [] {
        auto* cache = new Cache;
        ns::registerTestingReset([cache] {
            std::lock_guard lock(cache->mutex);
            cache->images.clear();
        });
        return cache;
    }();
    return *made;
}

}  // namespace

Image::Ptr imageNamed(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return nullptr;
    auto& kept = cache();
    // Held through the file read too, so threads asking for the same new name at once read it
    // once.
    std::lock_guard lock(kept.mutex);
    if (auto it = kept.images.find(name); it != kept.images.end()) return it->second;
    auto image = imageWithContentsOfFile(ns::appendPathComponent(ns::resourcesFolder(), name));
    // Missing files are not remembered: a later call may find a file written since.
    if (image) kept.images.emplace(std::string(name), image);
    return image;
}

Image::Ptr imageWithContentsOfFile(const std::string& path) {
    auto read = [](const std::string& file, double scale) -> Image::Ptr {
        std::optional<std::string> bytes = ns::readFile(file);
        return bytes ? Image::decodeWhenNeeded(std::move(*bytes), nullptr, scale) : nullptr;
    };
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string doubled = path.substr(0, dot) + "@2x" + path.substr(dot);
        if (ns::fileExists(doubled))
            if (auto image = read(doubled, 2)) return image;
    }
    return read(path, 1);
}

}  // namespace gfx
