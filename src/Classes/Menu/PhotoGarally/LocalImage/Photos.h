#pragma once

#include "Classes/Menu/KTPhotoBrowser/KTPhotoBrowserDataSource.h"
#include "foundation/LruCache.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Told by the local picture store when a save or delete has finished, and asked to export a picture.
class PhotosDelegate {
public:
    virtual ~PhotosDelegate() = default;
    virtual void didFinishSave() {}
    virtual void exportImageAtPath(const std::string& /*path*/) {}
};

// The user's own pictures, kept in the caches folder under "MyLibraryCache": each picture scaled to the screen in
// "images" and its 75 x 75 thumbnail in "thumbnails", both JPEG under the same name. Saving and deleting run on
// workers; the name list and the read pictures are the main thread's.
class Photos : public KTPhotoBrowserDataSource, public std::enable_shared_from_this<Photos> {
public:
    static constexpr int kThumbnailSide = 75;
    static constexpr double kJpegQuality = 0.8;

    Photos();

    void setDelegate(std::weak_ptr<PhotosDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<PhotosDelegate> delegate() const { return delegate_.lock(); }

    // A name for a new picture ("picture-00042") from the counter shared with the unsent posts' pictures; a name
    // whose file is already here is passed over, so no stored picture is ever overwritten.
    std::string newPhotoName() const;
    // Queues the save; the unscaled picture also goes to the photo album when it came from the camera.
    void savePhoto_withName_addToPhotoAlbum(const gfx::Image::Ptr& image, const std::string& name, bool fromCamera);

    int numberOfPhotos() override { return static_cast<int>(fileNames().size()); }
    bool answers(Operation operation) const override;
    gfx::Image::Ptr imageAtIndex(int index) override;
    gfx::Image::Ptr thumbImageAtIndex(int index) override;
    void exportImageAtIndex(int index) override;
    // Takes the picture out of the list and the caches at once; its files go on a worker.
    void deleteImageAtIndex(int index) override;
    void flushCache();

    const std::string& documentPath() const { return documentPath_; }
    const std::string& photosPath() const { return photosPath_; }
    const std::string& thumbnailsPath() const { return thumbnailsPath_; }
    // The ".jpg" files of "images", in name order (the order they were numbered).
    const std::vector<std::string>& fileNames();

    // The shapes a picture is stored in: its thumbnail and its picture no larger than the screen.
    static gfx::Image::Ptr thumbnailOf(const gfx::Image& image);
    static gfx::Image::Ptr screenSizedOf(const gfx::Image& image);

private:
    std::weak_ptr<PhotosDelegate> delegate_;
    std::string documentPath_, photosPath_, thumbnailsPath_;
    std::optional<std::vector<std::string>> fileNames_;
    using PictureCache = ns::LruCache<std::string, gfx::Image::Ptr>;  // within the pictures' budget
    PictureCache photoCache_, thumbnailCache_;

    gfx::Image::Ptr imageAtPath_cache(const std::string& path, PictureCache& cache);
    std::optional<std::string> fileNameAt(int index);
    void releasePhotoList() { fileNames_.reset(); }
    void sendDidFinishSaveNotification();
};
