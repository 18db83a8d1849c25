/*
 * Makes pictures from pixels or a file and derives others from them, leaving the one at hand
 * unchanged. A new orientation, scale, animation or set of caps goes on a copy() that shares the
 * pixels, before it is handed out as const. Cropping and resizing make new pixels instead. The
 * orientation is only recorded beside the stored pixels, so size() answers for the upright picture
 * while pixelAt() and cropped() take stored coordinates.
 */
#include "graphics/Image.h"

#include "foundation/Files.h"
#include "foundation/Text.h"
#include "graphics/Context.h"

namespace gfx {

Orientation orientationFromExif(int exifValue) {
    // The enum is not in EXIF's order, so the value cannot simply be cast: EXIF 6 is Right, whose
    // own value is 3.
    switch (exifValue) {
        case 2: return Orientation::UpMirrored;
        case 3: return Orientation::Down;
        case 4: return Orientation::DownMirrored;
        case 5: return Orientation::LeftMirrored;
        case 6: return Orientation::Right;
        case 7: return Orientation::RightMirrored;
        case 8: return Orientation::Left;
        default: return Orientation::Up;
    }
}

bool orientationSwapsAxes(Orientation o) {
    return o == Orientation::Left || o == Orientation::Right || o == Orientation::LeftMirrored ||
           o == Orientation::RightMirrored;
}

// The translations bring turned or mirrored coordinates back to zero and up. For Right with w = 4
// and h = 3, the stored corner (0, 0) lands at (3, 0), the top right of a picture 3 wide and 4
// high.
AffineTransform orientationTransform(Orientation o, double w, double h) {
    // Upright X = a·x + c·y + tx, Y = b·x + d·y + ty for a stored pixel (x, y).
    switch (o) {
        case Orientation::Up: return {1, 0, 0, 1, 0, 0};
        case Orientation::Down: return {-1, 0, 0, -1, w, h};
        case Orientation::Left: return {0, -1, 1, 0, 0, w};
        case Orientation::Right: return {0, 1, -1, 0, h, 0};
        case Orientation::UpMirrored: return {-1, 0, 0, 1, w, 0};
        case Orientation::DownMirrored: return {1, 0, 0, -1, 0, h};
        case Orientation::LeftMirrored: return {0, 1, 1, 0, 0, 0};
        case Orientation::RightMirrored: return {0, -1, -1, 0, h, w};
    }
    return {};
}

// A scale of zero or less becomes 1, since size() divides by it.
Image::Image(int width, int height, std::shared_ptr<const std::vector<std::uint32_t>> pixels, double scale,
             Orientation orientation)
    : width_(width), height_(height), pixels_(std::move(pixels)), scale_(scale > 0 ? scale : 1),
      orientation_(orientation) {}

Image::Ptr Image::fromPixels(int width, int height, std::vector<std::uint32_t> pixels, double scale,
                             Orientation orientation) {
    // Both sides are widened before multiplying, so a large picture's pixel count does not
    // overflow int. pixelAt() and cropped() index by these sides and rely on the match.
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height)) return nullptr;
    return std::make_shared<Image>(width, height,
                                   std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels)), scale,
                                   orientation);
}

Image::Ptr Image::blank(int width, int height, double scale) {
    if (width <= 0 || height <= 0) return nullptr;
    return fromPixels(width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0), scale);
}

Image::Ptr Image::fromFile(const std::filesystem::path& path, std::string* error) {
    std::optional<std::string> bytes = ns::readFile(path.string());
    if (!bytes) {
        if (error) *error = "cannot read " + path.string();
        return nullptr;
    }
    // The bytes go in as a shared string so that an animation can keep them without a second copy.
    return decodeToFit(std::make_shared<const std::string>(std::move(*bytes)), {}, error);
}

Image::Ptr Image::animated(const Ptr& firstFrame, std::shared_ptr<const Animation> animation) {
    if (!firstFrame || !animation) return nullptr;
    auto image = firstFrame->copy();
    image->animation_ = std::move(animation);
    return image;
}

