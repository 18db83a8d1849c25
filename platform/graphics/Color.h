#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace gfx {

class Image;

// A colour in device RGB with straight (not premultiplied) alpha, components 0…1.
// A pattern colour tiles an image instead; its components are unused.
struct Color {
    double r = 0, g = 0, b = 0, a = 0;
    std::shared_ptr<const Image> pattern;

    static Color rgb(double r, double g, double b, double a = 1) { return Color{r, g, b, a, nullptr}; }
    static Color white(double w, double a = 1) { return Color{w, w, w, a, nullptr}; }
    // Components 0…255.
    static Color rgb255(double r, double g, double b, double a = 1) { return rgb(r / 255, g / 255, b / 255, a); }
    // "#RRGGBB", "#RRGGBBAA", "RRGGBB" or "0xRRGGBB"; nothing for anything else.
    static std::optional<Color> fromHex(std::string_view hex);
    static Color patternImage(std::shared_ptr<const Image> image);

    static Color clear() { return rgb(0, 0, 0, 0); }
    static Color black() { return white(0); }
    static Color white() { return white(1); }
    static Color darkGray() { return white(1.0 / 3); }
    static Color gray() { return white(0.5); }
    static Color lightGray() { return white(2.0 / 3); }
    static Color red() { return rgb(1, 0, 0); }
    static Color green() { return rgb(0, 1, 0); }
    static Color blue() { return rgb(0, 0, 1); }
    static Color cyan() { return rgb(0, 1, 1); }
    static Color yellow() { return rgb(1, 1, 0); }
    static Color magenta() { return rgb(1, 0, 1); }
    static Color orange() { return rgb(1, 0.5, 0); }
    static Color purple() { return rgb(0.5, 0, 0.5); }
    static Color brown() { return rgb(0.6, 0.4, 0.2); }

    Color withAlpha(double alpha) const {
        Color c = *this;
        c.a = alpha;
        return c;
    }
    bool isPattern() const { return pattern != nullptr; }
    bool isClear() const { return !pattern && a <= 0; }

    friend bool operator==(const Color&, const Color&) = default;
};

// Legibility of one colour on another, as the web's accessibility guidelines measure it: the relative luminance
// of an opaque sRGB colour (0 black … 1 white), and the contrast ratio of two (1 … 21; 4.5 is enough for text).
double relativeLuminance(const Color& c);
double contrastRatio(const Color& a, const Color& b);

}  // namespace gfx
