#pragma once

// The text engine behind fonts, measuring and layout, for the .cpp files of the graphics layer only.
// Every pango call happens while a TextLock is held: one font map and context serve the whole process.

#include <pango/pangocairo.h>

#include <memory>
#include <mutex>

#include "graphics/Font.h"
#include "graphics/Text.h"

namespace gfx::pango_support {

class TextLock {
public:
    TextLock();
    // The shared context: our pinned fonts, no hinting, fractional positions, 1 pango unit = 1/1024 point.
    PangoContext* context() const;

private:
    std::unique_lock<std::recursive_mutex> lock_;
};

struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

FontDescriptionPtr describe(const Font& font);
// A layout of `text` in `font` with nothing else set but each script's language on its runs: attributes added
// later go into its list.
LayoutPtr newLayout(const TextLock& lock, std::string_view text, const Font& font);
// Lays the layout out for a box (no width limit when the width is ≤ 0 or huge) with the line break mode;
// returns how many lines are shown: those that fit in the height, at least one.
int applyBox(PangoLayout* layout, Size box, LineBreakMode mode);
PangoAlignment pangoAlignment(TextAlignment alignment);
// Draws a laid-out line at cairo's current point, counting the boxes it shows (see boxesDrawnOnThisThread).
void showLine(cairo_t* cr, PangoLayoutLine* line);

inline double points(int pangoUnits) { return double(pangoUnits) / PANGO_SCALE; }
inline int pangoUnits(double points) { return int(std::lround(points * PANGO_SCALE)); }

}  // namespace gfx::pango_support
