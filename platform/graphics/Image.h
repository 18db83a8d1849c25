#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Geometry.h"

namespace gfx {

// How the stored pixels must be turned to show the picture upright (the 8 EXIF orientations).
enum class Orientation {
    Up,             // EXIF 1
    Down,           // EXIF 3: turned 180°
    Left,           // EXIF 8: turned 90° anticlockwise to show
    Right,          // EXIF 6: turned 90° clockwise to show
    UpMirrored,     // EXIF 2
    DownMirrored,   // EXIF 4
    LeftMirrored,   // EXIF 5
    RightMirrored,  // EXIF 7
};

// Orientation for an EXIF orientation value (1…8); Up for anything else.
Orientation orientationFromExif(int exifValue);
// Whether the orientation swaps width and height when shown.
bool orientationSwapsAxes(Orientation o);
// Maps stored pixel coordinates (w × h pixels) to upright coordinates.
AffineTransform orientationTransform(Orientation o, double w, double h);

// What a picture's header tells without decoding its pixels.
struct PictureHeader {
    Size size;  // upright, in pixels
    // The most memory decoding it holds at once, to whatever size, beyond the pixels of the picture (or an
    // animation's first frame) it gives: an animation's canvas and the frame made while another shows count in it.
    std::uint64_t decodeBytes = 0;
    // A sound picture with more pixels than any picture is decoded to: it is never shown, and `decodeBytes` is not
    // counted.
    bool pastPixelLimit = false;
};

class Animation;

// An immutable picture: pixels in cairo's ARGB32 layout (native-endian 32-bit words, premultiplied alpha),
// a scale (pixels per point), an orientation and optional stretch caps. An animated picture (GIF) is its first
// frame and carries what plays the others (see Animation).
class Image : public std::enable_shared_from_this<Image> {
public:
    using Ptr = std::shared_ptr<const Image>;

    // `pixels` holds width × height premultiplied ARGB32 words, row by row.
    static Ptr fromPixels(int width, int height, std::vector<std::uint32_t> pixels, double scale = 1,
                          Orientation orientation = Orientation::Up);
    // A fully transparent picture of the given pixel size.
    static Ptr blank(int width, int height, double scale = 1);

    // JPEG (with its EXIF orientation), PNG or GIF (its first frame, and an animation's bytes) from bytes or a file. Nothing, with a reason
    // in `error`, for anything else.
    static Ptr decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr, double scale = 1);
    static Ptr decode(std::string_view bytes, std::string* error = nullptr, double scale = 1);
    static Ptr fromFile(const std::filesystem::path& path, std::string* error = nullptr);
    // Decoded to show within `fit` (upright pixels) with its proportions, never larger than it is: a JPEG scaled
    // down in eighths while it is decoded, and a JPEG or PNG shrunk the rest of the way a row at a time as its rows
    // come, so that only what it gives and a row are held (an interlaced PNG, whose rows come whole only in its
    // last pass, is held whole; so is a GIF's canvas). An animation's later frames are made at the same size as
    // they come to be shown. A zero `fit` decodes it whole.
    static Ptr decodeToFit(std::string_view bytes, Size fit, std::string* error = nullptr, double scale = 1);
    // The same from bytes others hold too: an animation keeps these very bytes, where from a view it keeps a copy.
    static Ptr decodeToFit(std::shared_ptr<const std::string> bytes, Size fit, std::string* error = nullptr,
                           double scale = 1);
    // The size and decoding cost of a JPEG, PNG or GIF from its header alone (a GIF's frames are walked when its
    // screen is past the pixel limit, to tell a sound one); nothing, with a reason in `error`, for anything else or
    // a size out of range that is not such a picture's.
    static std::optional<PictureHeader> readHeader(std::string_view bytes, std::string* error = nullptr);
    // A JPEG or PNG picture whose pixels are decoded only when first needed (drawn, read, cut or encoded): its
    // size and orientation come from the file's header at once. For the program's own pictures, read in numbers
    // at start and drawn later or never. A GIF is decoded at once. Nothing, with a reason in `error`, when the
    // header is unreadable; data behind a sound header that fails to decode leaves the picture transparent.
    static Ptr decodeWhenNeeded(std::string bytes, std::string* error = nullptr, double scale = 1);
    // An animated picture: its first frame, and what plays the frames after it.
    static Ptr animated(const Ptr& firstFrame, std::shared_ptr<const Animation> animation);

