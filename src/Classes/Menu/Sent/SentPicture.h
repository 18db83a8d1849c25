#pragma once

#include "foundation/Value.h"
#include "graphics/Image.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// A post's picture on its way out.
class SentPicture {
public:
    // The picture as it is uploaded: decoded, upright and within the chosen picture quality; null when the data
    // is no picture.
    static gfx::Image::Ptr prepared(const ns::Bytes& data);
    // The bytes of a picture at an http or https address, at most a picture's cap (kit::kMaxPictureBytes), that
    // decode as a picture; nothing otherwise. Blocks: for workers.
    static std::optional<ns::Bytes> download(const std::string& url);
    // The picture's path on the product's image host ("weibo/…", unescaped) when the address lies under the
    // configured image host's "/attachment/"; nothing for any other address or a path that would leave that folder.
    static std::optional<std::string> libraryPath(const std::string& url);
};

// A picture written to a private file of its own for a client that sends files (as PNG when given an image);
// removed with the object.
class TemporaryPicture {
public:
    explicit TemporaryPicture(const gfx::Image& image);
    explicit TemporaryPicture(std::span<const std::uint8_t> bytes);
    ~TemporaryPicture();
    TemporaryPicture(const TemporaryPicture&) = delete;
    TemporaryPicture& operator=(const TemporaryPicture&) = delete;

    // The file's path; "" when it could not be written.
    const std::string& path() const { return path_; }

    // Removes the files of such pictures last changed before `before`: a run that ended left them.
    static void removeLeftFiles(std::filesystem::file_time_type before);

private:
    static constexpr std::string_view kPrefix = "picture-", kSuffix = ".png";
    std::string path_;
};

// A picture in the forms it is uploaded in: prepared (as SentPicture::prepared), as JPEG of quality 1.0 and as
// PNG, also written to a private file that goes with the forms. Each form is made once, at its first use; a thread
// asking while another makes it waits for that one.
class UploadForms {
public:
    // The forms of `data` made for the current picture quality: those made before while anything holds them (a
    // composer that prepared its picture ahead, a send under way) and the quality is unchanged, else new ones.
    static std::shared_ptr<UploadForms> of(const ns::Bytes& data);
    // Starts making the forms on a worker and returns the handle that keeps them.
    static std::shared_ptr<UploadForms> prepareAhead(const ns::Bytes& data);
    // The forms of a picture handed over decoded (a photo as the editor saved it): on a worker, its bytes (JPEG of
    // quality 1.0, what `original()` gives and `of()` finds the forms by) and, unless `bytesOnly`, the forms of its
    // upload are made from the picture itself, which is let go once they are.
    static std::shared_ptr<UploadForms> prepareAhead(gfx::Image::Ptr picture, bool bytesOnly);

    UploadForms(ns::Bytes data, std::pair<int, int> quality);
    UploadForms(gfx::Image::Ptr picture, std::pair<int, int> quality);

    // The picture's bytes; for a picture handed over decoded, made at the first use (empty when it cannot be
    // encoded).
    const ns::Bytes& original();
    const gfx::Image::Ptr& image();  // null when the data is no picture
    const std::string& jpeg();       // "" when the data is no picture
    const ns::Bytes& png();          // empty when the data is no picture
    // The prepared picture as PNG in a private file for a client that sends files, kept while the forms live; ""
    // when there is none.
    const std::string& pngFile();

private:
    bool matches(const ns::Bytes& data, std::pair<int, int> quality) const;
    // The picture handed over decoded, while it is held.
    gfx::Image::Ptr handedOver() const;
    void letGoOfPicture();

    ns::Bytes data_;
    std::atomic<bool> dataMade_;
    const std::pair<int, int> quality_;
    mutable std::mutex pictureMutex_;
    gfx::Image::Ptr picture_;
    std::once_flag dataMadeOnce_, imageMade_, jpegMade_, pngMade_, pngFileMade_;
    gfx::Image::Ptr image_;
    std::string jpeg_;
    ns::Bytes png_;
    std::unique_ptr<TemporaryPicture> pngFile_;
};
