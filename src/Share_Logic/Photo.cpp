/*
 * Resizes pictures by drawing them into a bitmap context, and turns pictures into Base64 text and
 * back. Fitting into a bound first works out a size of the same proportions, then hands it to the
 * scale-and-cut step, which draws the whole picture and crops the middle. No state is kept between
 * calls, and a null result means there was nothing to draw.
 */
#include "Share_Logic/Photo.h"

#include "foundation/Crypto.h"
#include "graphics/Context.h"

namespace {

gfx::Image::Ptr draw(const gfx::Image& image, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // An upright picture that already has the size is shared, not drawn again.
    if (image.orientation() == gfx::Orientation::Up && image.pixelWidth() == width && image.pixelHeight() == height)
        return image.withScale(1);
    gfx::Context context(gfx::Size{double(width), double(height)}, 1);
    context.drawImage(image, gfx::Rect(0, 0, width, height));
    return context.image();
}

}  // namespace

gfx::Image::Ptr Photo::createRoundedRectImage_size(const gfx::Image& image, gfx::Size size) {
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    if (width <= 0 || height <= 0) return nullptr;
    gfx::Context context(gfx::Size{double(width), double(height)}, 1);
    context.addRoundedRect(gfx::Rect(0, 0, width, height), 10);
    // The clip limits only what is drawn after it, so it has to come between adding the path and
    // drawing the picture.
    context.clip();
    context.drawImage(image, gfx::Rect(0, 0, width, height));
    return context.image();
}

gfx::Image::Ptr Photo::scaleImage_toWidth_toHeight(const gfx::Image& image, int width, int height) {
    const double iw = image.size().width;
    const double ih = image.size().height;
    if (iw <= 0 || ih <= 0) return nullptr;
    int drawnWidth = 0, drawnHeight = 0, x = 0, y = 0;
    const auto fitWidth = [&] {
        drawnWidth = width;
        drawnHeight = static_cast<int>(ih * (width / iw));
        // Half the surplus goes from each end. A drawn side shorter than the target gives a
        // negative offset: 25 rows for 50 give -12.
        y = (drawnHeight - height) / 2;
    };
    const auto fitHeight = [&] {
        drawnHeight = height;
        drawnWidth = static_cast<int>(iw * (height / ih));
        x = (drawnWidth - width) / 2;
    };
    // The first true test decides alone, and the other side follows from the proportions: 200 × 50
    // into 100 × 100 is lower than the target, so it is drawn 400 × 100 and cut from x = 150.
    if (iw < width) {
        fitWidth();
    } else if (ih < height) {
        fitHeight();
    } else if (iw > width) {
        fitWidth();
    } else if (ih > height) {
        fitHeight();
    } else {
        drawnWidth = width;
        drawnHeight = height;
    }
    const auto drawn = draw(image, drawnWidth, drawnHeight);
    return drawn ? drawn->cropped(gfx::Rect(x, y, width, height)) : nullptr;
}

gfx::Image::Ptr Photo::scaleImageFrame_ScaleFrame(const gfx::Image& image, gfx::Size bound) {
    const int iw = static_cast<int>(image.size().width);
    const int ih = static_cast<int>(image.size().height);
    if (iw <= 0 || ih <= 0 || bound.width <= 0 || bound.height <= 0) return nullptr;
    // A picture that fits already is drawn again at its own size, which turns it upright.
    int width = iw, height = ih;
    const bool fits = bound.width >= iw && bound.height >= ih;
    // A bound relatively wider than the picture is limited by its height: 1200 × 1600 in 520 × 688
    // compares 0.756 with 0.75 and becomes 516 × 688.
    if (!fits && bound.width / bound.height > double(iw) / ih) {
        height = static_cast<int>(bound.height);
        width = static_cast<int>(bound.height * iw / ih);
    } else if (!fits) {
        width = static_cast<int>(bound.width);
        height = static_cast<int>(bound.width * ih / iw);
    }
    return scaleImage_toWidth_toHeight(image, width, height);
}

std::string Photo::image2String(const gfx::Image& image) {
    const std::vector<std::uint8_t> jpeg = image.jpegData(0.3);
    // The length goes along explicitly because JPEG bytes can contain NULs.
    return ns::base64Encode(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
}

gfx::Image::Ptr Photo::string2Image(const std::string& text) {
    auto bytes = ns::base64Decode(text);
    return bytes ? gfx::Image::decodeToFit(std::make_shared<const std::string>(std::move(*bytes)), {}) : nullptr;
}
