/*
 * Measures and draws single-font text by laying it out with pango, then reading the lines' extents
 * or painting them through cairo. The public functions turn empty text away, take the text lock
 * and ask one shared cache for the layout, so measuring a string and then drawing it with the same
 * settings can reuse one layout. The cache hands out references to its own entries, so the lock
 * has to stay held until the caller has finished with the result.
 */
#include "graphics/Text.h"

#include <cmath>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "graphics/CairoSupport.h"
#include "graphics/Context.h"
#include "graphics/PangoSupport.h"

namespace gfx {

namespace ps = pango_support;

namespace {

struct Laid {
    ps::LayoutPtr layout;
    int lines = 0;
};

// What a layout depends on. A box of width ≤ 0 and no height is a single line.
struct LayoutKey {
    PangoContext* context;
    std::string text;
    Font font;
    Size box;
    LineBreakMode mode;
    TextAlignment alignment;
    bool oneLine;

    bool operator==(const LayoutKey& o) const {
        return context == o.context && text == o.text && font == o.font && box.width == o.box.width &&
               box.height == o.box.height && mode == o.mode && alignment == o.alignment && oneLine == o.oneLine;
    }
};

// Only the font's name and size are hashed; keys that still collide are told apart by operator==.
struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& k) const {
        std::size_t h = std::hash<std::string>()(k.text);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(std::hash<std::string>()(k.font.fontName()));
        mix(std::hash<double>()(k.font.pointSize()));
        mix(std::hash<double>()(k.box.width));
        mix(std::hash<double>()(k.box.height));
        // Packs the small fields into separate bits: TruncateTail (4), Justified (3) and oneLine
        // false give 1024 + 6 + 0 = 1030.
        mix(std::size_t(k.mode) << 8 | std::size_t(k.alignment) << 1 | std::size_t(k.oneLine));
        mix(std::hash<const void*>()(k.context));
        return h;
    }
};

