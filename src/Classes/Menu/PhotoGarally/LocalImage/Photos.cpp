/*
 * Stores a picture as two JPEG files of one name and serves them by their index in a sorted list
 * of names. Saves and deletes do their file work on a worker, then drop the list on the main
 * thread and after that tell the delegate, so a reload it starts scans the folder afresh. Reads go
 * from index to name to path, then through a cache keyed by path.
 */
#include "Classes/Menu/PhotoGarally/LocalImage/Photos.h"

#include "Share_Logic/GlobalMethods.h"
#include "foundation/Configuration.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "ui/PhotoAlbum.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// The folder is made on demand, so the constructor need not do it. The atomic write keeps a reader
// from seeing half a file.
bool writeJpeg(const gfx::Image::Ptr& image, const std::string& folder, const std::string& fileName) {
    if (!image || !ns::createFolder(folder)) return false;
    return ns::writeFileAtomically(ns::appendPathComponent(folder, fileName), image->jpegData(Photos::kJpegQuality));
}

}  // namespace

Photos::Photos()
    : documentPath_(ns::appendPathComponent(ns::cachesFolder(), "MyLibraryCache")),
      photosPath_(ns::appendPathComponent(documentPath_, "images")),
      thumbnailsPath_(ns::appendPathComponent(documentPath_, "thumbnails")),
      photoCache_(ns::budgets().pictureBytes),
      thumbnailCache_(ns::budgets().pictureBytes) {}

// A taken name sends the loop to the counter's next one. With picture-00001.jpg stored and the
// counter back at 1, the first turn is refused and the second returns "picture-00002". The counter
// moves on before any file exists, so two queued saves get different names.
std::string Photos::newPhotoName() const {
    for (;;) {
        std::string name = GlobalMethods::name();
        // The extension is cut by length, not by content, so the counter's name must end in
        // ".jpg".
        name.resize(name.size() - std::string_view(".jpg").size());
        if (!ns::fileExists(ns::appendPathComponent(photosPath_, name + ".jpg")) &&
            !ns::fileExists(ns::appendPathComponent(thumbnailsPath_, name + ".jpg")))
            return name;
    }
}

gfx::Image::Ptr Photos::thumbnailOf(const gfx::Image& image) {
    const gfx::Size size = image.size();
    // An empty side would make the division below meaningless.
    if (size.width <= 0 || size.height <= 0) return nullptr;
    // The shorter side becomes 75; the middle square of the result is kept.
    const double factor = kThumbnailSide / std::min(size.width, size.height);
    // The lower bound of 75 keeps rounding from leaving a side too short for the crop. 3264 x 2448
    // becomes 100 x 75, and the square starts at x = 12.
    const gfx::Size scaled{std::max<double>(kThumbnailSide, std::round(size.width * factor)),
                           std::max<double>(kThumbnailSide, std::round(size.height * factor))};
    const gfx::Image::Ptr resized = image.resized(scaled);
    if (!resized) return nullptr;
    return resized->cropped({std::floor((scaled.width - kThumbnailSide) / 2), std::floor((scaled.height - kThumbnailSide) / 2),
                             kThumbnailSide, kThumbnailSide});
}

gfx::Image::Ptr Photos::screenSizedOf(const gfx::Image& image) {
    const gfx::Size screen = ui::Screen::main().bounds().size;
    // The longer screen side limits both dimensions, so the result does not depend on how the
    // screen is turned.
    const double limit = std::max(screen.width, screen.height);
    const gfx::Size size = image.size();
    const double longer = std::max(size.width, size.height);
    // Taller pictures are held to the screen just as wider ones are.
    if (longer <= limit) return image.resized(size);
    // With a limit of 480, a 200 x 900 picture gets a factor of about 0.533 and becomes 107 x 480.
    const double factor = limit / longer;
    return image.resized({std::round(size.width * factor), std::round(size.height * factor)});
}

