#pragma once

#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "graphics/Image.h"

#include <array>
#include <optional>
#include <string>

namespace kit {
class ThumbView;
}  // namespace kit
class KTPhotoView;

// One picture of a server data source: its full address on the image host, its thumbnail's address and its id.
using PictureEntry = std::array<std::string, 3>;
// The entry of a server picture item's "path" and "pid".
PictureEntry pictureEntry(const std::string& path, const std::string& pid);

// What the picture grid and the paging viewer ask of their pictures. Only numberOfPhotos is required; a source
// answers an optional operation when `answers` says so, and the screens add their buttons by what it answers.
class KTPhotoBrowserDataSource {
public:
    enum class Operation {
        ImageIntoPhotoView, Image, ThumbIntoThumbView, ThumbImage, PickUrl, DeleteFavPic, ExportImage, DeleteImage,
        RefreshRemoveFlag, ImageBackgroundColor, ThumbsLayout,
    };

    virtual ~KTPhotoBrowserDataSource() = default;
    virtual int numberOfPhotos() = 0;
    virtual bool answers(Operation) const { return false; }

    virtual void imageAtIndex_photoView(int, KTPhotoView&) {}
    virtual gfx::Image::Ptr imageAtIndex(int) { return nullptr; }
    virtual void thumbImageAtIndex_thumbView(int, kit::ThumbView&) {}
    virtual gfx::Image::Ptr thumbImageAtIndex(int) { return nullptr; }
    virtual void getPickUrlAtIdex(int) {}
    virtual void deleteFavPicAtIndex(int) {}
    virtual void exportImageAtIndex(int) {}
    virtual void deleteImageAtIndex(int) {}
    // Adds picture i to the favourites; nothing in the program asks for it.
    virtual void savePickAtIndex(int) {}
    virtual void refreshRemoveFlag() {}
    virtual gfx::Color imageBackgroundColor() { return gfx::Color::black(); }
    // The grid's layout, taken when the grid is made from a source that answers ThumbsLayout (none here does).
    virtual gfx::Size thumbSize() { return {75, 75}; }
    virtual int thumbsPerRow() { return 0; }
    virtual bool thumbsHaveBorder() { return true; }
};
