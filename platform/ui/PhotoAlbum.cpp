/*
 * Saves pictures as numbered JPEG files in one folder and lists the pictures found there. The
 * number in the file name is the only record of the saving order: saveImage looks for the highest
 * one and adds 1, and picturePaths sorts by it.
 */
#include "ui/PhotoAlbum.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <mutex>

namespace ui {

namespace {

constexpr std::string_view kPrefix = "IMG_";

bool isPicture(const std::string& name) {
    // The name must be longer than the suffix, so a file called just ".jpg" is no picture.
    for (std::string_view suffix : {".jpg", ".jpeg", ".png", ".gif"})
        if (name.size() > suffix.size() &&
            ns::equalsCaseInsensitive(std::string_view(name).substr(name.size() - suffix.size()), suffix))
            return true;
    return false;
}

// The number of "IMG_0042.jpg", or 0 for a name of another form.
unsigned long pictureNumber(const std::string& name) {
    if (!name.starts_with(kPrefix)) return 0;
    unsigned long n = 0;
    const char* begin = name.data() + kPrefix.size();
    const auto [end, ec] = std::from_chars(begin, name.data() + name.size(), n);
    // Parsing stops at the first non-digit, so "IMG_0042.jpg" gives 42. No digits, or a number too
    // large for the type, gives 0.
    return ec == std::errc() && end != begin ? n : 0;
}

// Choosing the next number and writing the file happen together, so two saves never take the same name.
std::mutex saveMutex;

}  // namespace

std::string PhotoAlbum::folder() {
    const std::string path = ns::appendPathComponent(ns::documentsFolder(), "Photo Album");
    ns::createFolder(path);
    return path;
}

void PhotoAlbum::saveImage(const gfx::Image::Ptr& image, std::function<void(const std::string& error)> completion) {
    std::string error;
    if (!image) {
        error = "no picture to save";
    } else {
        std::lock_guard lock(saveMutex);
        const std::string dir = folder();
        unsigned long last = 0;
        for (const std::string& name : ns::folderContents(dir)) last = std::max(last, pictureNumber(name));
        // An empty folder gives IMG_0001.jpg. Four digits are a minimum: 9999 is followed by
        // 10000, which still sorts last because numbers are compared, not text.
        const std::string path = ns::appendPathComponent(dir, fmt::format("{}{:04}.jpg", kPrefix, last + 1));
        // An empty error means success to the caller, so a failure without a reason gets one here.
        if (!image->writeFile(path, &error) && error.empty()) error = "the picture could not be written";
    }
    if (completion) ns::performOnMain([completion = std::move(completion), error] { completion(error); });
}

std::vector<std::string> PhotoAlbum::picturePaths() {
    const std::string dir = folder();
    std::vector<std::string> names;
    for (const std::string& name : ns::folderContents(dir))
        if (isPicture(name)) names.push_back(name);
    // Numbered pictures in the order they were saved, then any other pictures by name.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const unsigned long na = pictureNumber(a), nb = pictureNumber(b);
        // Two unnumbered names compare equal below, and the stable sort leaves them in the order
        // folderContents gave.
        if ((na == 0) != (nb == 0)) return na != 0;
        return na < nb;
    });
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(ns::appendPathComponent(dir, name));
    return paths;
}

}  // namespace ui