void Photos::savePhoto_withName_addToPhotoAlbum(const gfx::Image::Ptr& image, const std::string& name, bool fromCamera) {
    if (!image) return;
    if (fromCamera) ui::PhotoAlbum::saveImage(image);
    // The worker keeps the store until it has run.
    ns::startWorker([self = shared_from_this(), image, fileName = name + ".jpg"] {
        // The thumbnail goes first, and a failure there skips the picture. Since the list is read
        // from the images folder, a failed thumbnail adds no entry. A failed picture can leave a
        // lone thumbnail, whose name newPhotoName passes over.
        if (!writeJpeg(thumbnailOf(*image), self->thumbnailsPath_, fileName) ||
            !writeJpeg(screenSizedOf(*image), self->photosPath_, fileName))
            ns::log::warn("a picture could not be stored");
        // Waiting makes the capture by reference valid and drops the old list before the delegate
        // hears. Both steps also run after a failure, so didFinishSave means ended, not stored.
        ns::performOnMainAndWait([&] { self->releasePhotoList(); });
        ns::performOnMain([self] { self->sendDidFinishSaveNotification(); });
    });
}

void Photos::sendDidFinishSaveNotification() {
    if (auto told = delegate()) told->didFinishSave();
}

const std::vector<std::string>& Photos::fileNames() {
    // An unset list means "not read yet", which differs from a folder read and found empty.
    if (!fileNames_) {
        fileNames_.emplace();
        for (const auto& name : ns::folderContents(photosPath_)) {
            const std::string path = ns::appendPathComponent(photosPath_, name);
            if (name.ends_with(".jpg") && !ns::isFolder(path)) fileNames_->push_back(name);
        }
        // Sorting makes the indexes independent of the folder's own order. The zero padding puts
        // picture-00002 before picture-00010.
        std::sort(fileNames_->begin(), fileNames_->end());
    }
    return *fileNames_;
}

std::optional<std::string> Photos::fileNameAt(int index) {
    // The name is returned as a copy, so it stays valid when deleteImageAtIndex erases the entry.
    const auto& names = fileNames();
    if (index < 0 || index >= static_cast<int>(names.size())) return std::nullopt;
    return names[static_cast<std::size_t>(index)];
}

bool Photos::answers(Operation operation) const {
    return operation == Operation::Image || operation == Operation::ThumbImage || operation == Operation::ExportImage ||
           operation == Operation::DeleteImage;
}

gfx::Image::Ptr Photos::imageAtPath_cache(const std::string& path, PictureCache& cache) {
    if (const gfx::Image::Ptr* cached = cache.find(path)) return *cached;
    // A file that is not a picture shows nothing and is tried again next time.
    gfx::Image::Ptr image = gfx::Image::fromFile(path);
    // The cost counted against the budget is the size of the pixels, not of the JPEG file.
    if (image) cache.insert(path, image, image->pixelBytes());
    return image;
}

gfx::Image::Ptr Photos::imageAtIndex(int index) {
    const auto name = fileNameAt(index);
    return name ? imageAtPath_cache(ns::appendPathComponent(photosPath_, *name), photoCache_) : nullptr;
}

gfx::Image::Ptr Photos::thumbImageAtIndex(int index) {
    const auto name = fileNameAt(index);
    return name ? imageAtPath_cache(ns::appendPathComponent(thumbnailsPath_, *name), thumbnailCache_) : nullptr;
}

void Photos::exportImageAtIndex(int index) {
    const auto name = fileNameAt(index);
    if (!name) return;
    if (auto told = delegate()) told->exportImageAtPath(ns::appendPathComponent(photosPath_, *name));
}

void Photos::deleteImageAtIndex(int index) {
    const auto name = fileNameAt(index);
    if (!name) return;
    const std::string photo = ns::appendPathComponent(photosPath_, *name);
    const std::string thumbnail = ns::appendPathComponent(thumbnailsPath_, *name);
    photoCache_.erase(photo);
    thumbnailCache_.erase(thumbnail);
    // The list is filled at this point, because fileNameAt has just read it. Erasing here shrinks
    // the count before the files are gone.
    fileNames_->erase(fileNames_->begin() + index);
    ns::startWorker([self = shared_from_this(), photo, thumbnail] {
        // A picture that cannot be removed keeps its thumbnail, since the second removal is
        // skipped. The next scan then lists it again.
        if (!ns::removeItem(photo) || !ns::removeItem(thumbnail)) ns::log::warn("a stored picture could not be deleted");
        ns::performOnMainAndWait([&] { self->releasePhotoList(); });
        ns::performOnMain([self] { self->sendDidFinishSaveNotification(); });
    });
}

void Photos::flushCache() {
    photoCache_.clear();
    thumbnailCache_.clear();
}
