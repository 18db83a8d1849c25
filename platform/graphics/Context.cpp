#include "graphics/Context.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include <functional>

#include "graphics/CairoSupport.h"
#include "graphics/ScaledImageCache.h"

namespace gfx {

namespace cs = cairo_support;

namespace {

struct Shadow {
    Size offset;
    double blur = 0;
    Color color;
};

// What save/restore keeps besides cairo's own state (which holds transform, clip and line settings).
struct State {
    Color fill = Color::black();
    Color stroke = Color::black();
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    std::optional<Shadow> shadow;
};

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
        case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
        case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
        case BlendMode::Normal: break;
    }
    return CAIRO_OPERATOR_OVER;
}

// Three box blurs in a row approximate a Gaussian blur of the alpha plane.
void blurAlpha(std::vector<float>& plane, int w, int h, int radius) {
    if (radius <= 0) return;
    std::vector<float> line;
    auto pass = [&](int count, int length, auto at) {
        line.resize(std::size_t(length));
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < length; ++j) line[j] = at(i, j);
            double sum = 0;
            for (int j = -radius; j <= radius; ++j) sum += line[std::clamp(j, 0, length - 1)];
            for (int j = 0; j < length; ++j) {
                at(i, j) = float(sum / (2 * radius + 1));
                sum += line[std::min(j + radius + 1, length - 1)] - line[std::max(j - radius, 0)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(h, w, [&](int y, int x) -> float& { return plane[std::size_t(y) * w + x]; });
        pass(w, h, [&](int x, int y) -> float& { return plane[std::size_t(y) * w + x]; });
    }
}

// The same three box blurs over the four channels of premultiplied 32-bit pixels, in place.
void blurPixels(unsigned char* data, int w, int h, int stride, int radius) {
    if (radius <= 0) return;
    const std::uint32_t window = 2 * std::uint32_t(radius) + 1;
    std::vector<std::uint32_t> line;
    // One pass over `count` lines of `length` pixels, the pixel j of line i at at(i, j).
    auto pass = [&](int count, int length, auto at) {
        line.resize(std::size_t(length));
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < length; ++j) line[j] = *at(i, j);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            auto add = [&](std::uint32_t p) {
                for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xff;
            };
            auto remove = [&](std::uint32_t p) {
                for (int c = 0; c < 4; ++c) sum[c] -= (p >> (8 * c)) & 0xff;
            };
            for (int j = -radius; j <= radius; ++j) add(line[std::clamp(j, 0, length - 1)]);
            for (int j = 0; j < length; ++j) {
                std::uint32_t out = 0;
                for (int c = 0; c < 4; ++c) out |= ((sum[c] + window / 2) / window) << (8 * c);
                *at(i, j) = out;
                add(line[std::min(j + radius + 1, length - 1)]);
                remove(line[std::max(j - radius, 0)]);
            }
        }
    };
    auto pixel = [&](int x, int y) { return reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride) + x; };
    for (int k = 0; k < 3; ++k) {
        pass(h, w, [&](int y, int x) { return pixel(x, y); });
        pass(w, h, [&](int x, int y) { return pixel(x, y); });
    }
}

// Keeps the caller's path across an operation that builds its own (drawing a rectangle or a picture
// leaves the current path as it was).
class PathKeeper {
public:
    explicit PathKeeper(cairo_t* cr) : cr_(cr), path_(cairo_copy_path(cr)) { cairo_new_path(cr); }
    ~PathKeeper() {
        cairo_new_path(cr_);
        cairo_append_path(cr_, path_);
        cairo_path_destroy(path_);
    }
    PathKeeper(const PathKeeper&) = delete;
    PathKeeper& operator=(const PathKeeper&) = delete;

private:
    cairo_t* cr_;
    cairo_path_t* path_;
};

}  // namespace