    // Encodings of the upright picture. Quality 0…1. JPEG has no alpha: transparent parts come out black.
    // Empty when the picture cannot be turned upright (a side longer than a bitmap may be).
    std::vector<std::uint8_t> jpegData(double quality) const;
    std::vector<std::uint8_t> pngData() const;
    // Writes PNG, or JPEG at quality 0.9 for ".jpg"/".jpeg", atomically; false with a reason on failure.
    bool writeFile(const std::filesystem::path& path, std::string* error = nullptr) const;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // The memory its decoded pixels take, and an animation's kept bytes.
    std::size_t pixelBytes() const;
    double scale() const { return scale_; }
    // Whether a bitmap can hold its pixels: one with a longer side draws nothing, so no upright or resized copy
    // shows it.
    bool fitsBitmap() const;
    Orientation orientation() const { return orientation_; }
    // Size in points, as shown (width and height swap for the quarter-turn orientations).
    Size size() const;
    const std::vector<std::uint32_t>& pixels() const;
    // The straight-alpha colour of a stored pixel; clear outside the picture.
    Color pixelAt(int x, int y) const;

    // Same pixels, another orientation or scale.
    Ptr withOrientation(Orientation o) const;
    Ptr withScale(double scale) const;
    // The picture drawn upright into a bitmap of `size` points at `scale` (stretched to fill); nothing when a side
    // is longer than a bitmap may have.
    Ptr resized(Size size, double scale = 1) const;
    // The stored pixels inside `pixelRect` (made integral), cut to the picture; nothing when nothing is left.
    // The result is Up, at this picture's scale.
    Ptr cropped(const Rect& pixelRect) const;

    // A stretchable copy: the caps (in points) keep their size, the middle stretches when drawn.
    // With only left and top caps the right and bottom caps are what remains beside one middle point.
    Ptr stretchable(double leftCapWidth, double topCapHeight) const;
    Ptr resizable(const EdgeInsets& capInsets) const;
    const std::optional<EdgeInsets>& capInsets() const { return capInsets_; }

    bool isAnimated() const { return animation_ != nullptr; }
    // What plays an animated picture's frames; nothing for a still one.
    const std::shared_ptr<const Animation>& animation() const { return animation_; }

    Image(int width, int height, std::shared_ptr<const std::vector<std::uint32_t>> pixels, double scale,
          Orientation orientation);

private:
    struct Deferred;

    int width_ = 0, height_ = 0;
    std::shared_ptr<const std::vector<std::uint32_t>> pixels_;
    // Set instead of `pixels_` while a picture waits to be decoded; its copies share it, so it is decoded once.
    std::shared_ptr<Deferred> deferred_;
    double scale_ = 1;
    Orientation orientation_ = Orientation::Up;
    std::optional<EdgeInsets> capInsets_;
    std::shared_ptr<const Animation> animation_;

    std::shared_ptr<Image> copy() const;
};

class AnimationFrames;

// An animated picture's frames after its first, kept as the bytes they are made from: each playing makes them one
// at a time, in order, so that an animation of any length holds its canvas and a frame or two, or, where a pass's
// frames are few and small, keeps them to play again.
class Animation {
public:
    virtual ~Animation() = default;
    // The seconds the first frame shows.
    virtual double firstDuration() const = 0;
    // The size of the bytes kept: where the picture was decoded from shared bytes, those very bytes, which the
    // picture keeps alive whoever else holds them.
    virtual std::size_t keptBytes() const = 0;
    // A new playing, with a canvas of its own.
    virtual std::unique_ptr<AnimationFrames> play() const = 0;
};

// One playing of an animation. Each frame is long work: made on a worker, one call at a time.
class AnimationFrames {
public:
    virtual ~AnimationFrames() = default;
    // The next frame, at the size the first was decoded to: the second first, and after the last (or a frame that
    // cannot be shown) the first again, as many passes as the animation's loop count asks. Nothing, then and ever
    // after, where the frame showing is to stay: the last pass is over, no frame after the first can be made, or the
    // playing was stopped.
    virtual Image::Ptr next() = 0;
    // Of the frame given last, read once next() has returned: its place (the first is 0) and the seconds it shows.
    virtual std::size_t index() const = 0;
    virtual double duration() const = 0;
    // What the playing holds: its canvas, the part of it a frame to be undone covers, the frame it makes and the
    // frames it keeps to give again (not those it gave and let go of). On any thread.
    virtual std::uint64_t bytesHeld() const = 0;
    // The most it may hold from now on, by what its header tells: reserved before it makes anything, so that a
    // playing that could not hold it makes nothing. Nothing once its last pass is over. On any thread.
    virtual std::uint64_t bytesEstimated() const = 0;
    // Whether the frames it gives are among those it keeps, and so counted by bytesHeld(). On any thread.
    virtual bool keepsFramesGiven() const { return false; }
    // From any thread: the next() running now, and every later one, gives up (at its next row) and returns nothing.
    virtual void stop() = 0;
};

}  // namespace gfx
