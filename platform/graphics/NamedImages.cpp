#include "graphics/NamedImages.h"

#include "foundation/Paths.h"

#include <map>
#include <mutex>
#include <string>

namespace gfx {

Image::Ptr imageNamed(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, Image::Ptr, std::less<>> cache;
    if (name.empty() || name.find("..") != std::string_view::npos) return nullptr;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto image = Image::fromFile(ns::appendPathComponent(ns::resourcesFolder(), name));
    // Missing files are not remembered: a later call may find a file written since.
    if (image) cache.emplace(std::string(name), image);
    return image;
}

}  // namespace gfx