// Laying text out is most of the cost of a frame of text, and the same strings are drawn frame after frame, so
// the most recently used layouts are kept (keyed by everything they depend on; the layouts keep their context
// alive). Used only while the text lock is held.
class LayoutCache {
public:
    // A hit moves its node to the front, which leaves iterators and references intact. A miss lays
    // the text out and may drop the tail entry. The returned reference holds until later misses
    // push its entry out.
    const Laid& get(const ps::TextLock& lock, LayoutKey key) {
        if (const auto found = index_.find(key); found != index_.end()) {
            entries_.splice(entries_.begin(), entries_, found->second);
            return found->second->second;
        }
        Laid laid = key.oneLine ? layOutOneLine(lock, key.text, key.font)
                                : layOut(lock, key.text, key.font, key.box, key.mode, key.alignment);
        // The list takes a copy of the key and the index then takes the original, so the key must
        // not be moved from before this line.
        entries_.emplace_front(key, std::move(laid));
        index_.emplace(std::move(key), entries_.begin());
        // The 513th entry pushes out the least recently used one. Its key is read from the node,
        // so the index entry goes before the node.
        if (entries_.size() > kCapacity) {
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        return entries_.front().second;
    }

private:
    static constexpr std::size_t kCapacity = 512;

    static Laid layOut(const ps::TextLock& lock, std::string_view text, const Font& font, Size box,
                       LineBreakMode mode, TextAlignment alignment) {
        Laid laid{ps::newLayout(lock, text, font)};
        pango_layout_set_alignment(laid.layout.get(), ps::pangoAlignment(alignment));
        pango_layout_set_justify(laid.layout.get(), alignment == TextAlignment::Justified);
        // This count limits sizeOf and drawLines, which stop after that many lines even if the
        // layout holds more.
        laid.lines = ps::applyBox(laid.layout.get(), box, mode);
        return laid;
    }

    static Laid layOutOneLine(const ps::TextLock& lock, std::string_view text, const Font& font) {
        // The count is fixed at 1: single paragraph mode keeps newlines from starting new lines,
        // and no box is applied.
        Laid laid{ps::newLayout(lock, text, font), 1};
        pango_layout_set_single_paragraph_mode(laid.layout.get(), TRUE);
        return laid;
    }

    using Entry = std::pair<LayoutKey, Laid>;
    std::list<Entry> entries_;
    std::unordered_map<LayoutKey, std::list<Entry>::iterator, LayoutKeyHash> index_;
};

LayoutCache& layouts() {
    // Allocated once and never deleted, so no layout is released during static destruction at
    // exit.
    static LayoutCache* const cache = new LayoutCache;
    return *cache;
}

const Laid& layOut(const ps::TextLock& lock, std::string_view text, const Font& font, Size box, LineBreakMode mode,
                   TextAlignment alignment) {
    return layouts().get(lock, {lock.context(), std::string(text), font, box, mode, alignment, false});
}

const Laid& layOutOneLine(const ps::TextLock& lock, std::string_view text, const Font& font) {
    // Box, mode and alignment are fixed fillers, so a string in one font has one such entry per
    // context; oneLine keeps it apart from a boxed layout with the same values.
    return layouts().get(lock, {lock.context(), std::string(text), font, {}, LineBreakMode::Clip, TextAlignment::Left,
                                true});
}

// The size of the first `lines` lines, rounded up to whole points.
Size sizeOf(const Laid& laid) {
    double width = 0, bottom = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(laid.layout.get());
    for (int i = 0; i < laid.lines; ++i) {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle ink, logical, own;
        pango_layout_iter_get_line_extents(iter, &ink, &logical);
        pango_layout_line_get_extents(line, nullptr, &own);
        width = std::max(width, ps::points(own.width));
        bottom = ps::points(logical.y + logical.height);
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
    // The small allowance keeps rounding noise from adding a point: 40.0000000001 becomes 40,
    // while 40.2 becomes 41.
    return {std::ceil(width - 1e-9), std::ceil(bottom - 1e-9)};
}

void drawLines(Context& context, const Laid& laid, Point origin, const Color& color, const Rect* clip) {
    context.renderCairo([&](cairo_t* cr) {
        cairo_save(cr);
        if (clip) {
            cairo_rectangle(cr, clip->x(), clip->y(), clip->width(), clip->height());
            cairo_clip(cr);
        }
        cairo_support::setSource(cr, color);
        PangoLayoutIter* iter = pango_layout_get_iter(laid.layout.get());
        for (int i = 0; i < laid.lines; ++i) {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical, own;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            pango_layout_line_get_extents(line, nullptr, &own);
            // logical.x is in layout coordinates and own.x is relative to the line itself, so the
            // difference is the alignment offset: a 40 point line centred in 100 starts at 30. The
            // text is placed by its baseline, hence the y.
            cairo_move_to(cr, origin.x + ps::points(logical.x - own.x),
                          origin.y + ps::points(pango_layout_iter_get_baseline(iter)));
            ps::showLine(cr, line);
            if (!pango_layout_iter_next_line(iter)) break;
        }
        pango_layout_iter_free(iter);
        cairo_restore(cr);
    });
}

}  // namespace

Size measureText(std::string_view text, const Font& font) {
    if (text.empty()) return {};
    ps::TextLock lock;
    return sizeOf(layOutOneLine(lock, text, font));
}

Size measureText(std::string_view text, const Font& font, Size constraint, LineBreakMode mode) {
    if (text.empty()) return {};
    ps::TextLock lock;
    return sizeOf(layOut(lock, text, font, constraint, mode, TextAlignment::Left));
}

Size drawText(Context& context, std::string_view text, const Rect& rect, const Font& font, const Color& color,
              LineBreakMode mode, TextAlignment alignment) {
    if (text.empty()) return {};
    ps::TextLock lock;
    const Laid& laid = layOut(lock, text, font, rect.size, mode, alignment);
    // Only Clip mode cuts the drawing at the rectangle's edges; in the other modes ink may
    // overhang them.
    drawLines(context, laid, rect.origin, color, mode == LineBreakMode::Clip ? &rect : nullptr);
    return sizeOf(laid);
}

Size drawText(Context& context, std::string_view text, Point point, const Font& font, const Color& color) {
    if (text.empty()) return {};
    ps::TextLock lock;
    const Laid& laid = layOutOneLine(lock, text, font);
    drawLines(context, laid, point, color, nullptr);
    return sizeOf(laid);
}

std::string charactersWithoutGlyphs(std::string_view text, const Font& font) {
    std::string missing;
    if (text.empty()) return missing;
    ps::TextLock lock;
    const Laid& laid = layOutOneLine(lock, text, font);
    PangoLayoutIter* iter = pango_layout_get_iter(laid.layout.get());
    do {
        const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        // Pango gives a null run at the end of each line. In a do-while, continue still evaluates
        // the condition, so the iterator advances.
        if (!run) continue;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            // A character no face holds gets the unknown glyph, which carries the character itself.
            const PangoGlyph glyph = run->glyphs->glyphs[i].glyph;
            if (!(glyph & PANGO_GLYPH_UNKNOWN_FLAG)) continue;
            char utf8[8] = {};
            // Clearing the flag leaves the code point: 0x1001F600 becomes U+1F600.
            // g_unichar_to_utf8 writes no terminator, so the length it returns bounds the string.
            const std::string character(utf8, std::size_t(g_unichar_to_utf8(gunichar(glyph & ~PANGO_GLYPH_UNKNOWN_FLAG), utf8)));
            if (missing.find(character) == std::string::npos) missing += character;
        }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return missing;
}

}  // namespace gfx
