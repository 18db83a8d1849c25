#include "graphics/Font.h"

#include <map>
#include <tuple>

#include "foundation/TestingReset.h"
#include "graphics/PangoSupport.h"

namespace gfx {

namespace ps = pango_support;

namespace {

constexpr std::string_view kSystemFamily = "HF System";

struct Metrics {
    double ascent = 0, descent = 0;
};

using MetricsTable = std::map<std::tuple<std::string, double, bool>, Metrics>;

// Guarded by the text lock; never destroyed, as a worker may still draw while the program ends.
MetricsTable& knownMetrics() {
    static MetricsTable* const known = [] {
        auto* made = new MetricsTable;
        // The fonts come from the resources folder, which a test may name anew.
        ns::registerTestingReset([made] {
            ps::TextLock lock;
            made->clear();
        });
        return made;
    }();
    return *known;
}

// Metrics are asked for by every label a frame draws, and loading a face for them costs more than the label's
// text; the fonts are pinned, so a font's metrics never change. A program uses a handful of fonts; the bound keeps
// the table small whatever sizes come.
Metrics metricsOf(const Font& font) {
    constexpr std::size_t kKeptFonts = 256;
    MetricsTable& known = knownMetrics();
    ps::TextLock lock;
    auto key = std::make_tuple(font.familyName(), font.pointSize(), font.isBold());
    if (const auto found = known.find(key); found != known.end()) return found->second;
    PangoFont* face = pango_context_load_font(lock.context(), ps::describe(font).get());
    if (!face) return {font.pointSize() * 0.9, font.pointSize() * 0.2};
    PangoFontMetrics* m = pango_font_get_metrics(face, pango_language_from_string("en"));
    const Metrics result{ps::points(pango_font_metrics_get_ascent(m)), ps::points(pango_font_metrics_get_descent(m))};
    pango_font_metrics_unref(m);
    g_object_unref(face);
    if (known.size() >= kKeptFonts) known.clear();
    known.emplace(std::move(key), result);
    return result;
}

}  // namespace

Font::Font(std::string name, std::string family, double size, bool bold)
    : name_(std::move(name)), family_(std::move(family)), size_(size), bold_(bold) {}

Font Font::systemFontOfSize(double size) {
    return Font(std::string(kSystemFamily), std::string(kSystemFamily), size, false);
}

Font Font::boldSystemFontOfSize(double size) {
    return Font(std::string(kSystemFamily) + "-Bold", std::string(kSystemFamily), size, true);
}

Font Font::fontWithName_size(std::string_view name, double size) {
    constexpr std::string_view kBold = "-Bold";
    const bool bold = name.ends_with(kBold);
    const std::string_view family = bold ? name.substr(0, name.size() - kBold.size()) : name;
    return Font(std::string(name), std::string(family), size, bold);
}

Font Font::fontWithSize(double size) const {
    return Font(name_, family_, size, bold_);
}

double Font::ascender() const { return metricsOf(*this).ascent; }
double Font::descender() const { return -metricsOf(*this).descent; }

double Font::lineHeight() const {
    const Metrics m = metricsOf(*this);
    return m.ascent + m.descent;
}

}  // namespace gfx
