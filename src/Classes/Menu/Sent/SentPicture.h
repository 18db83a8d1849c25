#pragma once

#include "foundation/Value.h"
#include "graphics/Image.h"

#include <optional>
#include <string>

// A post's picture on its way out.
class SentPicture {
public:
    // The picture as it is uploaded: decoded, upright and within the chosen picture quality; null when the data
    // is no picture.
    static gfx::Image::Ptr prepared(const ns::Bytes& data);
    // The bytes of a picture at an http or https address, at most kMaxBytes, that decode as a picture; nothing
    // otherwise. Blocks: for workers.
    static std::optional<ns::Bytes> download(const std::string& url);
    // The picture's path on the product's image host ("weibo/…") when the address lies under the configured image
    // host's "/attachment/"; nothing for any other address.
    static std::optional<std::string> libraryPath(const std::string& url);

    static constexpr std::size_t kMaxBytes = 10u << 20;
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

private:
    std::string path_;
};
