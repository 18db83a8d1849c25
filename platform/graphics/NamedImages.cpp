#include "graphics/NamedImages.h"

#include "foundation/Files.h"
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
    auto image = imageWithContentsOfFile(ns::appendPathComponent(ns::resourcesFolder(), name));
    // Missing files are not remembered: a later call may find a file written since.
    if (image) cache.emplace(std::string(name), image);
    return image;
}

Image::Ptr imageWithContentsOfFile(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string doubled = path.substr(0, dot) + "@2x" + path.substr(dot);
        if (ns::fileExists(doubled))
            if (auto image = Image::fromFile(doubled)) return image->withScale(2);
    }
    return Image::fromFile(path);
}

}  // namespace gfx
