#include "graphics/Color.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace gfx {

std::optional<Color> Color::fromHex(std::string_view hex) {
    if (hex.starts_with('#')) {
        hex.remove_prefix(1);
    } else if (hex.starts_with("0x") || hex.starts_with("0X")) {
        hex.remove_prefix(2);
    }
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    unsigned long value = 0;
    for (char ch : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : std::tolower(ch) - 'a' + 10;
        value = value * 16 + digit;
    }
    if (hex.size() == 6) value = value << 8 | 0xff;
    return rgb255((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff, (value & 0xff) / 255.0);
}

Color Color::patternImage(std::shared_ptr<const Image> image) {
    Color c = white(1);
    c.pattern = std::move(image);
    return c;
}

double relativeLuminance(const Color& c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(const Color& a, const Color& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace gfx