struct Context::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    Size size;
    double scale = 1;
    State state;
    std::vector<State> saved;

    // Draws with the current alpha, blend mode and shadow. `paint` draws onto the context it is given,
    // which has this context's transform; it may be called twice (shadow, then the drawing itself).
    void render(const std::function<void(cairo_t*)>& paint) {
        // A bitmap too large to be made draws nothing; cairo would make objects for the drawing that nobody frees.
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;
        if (state.shadow && state.blend == BlendMode::Normal) renderShadow(paint);
        cairo_set_operator(cr, cairoOperator(state.blend));
        if (state.alpha < 1 && state.blend == BlendMode::Normal) {
            cairo_push_group(cr);
            paint(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, state.alpha);
        } else {
            paint(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }

    void renderShadow(const std::function<void(cairo_t*)>& paint) {
        const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        cairo_surface_t* shape = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* sc = cairo_create(shape);
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_set_matrix(sc, &m);
        paint(sc);
        cairo_destroy(sc);
        cairo_surface_flush(shape);

        std::vector<float> plane(std::size_t(w) * h);
        const unsigned char* data = cairo_image_surface_get_data(shape);
        const int stride = cairo_image_surface_get_stride(shape);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < w; ++x) plane[std::size_t(y) * w + x] = float(row[x] >> 24);
        }
        cairo_surface_destroy(shape);
        blurAlpha(plane, w, h, int(std::lround(state.shadow->blur * scale / 2)));

        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        unsigned char* mdata = cairo_image_surface_get_data(mask);
        const int mstride = cairo_image_surface_get_stride(mask);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                mdata[std::size_t(y) * mstride + x] = static_cast<unsigned char>(std::lround(plane[std::size_t(y) * w + x]));
        }
        cairo_surface_mark_dirty(mask);

        const Color& c = state.shadow->color;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * state.alpha);
        cairo_mask_surface(cr, mask, state.shadow->offset.width * scale, state.shadow->offset.height * scale);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
    }

    void applyStroke(cairo_t* c) const {
        if (c == cr) return;
        cairo_set_line_width(c, cairo_get_line_width(cr));
        cairo_set_line_cap(c, cairo_get_line_cap(cr));
        cairo_set_line_join(c, cairo_get_line_join(cr));
        cairo_set_miter_limit(c, cairo_get_miter_limit(cr));
        const int n = cairo_get_dash_count(cr);
        std::vector<double> dashes(std::size_t(std::max(n, 0)));
        double offset = 0;
        if (n > 0) cairo_get_dash(cr, dashes.data(), &offset);
        cairo_set_dash(c, dashes.data(), n, offset);
    }

    // Fills or strokes the current path, then clears it.
    void drawPath(bool stroke, FillRule rule) {
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_new_path(cr);
        const Color color = stroke ? state.stroke : state.fill;
        render([&](cairo_t* c) {
            cairo_new_path(c);
            cairo_append_path(c, path);
            cs::setSource(c, color);
            if (stroke) {
                applyStroke(c);
                cairo_stroke(c);
            } else {
                cairo_set_fill_rule(c, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
                cairo_fill(c);
            }
        });
        cairo_path_destroy(path);
    }

    void paintGradient(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops, GradientExtend extend) {
        for (const GradientStop& s : stops)
            cairo_pattern_add_color_stop_rgba(pattern, s.location, s.color.r, s.color.g, s.color.b, s.color.a);
        cairo_pattern_set_extend(pattern, extend == GradientExtend::Both ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        PathKeeper keep(cr);
        render([&](cairo_t* c) {
            cairo_set_source(c, pattern);
            cairo_paint(c);
        });
        cairo_pattern_destroy(pattern);
    }

    // Draws a part of the stored pixels (in pixels) onto `dst` (user space), already upright.
    void drawSlice(cairo_t* c, cairo_surface_t* source, const Rect& src, const Rect& dst) {
        if (src.isEmpty() || dst.isEmpty()) return;
        cairo_save(c);
        cairo_rectangle(c, dst.x(), dst.y(), dst.width(), dst.height());
        cairo_clip(c);
        cairo_translate(c, dst.x(), dst.y());
        cairo_scale(c, dst.width() / src.width(), dst.height() / src.height());
        cairo_translate(c, -src.x(), -src.y());
        cairo_set_source_surface(c, source, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
        cairo_paint(c);
        cairo_restore(c);
    }

    void drawNineSlice(cairo_t* c, const Image& image, const Rect& rect) {
        const EdgeInsets caps = *image.capInsets();
        const Size s = image.size();
        const double px = image.scale();
        // Caps shrink in proportion when the rectangle is smaller than they are.
        const double fx = std::min(1.0, caps.left + caps.right > 0 ? rect.width() / (caps.left + caps.right) : 1);
        const double fy = std::min(1.0, caps.top + caps.bottom > 0 ? rect.height() / (caps.top + caps.bottom) : 1);
        const double srcX[4] = {0, caps.left * px, (s.width - caps.right) * px, s.width * px};
        const double srcY[4] = {0, caps.top * px, (s.height - caps.bottom) * px, s.height * px};
        const double dstX[4] = {rect.x(), rect.x() + caps.left * fx, rect.maxX() - caps.right * fx, rect.maxX()};
        const double dstY[4] = {rect.y(), rect.y() + caps.top * fy, rect.maxY() - caps.bottom * fy, rect.maxY()};
        cairo_surface_t* source = cs::surfaceFor(image);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                drawSlice(c, source, Rect(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]),
                          Rect(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]));
            }
        }
        cairo_surface_destroy(source);
    }
};

