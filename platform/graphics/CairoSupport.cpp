#include "graphics/CairoSupport.h"

#include <cstring>

namespace gfx::cairo_support {

namespace {

const cairo_user_data_key_t kImageKey{};

void releaseImage(void* data) {
    delete static_cast<Image::Ptr*>(data);
}

}  // namespace

cairo_surface_t* surfaceFor(const Image& image) {
    // Cairo only reads from a source surface; the pixels stay unchanged.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels().data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.pixelWidth(),
                                                                   image.pixelHeight(), image.pixelWidth() * 4);
    auto* held = new Image::Ptr(image.shared_from_this());
    // A surface in error (a side longer than cairo allows) takes nothing, so nothing would let go of it.
    if (cairo_surface_set_user_data(surface, &kImageKey, held, releaseImage) != CAIRO_STATUS_SUCCESS) delete held;
    return surface;
}

Image::Ptr imageFrom(cairo_surface_t* surface, double scale) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        std::memcpy(&pixels[std::size_t(y) * w], data + std::size_t(y) * stride, std::size_t(w) * 4);
        if (opaque) {
            for (int x = 0; x < w; ++x) pixels[std::size_t(y) * w + x] |= 0xff000000u;
        }
    }
    return Image::fromPixels(w, h, std::move(pixels), scale);
}

void setSource(cairo_t* cr, const Color& color) {
    if (!color.pattern) {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        return;
    }
    Image::Ptr tile = color.pattern;
    if (tile->orientation() != Orientation::Up) tile = tile->resized(tile->size(), tile->scale());
    cairo_surface_t* surface = surfaceFor(*tile);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, tile->scale(), tile->scale());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void transformOnto(cairo_t* cr, const Image& image, const Rect& rect) {
    const double w = image.pixelWidth(), h = image.pixelHeight();
    const bool swap = orientationSwapsAxes(image.orientation());
    const double uw = swap ? h : w, uh = swap ? w : h;
    const AffineTransform t = orientationTransform(image.orientation(), w, h)
                                  .concat(AffineTransform::scale(rect.width() / uw, rect.height() / uh))
                                  .concat(AffineTransform::translation(rect.x(), rect.y()));
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
}

}  // namespace gfx::cairo_support
