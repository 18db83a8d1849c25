#pragma once

#include <string>
#include <string_view>

namespace gfx {

// A font: a family name, a size in points and a weight. Every family draws with the same pinned faces
// (resources/fonts/fonts.conf: Liberation Sans, with Noto Sans CJK SC for Chinese and Debian's Noto faces for the
// other scripts), so measurements are the same on every machine; the name is kept as given.
class Font {
public:
    static Font systemFontOfSize(double size);
    static Font boldSystemFontOfSize(double size);
    // A name such as "Helvetica", "Arial" or "Helvetica-Bold" (a "-Bold" suffix asks for the bold weight).
    static Font fontWithName_size(std::string_view name, double size);

    const std::string& fontName() const { return name_; }
    const std::string& familyName() const { return family_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    Font fontWithSize(double size) const;

    // Metrics of the Latin face in points: ascender above the baseline (positive), descender below it
    // (negative), and the distance from one baseline to the next.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(std::string name, std::string family, double size, bool bold);
    std::string name_;
    std::string family_;
    double size_ = 17;
    bool bold_ = false;
};

}  // namespace gfx