Context::Context(Size size, double scale, bool opaque) : impl_(std::make_unique<Impl>()) {
    impl_->size = size;
    impl_->scale = scale > 0 ? scale : 1;
    const int w = std::max(1, int(std::ceil(size.width * impl_->scale - 1e-9)));
    const int h = std::max(1, int(std::ceil(size.height * impl_->scale - 1e-9)));
    impl_->surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    impl_->cr = cairo_create(impl_->surface);
    cairo_scale(impl_->cr, impl_->scale, impl_->scale);
}

Context::~Context() {
    cairo_destroy(impl_->cr);
    cairo_surface_destroy(impl_->surface);
}

Size Context::size() const { return impl_->size; }
double Context::scale() const { return impl_->scale; }
int Context::pixelWidth() const { return cairo_image_surface_get_width(impl_->surface); }
int Context::pixelHeight() const { return cairo_image_surface_get_height(impl_->surface); }
void Context::renderCairo(const std::function<void(_cairo*)>& draw) {
    PathKeeper keep(impl_->cr);
    impl_->render(draw);
}

void Context::blur(double blur) {
    cairo_surface_t* surface = impl_->surface;
    cairo_surface_flush(surface);
    blurPixels(cairo_image_surface_get_data(surface), pixelWidth(), pixelHeight(),
               cairo_image_surface_get_stride(surface), int(std::lround(blur * impl_->scale / 2)));
    cairo_surface_mark_dirty(surface);
}

const unsigned char* Context::pixelData() const {
    cairo_surface_flush(impl_->surface);
    return cairo_image_surface_get_data(impl_->surface);
}

int Context::pixelStride() const { return cairo_image_surface_get_stride(impl_->surface); }

Image::Ptr Context::image() const {
    return cs::imageFrom(impl_->surface, impl_->scale);
}

bool Context::writePng(const std::filesystem::path& path, std::string* error) const {
    return image()->writeFile(path, error);
}

void Context::save() {
    impl_->saved.push_back(impl_->state);
    cairo_save(impl_->cr);
}

void Context::restore() {
    if (impl_->saved.empty()) return;
    impl_->state = impl_->saved.back();
    impl_->saved.pop_back();
    cairo_restore(impl_->cr);
}

void Context::translate(double dx, double dy) { cairo_translate(impl_->cr, dx, dy); }
void Context::scaleBy(double sx, double sy) { cairo_scale(impl_->cr, sx, sy); }
void Context::rotate(double radians) { cairo_rotate(impl_->cr, radians); }

void Context::concat(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(impl_->cr, &m);
}

AffineTransform Context::transform() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    const double s = impl_->scale;
    return {m.xx / s, m.yx / s, m.xy / s, m.yy / s, m.x0 / s, m.y0 / s};
}

void Context::beginPath() { cairo_new_path(impl_->cr); }
void Context::moveTo(Point p) { cairo_move_to(impl_->cr, p.x, p.y); }
void Context::lineTo(Point p) { cairo_line_to(impl_->cr, p.x, p.y); }

