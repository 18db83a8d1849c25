#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "graphics/Image.h"

struct _cairo;

namespace gfx {

enum class FillRule { Winding, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class BlendMode { Normal, Copy, Clear };
// Whether a gradient goes on in its end colours before its start and after its end.
enum class GradientExtend { None, Both };

struct GradientStop {
    double location = 0;  // 0…1
    Color color;
};

// A bitmap drawing context: a size in points at a scale (pixels per point), origin at the top left,
// y growing downwards. The path is not part of the saved state (as in every 2D drawing API of this kind):
// save/restore keep transform, clip, colours, line settings, alpha, blend mode and shadow.
class Context {
public:
    // A transparent bitmap of size × scale pixels (rounded up); `opaque` gives a bitmap without alpha
    // (32 bits per pixel, the alpha byte unused and read as opaque).
    explicit Context(Size size, double scale = 1, bool opaque = false);
    // The longest side, in pixels, a bitmap may have; a context asked for a longer one has no pixels.
    static constexpr int kMaxPixelSide = 32767;
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Size size() const;
    double scale() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // The drawn pixels in place, for a display to take without a copy: pixelHeight() rows of pixelStride() bytes,
    // each pixel a native-endian 32-bit word of (alpha,) red, green, blue, premultiplied.
    const unsigned char* pixelData() const;
    int pixelStride() const;
    // What has been drawn so far, as a picture at this context's scale.
    Image::Ptr image() const;
    // The picture as a PNG file (written atomically); false with a reason on failure.
    bool writePng(const std::filesystem::path& path, std::string* error = nullptr) const;

    void save();
    void restore();

    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    // The transform from user space to the context's points.
    AffineTransform transform() const;

    // Path. Angles in radians from the x axis towards the y axis.
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void quadCurveTo(Point control, Point end);
    // A circular arc; `clockwise` runs towards decreasing angles (clockwise with y pointing up).
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    // A line from the current point towards `corner`, then an arc of `radius` tangent to the lines
    // current→corner and corner→end.
    void addArcToPoint(Point corner, Point end, double radius);
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addEllipse(const Rect& r);
    void closePath();
    bool isPathEmpty() const;
    std::optional<Point> currentPoint() const;

    void fillPath(FillRule rule = FillRule::Winding);
    void strokePath();
    // Intersects the clip with the path (and consumes the path).
    void clip(FillRule rule = FillRule::Winding);
    void clipToRect(const Rect& r);

    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    // Makes the rectangle transparent (black for an opaque context).
    void clearRect(const Rect& r);
    // Strokes line segments from pairs of points.
    void strokeLineSegments(const std::vector<Point>& points);

    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Dash lengths in user space, starting `phase` into the pattern; an empty list draws solid lines.
    void setLineDash(double phase, std::vector<double> lengths);
    // Multiplies everything drawn from now on.
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    // A shadow under everything drawn from now on; offset in points (not affected by the transform),
    // blur radius in points. A clear colour turns the shadow off.
    void setShadow(Size offset, double blur, const Color& color = Color::black().withAlpha(1.0 / 3));
    void clearShadow();
    // Blurs everything drawn so far as a shadow of `blur` points is blurred.
    void blur(double blur);

    // Paints the clip area with the gradient along start→end.
    void drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end,
                            GradientExtend extend = GradientExtend::None);
    // Paints the clip area with the gradient between two circles.
    void drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius,
                            Point endCenter, double endRadius, GradientExtend extend = GradientExtend::None);

    // Draws the picture upright, stretched into `rect`; a stretchable picture keeps its caps. A picture that does
    // not fit a bitmap draws nothing.
    void drawImage(const Image& image, const Rect& rect);
    // Tiles the picture from the user-space origin over `rect`.
    void drawTiledImage(const Image& image, const Rect& rect);

    // Draws with cairo under the current alpha, blend mode and shadow; for the graphics layer's own
    // drawing (text). `draw` gets a cairo context in this context's user space and may be called twice.
    void renderCairo(const std::function<void(_cairo*)>& draw);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
