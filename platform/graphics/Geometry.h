/*
 * Plain value types for layout and drawing: points, sizes, insets, rectangles and affine
 * transforms. Operations return new values and leave their operands alone, so calls can be chained
 * in any order. A rectangle may carry a negative width or height; its min and max edges sort that
 * out, and containment, intersection and rounding work from those edges, while the emptiness test
 * reads the stored size. Equality is exact, field by field, with no tolerance for rounding.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace gfx {

// Points, sizes and rectangles in points (floating), with the origin at the top left.
struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // A negative width reaches left from the origin: x 10 with width -4 spans 6 to 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    // A negative size counts as empty even though its edges span an area, so united() ignores such
    // a rectangle.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // The right and bottom edges are excluded, so a point on the border shared by two adjacent
    // rectangles belongs to just one.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& r) const { return !intersection(r).isEmpty(); }
    Rect intersection(const Rect& r) const {
        const double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        const double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        // Rectangles that merely touch share no area and give the zero rectangle at the origin,
        // which intersects() reads as no overlap.
        if (x1 <= x0 || y1 <= y0) return Rect();
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect united(const Rect& r) const {
        if (r.isEmpty()) return *this;
        if (isEmpty()) return r;
        const double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        return Rect(x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0);
    }
    Rect offsetBy(double dx, double dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }
    // Negative amounts grow the rectangle. Nothing is clamped: insetting a width of 10 by 6 leaves
    // -2, which isEmpty() reports.
    Rect insetBy(double dx, double dy) const {
        return Rect(origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy);
    }
    Rect inset(const EdgeInsets& e) const {
        return Rect(origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom);
    }
    // Rounds outwards so the result covers the original: x 0.5 with width 1 becomes x 0 with width
    // 2.
    Rect integral() const {
        const double x0 = std::floor(minX()), y0 = std::floor(minY());
        return Rect(x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0);
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// An affine transform [a b 0; c d 0; tx ty 1], as the drawing and view layers use it.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // With y pointing down, a positive angle turns clockwise on screen.
    static AffineTransform rotation(double radians) {
        const double c = std::cos(radians), s = std::sin(radians);
        return {c, s, -s, c, 0, 0};
    }
    bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform followed by `t`.
    AffineTransform concat(const AffineTransform& t) const {
        // Order matters: scaling by 2 and then moving by 10 takes x = 1 to 12, the reverse to 22.
        return {a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c, c * t.b + d * t.d,
                tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    AffineTransform inverted() const {
        const double det = a * d - b * c;
        // A singular matrix has no inverse and comes back unchanged, so callers that need a real
        // inverse must check the determinant first.
        if (det == 0) return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

// For logs and debugging: "width:%f, height:%f" and "x:%f,y:%f,w:%f,h:%f", six decimals each.
std::string stringFromCGSize(Size size);
std::string stringFromCGRect(const Rect& rect);

}  // namespace gfx
