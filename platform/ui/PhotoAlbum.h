#pragma once

#include <functional>
#include <string>
#include <vector>

#include "graphics/Image.h"

namespace ui {

// The device's photo album: the folder "Photo Album" under Documents. Saved pictures are JPEG files numbered in
// the order they were saved; the image picker's photo library shows what is in the folder.
class PhotoAlbum {
public:
    // The album folder, created when missing.
    static std::string folder();
    // Writes the picture as a new file of the album, atomically. `completion` runs later on the main thread
    // with "" on success or the reason of the failure.
    static void saveImage(const gfx::Image::Ptr& image, std::function<void(const std::string& error)> completion = {});
    // The pictures of the album (JPEG, PNG and GIF files), oldest first.
    static std::vector<std::string> picturePaths();
};

}  // namespace ui
