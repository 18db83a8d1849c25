// Pictures from bytes of any format the codecs read: each format is told by its first bytes and read by its codec.
#include <memory>
#include <mutex>
#include <optional>

#include "foundation/Log.h"
#include "graphics/CodecSupport.h"
#include "graphics/GifCodec.h"
#include "graphics/Image.h"
#include "graphics/JpegCodec.h"
#include "graphics/PngCodec.h"

namespace gfx {

namespace {

// Every entry point sorts its bytes with formatOf before a codec touches them. The eager paths all
// meet in decodedToFit, while readHeader stops at the size and the cost of decoding.
// decodeWhenNeeded checks a JPEG or PNG header at once and leaves the pixels to the first pixels()
// call, whose result is shared through one Deferred. Failures return null or nullopt with a
// reason, except a deferred one, which is logged and shows as transparent pixels.
enum class Format { Jpeg, Png, Gif, Unknown };

Format formatOf(std::string_view bytes) {
    // substr clamps to the length there is, so empty or short input simply compares unequal. The
    // length of a magic is found by its terminating zero, so one containing a zero byte would be
    // cut short.
    auto startsWith = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
    if (startsWith("\xff\xd8\xff")) return Format::Jpeg;
    if (startsWith("\x89PNG\r\n\x1a\n")) return Format::Png;
    if (startsWith("GIF87a") || startsWith("GIF89a")) return Format::Gif;
    return Format::Unknown;
}

std::string notAPicture(std::string_view bytes) {
    return bytes.empty() ? "no picture data" : "not a JPEG, PNG or GIF picture";
}

// `bytes`, held by `shared` where given, which an animation then keeps.
Image::Ptr decodedToFit(std::string_view bytes, std::shared_ptr<const std::string> shared, Size fit,
                        std::string* error, double scale) {
    switch (formatOf(bytes)) {
        case Format::Jpeg: return codec::decodeJpeg(bytes, scale, error, fit);
        case Format::Png: return codec::decodePng(bytes, scale, error, fit);
        case Format::Gif: return codec::decodeGif(bytes, std::move(shared), scale, error, fit);
        case Format::Unknown: break;
    }
    codec::setError(error, notAPicture(bytes));
    return nullptr;
}

}  // namespace

Image::Ptr Image::decode(std::string_view bytes, std::string* error, double scale) {
    return decodeToFit(bytes, {}, error, scale);
}

Image::Ptr Image::decodeToFit(std::string_view bytes, Size fit, std::string* error, double scale) {
    return decodedToFit(bytes, nullptr, fit, error, scale);
}

Image::Ptr Image::decodeToFit(std::shared_ptr<const std::string> bytes, Size fit, std::string* error, double scale) {
    // A null pointer becomes an empty view and is reported as no picture data. The view outlives
    // the move below, which hands on ownership and leaves the string where it is.
    const std::string_view view = bytes ? std::string_view(*bytes) : std::string_view();
    return decodedToFit(view, std::move(bytes), fit, error, scale);
}

std::optional<PictureHeader> Image::readHeader(std::string_view bytes, std::string* error) {
    unsigned width = 0, height = 0;
    std::uint64_t decodeBytes = 0;
    // Held back from `error`, because a failed read may still yield a header when the picture is
    // merely past the pixel limit.
    std::string reason;
    // Their cut data is told apart before the header is read, so a header past the pixel limit is a sound picture's.
    const auto header = [&](bool read) -> std::optional<PictureHeader> {
        if (read) return PictureHeader{{double(width), double(height)}, decodeBytes};
        if (codec::pastPixelLimit(width, height, reason))
            return PictureHeader{{double(width), double(height)}, 0, true};
        codec::setError(error, std::move(reason));
        return std::nullopt;
    };
    switch (formatOf(bytes)) {
        case Format::Jpeg: {
            const bool read = codec::readJpeg(bytes, &width, &height, nullptr, &reason, &decodeBytes);
            // Must run after readJpeg has filled both sides and before header() captures them in
            // its result: 64 × 32 stored with EXIF orientation 6 is reported as 32 × 64.
            if (orientationSwapsAxes(orientationFromExif(codec::exifOrientation(bytes)))) std::swap(width, height);
            return header(read);
        }
        case Format::Png: return header(codec::readPng(bytes, &width, &height, nullptr, &reason, &decodeBytes));
        case Format::Gif: return codec::readGifHeader(bytes, error);
        case Format::Unknown: break;
    }
    codec::setError(error, notAPicture(bytes));
    return std::nullopt;
}

// Written only inside the call_once in pixels() and read-only afterwards. Either `decoded` is set
// or `transparent` is filled, never both.
struct Image::Deferred {
    explicit Deferred(std::string encoded) : bytes(std::move(encoded)) {}
    std::once_flag once;
    std::string bytes;  // let go once decoded
    Ptr decoded;
    std::vector<std::uint32_t> transparent;
};

Image::Ptr Image::decodeWhenNeeded(std::string bytes, std::string* error, double scale) {
    unsigned width = 0, height = 0;
    Orientation orientation = Orientation::Up;
    switch (formatOf(bytes)) {
        case Format::Jpeg:
            if (!codec::readJpeg(bytes, &width, &height, nullptr, error)) return nullptr;
            orientation = orientationFromExif(codec::exifOrientation(bytes));
            break;
        case Format::Png:
            if (!codec::readPng(bytes, &width, &height, nullptr, error)) return nullptr;
            break;
        // Decoded at once; moving the bytes into a shared string lets the animation keep them
        // without a copy.
        case Format::Gif: return decodeToFit(std::make_shared<const std::string>(std::move(bytes)), {}, error, scale);
        // Fails with the usual reason.
        case Format::Unknown: return decode(bytes, error, scale);
    }
    // Width and height stay as stored, unlike in readHeader, since the orientation travels beside
    // them: 24 × 16 with EXIF orientation 6 has a size of 16 × 24 at scale 1.
    auto image = std::make_shared<Image>(int(width), int(height), nullptr, scale, orientation);
    image->deferred_ = std::make_shared<Deferred>(std::move(bytes));
    return image;
}

const std::vector<std::uint32_t>& Image::pixels() const {
    if (!deferred_) return *pixels_;
    Deferred& deferred = *deferred_;
    // Concurrent callers wait here for the first. Should the decoding throw, the flag stays unset
    // and the next call tries again, with the bytes still in place.
    std::call_once(deferred.once, [&] {
        std::string error;
        deferred.decoded = decode(deferred.bytes, &error);
        // Callers index the pixels by this image's own width and height, so a buffer of another
        // size must not get out.
        if (deferred.decoded && (deferred.decoded->width_ != width_ || deferred.decoded->height_ != height_)) {
            error = "the pixels do not match the header's size";
            deferred.decoded = nullptr;
        }
        if (!deferred.decoded) {
            ns::log::warn("picture left transparent: {}", error);
            // Widened before multiplying, so a large picture does not overflow int; a failed 24 ×
            // 16 picture gets 384 zeros.
            deferred.transparent.assign(std::size_t(width_) * height_, 0);
        }
        // Swapping with a temporary releases the memory, which clear() need not do.
        std::string().swap(deferred.bytes);
    });
    return deferred.decoded ? deferred.decoded->pixels() : deferred.transparent;
}

Image::Ptr Image::decode(std::span<const std::uint8_t> bytes, std::string* error, double scale) {
    return decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error, scale);
}

}  // namespace gfx