void Context::curveTo(Point c1, Point c2, Point end) {
    cairo_curve_to(impl_->cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void Context::quadCurveTo(Point control, Point end) {
    const Point p0 = currentPoint().value_or(control);
    const Point c1{p0.x + 2.0 / 3 * (control.x - p0.x), p0.y + 2.0 / 3 * (control.y - p0.y)};
    const Point c2{end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y)};
    if (!currentPoint()) moveTo(p0);
    curveTo(c1, c2, end);
}

void Context::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    if (clockwise) {
        cairo_arc_negative(impl_->cr, center.x, center.y, radius, startAngle, endAngle);
    } else {
        cairo_arc(impl_->cr, center.x, center.y, radius, startAngle, endAngle);
    }
}

void Context::addArcToPoint(Point corner, Point end, double radius) {
    const auto current = currentPoint();
    if (!current) {
        moveTo(corner);
        return;
    }
    const Point p0 = *current;
    const double v1x = p0.x - corner.x, v1y = p0.y - corner.y, v2x = end.x - corner.x, v2y = end.y - corner.y;
    const double l1 = std::hypot(v1x, v1y), l2 = std::hypot(v2x, v2y);
    const double cross = v1x * v2y - v1y * v2x;
    if (radius <= 0 || l1 == 0 || l2 == 0 || std::abs(cross) < 1e-12 * l1 * l2) {
        lineTo(corner);
        return;
    }
    const double ux = v1x / l1, uy = v1y / l1, wx = v2x / l2, wy = v2y / l2;
    const double angle = std::acos(std::clamp(ux * wx + uy * wy, -1.0, 1.0));
    const double along = radius / std::tan(angle / 2);
    const Point t1{corner.x + ux * along, corner.y + uy * along};
    const Point t2{corner.x + wx * along, corner.y + wy * along};
    const double bx = ux + wx, by = uy + wy, bl = std::hypot(bx, by);
    const double toCenter = radius / std::sin(angle / 2);
    const Point center{corner.x + bx / bl * toCenter, corner.y + by / bl * toCenter};
    const double a1 = std::atan2(t1.y - center.y, t1.x - center.x);
    const double a2 = std::atan2(t2.y - center.y, t2.x - center.x);
    double sweep = a2 - a1;
    while (sweep > M_PI) sweep -= 2 * M_PI;
    while (sweep <= -M_PI) sweep += 2 * M_PI;
    lineTo(t1);
    addArc(center, radius, a1, a1 + sweep, sweep < 0);
}

void Context::addRect(const Rect& r) { cairo_rectangle(impl_->cr, r.x(), r.y(), r.width(), r.height()); }