// Counted from the sides at 4 bytes a pixel, so a picture still waiting to be decoded counts in
// full without being decoded: 100 × 50 gives 20000.
std::size_t Image::pixelBytes() const {
    return std::size_t(width_) * std::size_t(height_) * 4 + (animation_ ? animation_->keptBytes() : 0);
}

// Shares the pixels, any pending decoding and the animation, and duplicates only the small fields.
// The result is not const, so that callers can set a field before giving it out.
std::shared_ptr<Image> Image::copy() const {
    return std::make_shared<Image>(*this);
}

bool Image::writeFile(const std::filesystem::path& path, std::string* error) const {
    const std::string ext = ns::lowercaseAscii(path.extension().string());
    // Any other extension, or none, gets PNG data. The case of the extension does not matter.
    const std::vector<std::uint8_t> data = ext == ".jpg" || ext == ".jpeg" ? jpegData(0.9) : pngData();
    if (data.empty() || !ns::writeFileAtomically(path.string(), data)) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool Image::fitsBitmap() const { return width_ <= Context::kMaxPixelSide && height_ <= Context::kMaxPixelSide; }

// A stored 400 × 300 at scale 2 is 200 × 150 points, and 150 × 200 when the orientation is Right.
Size Image::size() const {
    const double w = width_ / scale_, h = height_ / scale_;
    return orientationSwapsAxes(orientation_) ? Size{h, w} : Size{w, h};
}

Color Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const std::uint32_t p = pixels()[std::size_t(y) * width_ + x];
    const double a = (p >> 24) / 255.0;
    if (a == 0) return Color::clear();
    // Undoes the premultiplying: a red of 64 under an alpha of 128 gives 0.5. A component larger
    // than its alpha is held to 1, and zero alpha has returned above, before this division.
    auto component = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xff) / 255.0 / a); };
    return Color::rgb(component(16), component(8), component(0), a);
}

Image::Ptr Image::withOrientation(Orientation o) const {
    auto image = copy();
    image->orientation_ = o;
    return image;
}

Image::Ptr Image::withScale(double scale) const {
    auto image = copy();
    image->scale_ = scale > 0 ? scale : 1;
    return image;
}

Image::Ptr Image::resized(Size size, double scale) const {
    if (size.width <= 0 || size.height <= 0) return nullptr;
    Context context(size, scale);
    if (context.pixelWidth() == 0) return nullptr;  // a side longer than a bitmap may have: it has no pixels
    context.drawImage(*this, Rect({0, 0}, size));
    return context.image();
}

Image::Ptr Image::cropped(const Rect& pixelRect) const {
    // Cutting to the picture keeps the row copies below inside the pixels. A rect at (-5, 10) of
    // 20 × 20 on a 12 × 25 picture leaves 12 × 15 from (0, 10).
    const Rect r = pixelRect.integral().intersection(Rect(0, 0, width_, height_));
    if (r.isEmpty()) return nullptr;
    const int x0 = int(r.x()), y0 = int(r.y()), w = int(r.width()), h = int(r.height());
    std::vector<std::uint32_t> out(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = pixels().data() + std::size_t(y0 + y) * width_ + x0;
        std::copy(row, row + w, out.begin() + std::ptrdiff_t(y) * w);
    }
    // Built afresh, so the orientation, caps and animation are not carried over.
    return fromPixels(w, h, std::move(out), scale_);
}

Image::Ptr Image::stretchable(double leftCapWidth, double topCapHeight) const {
    const Size s = size();
    // One point beside each cap stretches; with a zero cap that direction stretches as a whole.
    const double right = leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0;
    // A height of 30 with a top cap of 10 leaves a bottom cap of 19 and one point to stretch. A
    // cap as large as the picture leaves 0, not a negative inset.
    const double bottom = topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0;
    return resizable({std::max(0.0, topCapHeight), std::max(0.0, leftCapWidth), bottom, right});
}

// Replaces any caps set before; the insets are taken as given, without checking them against the
// size.
Image::Ptr Image::resizable(const EdgeInsets& capInsets) const {
    auto image = copy();
    image->capInsets_ = capInsets;
    return image;
}

}  // namespace gfx
