#pragma once

#include "graphics/Geometry.h"
#include "graphics/Image.h"

#include <memory>
#include <optional>
#include <string>

// One picture for the photo viewer, named by its address. Only `failed` changes after creation: the viewer sets
// it when the picture could not be loaded. Photos are told apart by identity.
class MyPhoto {
public:
    // Nothing as the address when the text is not a web address; such a photo has nothing to load.
    MyPhoto(const std::string& url, std::optional<std::string> name, gfx::Image::Ptr image = nullptr);
    explicit MyPhoto(const std::string& url) : MyPhoto(url, std::nullopt, nullptr) {}  // initWithImageURL:
    explicit MyPhoto(gfx::Image::Ptr picture) : MyPhoto("", std::nullopt, std::move(picture)) {}  // initWithImage:
    virtual ~MyPhoto() = default;

    const std::optional<std::string>& URL() const { return url_; }
    const std::optional<std::string>& caption() const { return caption_; }
    gfx::Size size;
    gfx::Image::Ptr image;
    bool didFail() const { return failed_; }
    void setFailed(bool failed) { failed_ = failed; }

private:
    std::optional<std::string> url_;
    std::optional<std::string> caption_;
    bool failed_ = false;
};

// The photos the viewer pages through; the count is taken once, when the list is made.
class MyPhotoSource {
public:
    explicit MyPhotoSource(std::vector<std::shared_ptr<MyPhoto>> photos)  // initWithPhotos:
        : photos_(std::move(photos)), numberOfPhotos_(static_cast<int>(photos_.size())) {}
    virtual ~MyPhotoSource() = default;

    const std::vector<std::shared_ptr<MyPhoto>>& photos() const { return photos_; }
    int numberOfPhotos() const { return numberOfPhotos_; }
    // The index must be below numberOfPhotos().
    const std::shared_ptr<MyPhoto>& photoAtIndex(int index) const { return photos_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<std::shared_ptr<MyPhoto>> photos_;
    int numberOfPhotos_;
};

// The twins the viewer builds for itself from one photo, picture or address (its own convenience initialisers).
class EGOQuickPhoto : public MyPhoto {
public:
    using MyPhoto::MyPhoto;
};

class EGOQuickPhotoSource : public MyPhotoSource {
public:
    using MyPhotoSource::MyPhotoSource;
};