void Context::addRoundedRect(const Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        addRect(r);
        return;
    }
    cairo_t* cr = impl_->cr;
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Context::addEllipse(const Rect& r) {
    if (r.isEmpty()) return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_translate(cr, r.midX(), r.midY());
    cairo_scale(cr, r.width() / 2, r.height() / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void Context::closePath() { cairo_close_path(impl_->cr); }

bool Context::isPathEmpty() const {
    cairo_path_t* path = cairo_copy_path(impl_->cr);
    const bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

std::optional<Point> Context::currentPoint() const {
    if (!cairo_has_current_point(impl_->cr)) return std::nullopt;
    double x = 0, y = 0;
    cairo_get_current_point(impl_->cr, &x, &y);
    return Point{x, y};
}

void Context::fillPath(FillRule rule) { impl_->drawPath(false, rule); }
void Context::strokePath() { impl_->drawPath(true, FillRule::Winding); }

void Context::clip(FillRule rule) {
    cairo_set_fill_rule(impl_->cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(impl_->cr);
    cairo_set_fill_rule(impl_->cr, CAIRO_FILL_RULE_WINDING);
}

void Context::clipToRect(const Rect& r) {
    PathKeeper keep(impl_->cr);
    addRect(r);
    cairo_clip(impl_->cr);
}

void Context::fillRect(const Rect& r) {
    PathKeeper keep(impl_->cr);
    addRect(r);
    fillPath();
}

void Context::strokeRect(const Rect& r) {
    PathKeeper keep(impl_->cr);
    addRect(r);
    strokePath();
}

void Context::fillEllipse(const Rect& r) {
    PathKeeper keep(impl_->cr);
    addEllipse(r);
    fillPath();
}

void Context::strokeEllipse(const Rect& r) {
    PathKeeper keep(impl_->cr);
    addEllipse(r);
    strokePath();
}

void Context::clearRect(const Rect& r) {
    cairo_t* cr = impl_->cr;
    PathKeeper keep(cr);
    cairo_save(cr);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Context::strokeLineSegments(const std::vector<Point>& points) {
    PathKeeper keep(impl_->cr);
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        moveTo(points[i]);
        lineTo(points[i + 1]);
    }
    strokePath();
}

void Context::setFillColor(const Color& c) { impl_->state.fill = c; }
void Context::setStrokeColor(const Color& c) { impl_->state.stroke = c; }
void Context::setLineWidth(double width) { cairo_set_line_width(impl_->cr, width); }

void Context::setLineCap(LineCap cap) {
    cairo_set_line_cap(impl_->cr, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                  : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
}

void Context::setLineJoin(LineJoin join) {
    cairo_set_line_join(impl_->cr, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                   : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
}

void Context::setMiterLimit(double limit) { cairo_set_miter_limit(impl_->cr, limit); }

void Context::setLineDash(double phase, std::vector<double> lengths) {
    cairo_set_dash(impl_->cr, lengths.data(), int(lengths.size()), phase);
}

void Context::setAlpha(double alpha) { impl_->state.alpha = std::clamp(alpha, 0.0, 1.0); }
void Context::setBlendMode(BlendMode mode) { impl_->state.blend = mode; }

void Context::setShadow(Size offset, double blur, const Color& color) {
    if (color.isClear()) {
        impl_->state.shadow.reset();
    } else {
        impl_->state.shadow = Shadow{offset, std::max(0.0, blur), color};
    }
}

void Context::clearShadow() { impl_->state.shadow.reset(); }

void Context::drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end, GradientExtend extend) {
    impl_->paintGradient(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), stops, extend);
}

void Context::drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius,
                                 Point endCenter, double endRadius, GradientExtend extend) {
    impl_->paintGradient(
        cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius),
        stops, extend);
}

void Context::drawImage(const Image& image, const Rect& rect) {
    // A bitmap too long for cairo to read draws nothing.
    if (rect.isEmpty() || !image.fitsBitmap()) return;
    PathKeeper keep(impl_->cr);
    if (image.capInsets()) {
        // Slices are cut from the upright picture.
        const Image::Ptr upright =
            image.orientation() == Orientation::Up
                ? image.shared_from_this()
                : image.resized(image.size(), image.scale())->resizable(*image.capInsets());
        impl_->render([&](cairo_t* c) { impl_->drawNineSlice(c, *upright, rect); });
        return;
    }
    // A picture drawn smaller than its pixels onto whole device pixels comes from its scaled copy, which then
    // lands pixel for pixel: the result is the same, without filtering every source pixel again.
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    const double left = m.x0 + rect.x() * m.xx, top = m.y0 + rect.y() * m.yy;
    const double width = rect.width() * m.xx, height = rect.height() * m.yy;
    Image::Ptr scaled;
    if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && whole(left) && whole(top) && whole(width) && whole(height))
        scaled = ScaledImageCache::shared().copyOf(image, int(std::lround(width)), int(std::lround(height)));
    const Image& shown = scaled ? *scaled : image;
    cairo_surface_t* source = cs::surfaceFor(shown);
    impl_->render([&](cairo_t* c) {
        cairo_save(c);
        cairo_new_path(c);
        cairo_rectangle(c, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_clip(c);
        cs::transformOnto(c, shown, rect);
        cairo_set_source_surface(c, source, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
        cairo_paint(c);
        cairo_restore(c);
    });
    cairo_surface_destroy(source);
}

void Context::drawTiledImage(const Image& image, const Rect& rect) {
    save();
    setFillColor(Color::patternImage(image.shared_from_this()));
    fillRect(rect);
    restore();
}

}  // namespace gfx
