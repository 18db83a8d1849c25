/*
 * Lays out text with fonts, colours, underlines and links set on ranges, and answers questions
 * about its geometry: line and run metrics, carets, hit tests and selection rectangles. The string
 * collects settings in the order they are made; a frame turns them into pango attributes once, at
 * construction, and records the lines that fit its rectangle. Callers count in UTF-16 units and
 * pango in bytes, so indices pass through a map built from the text. Line origins are measured up
 * from the rectangle's bottom, while points and rectangles exchanged with callers run down from
 * its top.
 */
#include "graphics/TextLayout.h"

#include <cmath>

#include "graphics/Context.h"
#include "graphics/PangoSupport.h"

namespace gfx {

namespace ps = pango_support;

namespace {

// Byte offsets (what pango counts) against UTF-16 units (what ranges count) for one valid UTF-8 text.
class Utf16Map {
public:
    // Every byte of a character maps to its first unit, and both units of a surrogate pair map to
    // its first byte. For a two-byte character followed by a four-byte one, bytes 0–1 give unit 0,
    // bytes 2–5 give 1 and the end, 6, gives 3; units 0 to 3 give bytes 0, 2, 2 and 6.
    explicit Utf16Map(std::string_view text) : unitsAtByte_(text.size() + 1) {
        std::size_t units = 0;
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
            const std::size_t width = bytes == 4 ? 2 : 1;
            for (std::size_t k = 0; k < bytes && i + k < text.size(); ++k) unitsAtByte_[i + k] = units;
            for (std::size_t k = 0; k < width; ++k) byteAtUnit_.push_back(int(i));
            units += width;
            i += bytes;
        }
        unitsAtByte_[text.size()] = units;
        byteAtUnit_.push_back(int(text.size()));
    }
    std::size_t units(int byte) const {
        return unitsAtByte_[std::size_t(std::clamp(byte, 0, int(unitsAtByte_.size()) - 1))];
    }
    // A unit past the end gives the text's byte length.
    int byte(std::size_t unit) const { return byteAtUnit_[std::min(unit, byteAtUnit_.size() - 1)]; }
    std::size_t length() const { return unitsAtByte_.back(); }

private:
    std::vector<std::size_t> unitsAtByte_;
    std::vector<int> byteAtUnit_;
};

// Maps 0–1 to pango's 16-bit channels, so 0.5 gives 32768. Values outside are held to the limits,
// so the cast cannot wrap.
guint16 channel(double v) {
    return guint16(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}

void addAttribute(PangoAttrList* list, PangoAttribute* attribute, int start, int end) {
    attribute->start_index = guint(start);
    attribute->end_index = guint(end);
    // The list takes ownership of the attribute and replaces what it held of the same type on that
    // span, so later settings win.
    pango_attr_list_change(list, attribute);
}

void addAttributes(PangoAttrList* list, const AttributedString& string, const Utf16Map& map) {
    for (const AttributedString::Setting& s : string.settings()) {
        const int start = map.byte(s.range.location), end = map.byte(s.range.end());
        // Also drops a range covering only the first half of a surrogate pair, as both its ends
        // map to the same byte.
        if (start >= end) continue;
        // Links match no branch here: they do not affect the layout and are read through linkAt.
        if (const auto* font = std::get_if<Font>(&s.value)) {
            addAttribute(list, pango_attr_font_desc_new(ps::describe(*font).get()), start, end);
        } else if (const auto* color = std::get_if<Color>(&s.value)) {
            addAttribute(list, pango_attr_foreground_new(channel(color->r), channel(color->g), channel(color->b)), start, end);
            // Pango's renderer takes an alpha of 0 as not set, so a fully transparent colour is
            // held at 1 of 65535.
            addAttribute(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(color->a))), start, end);
        } else if (const auto* underline = std::get_if<AttributedString::Underline>(&s.value)) {
            const bool single = underline->style == UnderlineStyle::Single;
            addAttribute(list, pango_attr_underline_new(single ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE), start, end);
            if (const auto& c = underline->color) {
                addAttribute(list, pango_attr_underline_color_new(channel(c->r), channel(c->g), channel(c->b)), start, end);
            }
        }
    }
}

}  // namespace

// ---- AttributedString ----

AttributedString::AttributedString(std::string text, const Font& font, const Color& color)
    : text_(ns::isValidUtf8(text) ? std::move(text) : std::string()), length_(ns::utf16Length(text_)) {
    // The font goes first: layOut reads the front setting as the base font, and std::get throws on
    // any other kind. Text that is not valid UTF-8 has become empty by now but still gets both
    // settings.
    setFont({0, length_}, font);
    setForegroundColor({0, length_}, color);
}

// Limiting the length by what is left avoids adding location and length, which could overflow.
// With 5 units of text, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
ns::TextRange AttributedString::clamp(ns::TextRange range) const {
    const std::size_t start = std::min(range.location, length_);
    return {start, std::min(range.length, length_ - start)};
}

void AttributedString::setFont(ns::TextRange range, const Font& font) {
    settings_.push_back({clamp(range), font});
}

void AttributedString::setForegroundColor(ns::TextRange range, const Color& color) {
    settings_.push_back({clamp(range), color});
}

void AttributedString::setUnderline(ns::TextRange range, UnderlineStyle style, std::optional<Color> color) {
    settings_.push_back({clamp(range), Underline{style, std::move(color)}});
}

void AttributedString::setLink(ns::TextRange range, std::string link) {
    settings_.push_back({clamp(range), Link{std::move(link)}});
}

std::optional<std::string> AttributedString::linkAt(std::size_t index) const {
    // Searches from the newest setting, so where links overlap the one set last wins, as
    // attributes do in the layout.
    for (auto it = settings_.rbegin(); it != settings_.rend(); ++it) {
        const auto* link = std::get_if<Link>(&it->value);
        if (link && index >= it->range.location && index < it->range.end()) return link->value;
    }
    return std::nullopt;
}

// ---- TextFrame ----

struct TextFrame::Layout {
    ps::LayoutPtr layout;
    Utf16Map map;
    // Filled in step with lines_. An index into either is also pango's line number, since only
    // trailing lines are left out.
    std::vector<std::pair<double, double>> lineSpans;  // top and bottom of each line from the rectangle's top
};

namespace {

ps::LayoutPtr layOut(const ps::TextLock& lock, const AttributedString& string, const Utf16Map& map, double width) {
    ps::LayoutPtr layout = ps::newLayout(lock, string.text(), std::get<Font>(string.settings().front().value));
    // A width of -1 turns wrapping off, for zero, negative, infinite or huge widths. Pango counts
    // 1024 units to the point in an int, so the 1e6 limit, about 1.02e9 units, still fits.
    pango_layout_set_width(layout.get(), width > 0 && std::isfinite(width) && width < 1e6 ? ps::pangoUnits(width) : -1);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout.get(), ps::pangoAlignment(string.alignment()));
    pango_layout_set_justify(layout.get(), string.alignment() == TextAlignment::Justified);
    // Adding to a copy keeps the attributes the layout already carries. The layout takes its own
    // reference to the list, hence the unref below.
    PangoAttrList* attributes = pango_attr_list_copy(pango_layout_get_attributes(layout.get()));
    addAttributes(attributes, string, map);
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    return layout;
}

}  // namespace

TextFrame::TextFrame(const AttributedString& string, const Rect& rect)
    : layout_(std::make_unique<Layout>(Layout{nullptr, Utf16Map(string.text()), {}})), rect_(rect) {
    ps::TextLock lock;
    layout_->layout = layOut(lock, string, layout_->map, rect.width());
    // Pango reports one empty line for empty text; leaving here keeps lines_ empty instead.
    if (string.text().empty()) return;
    const Utf16Map& map = layout_->map;
    PangoLayoutIter* iter = pango_layout_get_iter(layout_->layout.get());
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical, own;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        pango_layout_line_get_extents(line, nullptr, &own);
        const double top = ps::points(logical.y), bottom = ps::points(logical.y + logical.height);
        // Stops at the first line that does not fit, so a rectangle shorter than its first line
        // gets none. The allowance absorbs rounding when the height equals a line's bottom.
        if (bottom > rect.height() + 1e-6) break;
        const double baseline = ps::points(pango_layout_iter_get_baseline(iter));
        Line out;
        // Pango's baselines run down from the top and are turned round here: in a rectangle 100
        // high, a baseline 12 below the top gets y = 88.
        out.origin = {ps::points(logical.x - own.x), rect.height() - baseline};
        const std::size_t start = map.units(line->start_index);
        out.range = {start, map.units(line->start_index + line->length) - start};
        out.width = ps::points(own.width);
        out.ascent = baseline - top;
        out.descent = bottom - baseline;
        // Pango lists a line's runs from left to right as displayed, so summing widths gives each
        // run's x from the line's start, whatever the order of their text.
        double x = 0;
        for (GSList* r = line->runs; r; r = r->next) {
            const auto* run = static_cast<PangoGlyphItem*>(r->data);
            PangoRectangle extents;
            pango_glyph_string_extents(run->glyphs, run->item->analysis.font, nullptr, &extents);
            Run o;
            const std::size_t runStart = map.units(run->item->offset);
            o.range = {runStart, map.units(run->item->offset + run->item->length) - runStart};
            o.x = x;
            o.width = ps::points(extents.width);
            o.ascent = -ps::points(extents.y);
            o.descent = ps::points(extents.y + extents.height);
            x += o.width;
            out.runs.push_back(o);
        }
        lines_.push_back(std::move(out));
        layout_->lineSpans.emplace_back(top, bottom);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

TextFrame::~TextFrame() {
    // A moved-from frame has no layout left. Otherwise the pango layout is released here, under
    // the lock, rather than by the member's destructor after the lock is gone.
    if (!layout_) return;
    ps::TextLock lock;
    layout_->layout.reset();
}

TextFrame::TextFrame(TextFrame&&) noexcept = default;
TextFrame& TextFrame::operator=(TextFrame&&) noexcept = default;

// Lays the string out afresh and takes lines until one ends below the constraint. The size is not
// rounded up, and is zero if even the first line does not fit.
Size TextFrame::suggestFrameSize(const AttributedString& string, Size constraint) {
    if (string.text().empty()) return {};
    ps::TextLock lock;
    const Utf16Map map(string.text());
    const ps::LayoutPtr layout = layOut(lock, string, map, constraint.width);
    double width = 0, height = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        PangoRectangle logical, own;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        pango_layout_line_get_extents(pango_layout_iter_get_line_readonly(iter), nullptr, &own);
        const double bottom = ps::points(logical.y + logical.height);
        if (bottom > constraint.height + 1e-6) break;
        width = std::max(width, ps::points(own.width));
        height = bottom;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return {width, height};
}

ns::TextRange TextFrame::visibleRange() const {
    if (lines_.empty()) return {};
    return {0, lines_.back().range.end()};
}

// x counts from the line's own left end, not the rectangle's. A line number past the last gives
// the end of the visible text.
std::size_t TextFrame::stringIndexForPosition(std::size_t line, double x) const {
    if (line >= lines_.size()) return visibleRange().end();
    // Past the end is the line's end even where the line wraps (pango keeps such a caret before the last
    // character so that it stays on the line).
    if (x >= lines_[line].width) return lines_[line].range.end();
    ps::TextLock lock;
    PangoLayoutLine* pl = pango_layout_get_line_readonly(layout_->layout.get(), int(line));
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(pl, ps::pangoUnits(x), &index, &trailing);
    const char* text = pango_layout_get_text(layout_->layout.get());
    // index is the first byte of the character hit, and trailing the number of characters to step
    // over to reach the nearer edge: in "ab", index 1 with trailing 1 puts the caret at byte 2.
    const char* caret = g_utf8_offset_to_pointer(text + index, trailing);
    const std::size_t unit = layout_->map.units(int(caret - text));
    return std::clamp(unit, lines_[line].range.location, lines_[line].range.end());
}

std::optional<std::size_t> TextFrame::characterIndexAtPoint(Point p) const {
    const double y = p.y - rect_.y();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Spans are half open: with lines at 0–16 and 16–32, y = 16 belongs to the second.
        if (y < layout_->lineSpans[i].first || y >= layout_->lineSpans[i].second) continue;
        const double x = p.x - rect_.x() - lines_[i].origin.x;
        if (x < 0 || x >= lines_[i].width) return std::nullopt;
        ps::TextLock lock;
        PangoLayoutLine* pl = pango_layout_get_line_readonly(layout_->layout.get(), int(i));
        int index = 0, trailing = 0;
        if (!pango_layout_line_x_to_index(pl, ps::pangoUnits(x), &index, &trailing)) return std::nullopt;
        // trailing is left out, as this wants the character under the point and not the nearest
        // caret.
        return layout_->map.units(index);
    }
    return std::nullopt;
}

Rect TextFrame::caretRectForIndex(std::size_t index) const {
    ps::TextLock lock;
    PangoRectangle strong;
    // The layout still holds the lines that did not fit, so an index among them gives a caret
    // below the visible lines.
    pango_layout_get_cursor_pos(layout_->layout.get(), layout_->map.byte(index), &strong, nullptr);
    return Rect(rect_.x() + ps::points(strong.x), rect_.y() + ps::points(strong.y), 0, ps::points(strong.height));
}

std::size_t TextFrame::caretIndexNearestPoint(Point p) const {
    ps::TextLock lock;
    int index = 0, trailing = 0;
    // The result can be ignored: for a point outside the text pango still sets the closest
    // position.
    pango_layout_xy_to_index(layout_->layout.get(), ps::pangoUnits(p.x - rect_.x()), ps::pangoUnits(p.y - rect_.y()),
                             &index, &trailing);
    const char* text = pango_layout_get_text(layout_->layout.get());
    const char* caret = g_utf8_offset_to_pointer(text + index, trailing);
    return layout_->map.units(int(caret - text));
}

std::vector<Rect> TextFrame::rectsForRange(ns::TextRange range) const {
    std::vector<Rect> rects;
    ps::TextLock lock;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The range is cut to the line because pango stretches one that runs past a line's end to
        // the layout's edge.
        const std::size_t start = std::max(range.location, lines_[i].range.location);
        const std::size_t end = std::min(range.end(), lines_[i].range.end());
        if (start >= end) continue;
        PangoLayoutLine* pl = pango_layout_get_line_readonly(layout_->layout.get(), int(i));
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(pl, layout_->map.byte(start), layout_->map.byte(end), &ranges, &count);
        const auto [top, bottom] = layout_->lineSpans[i];
        // Mixed writing directions can split a range into several pieces, each a pair of x
        // positions. These are already relative to the layout, so the line's origin is not added.
        for (int k = 0; k < count; ++k) {
            const double x0 = ps::points(ranges[2 * k]), x1 = ps::points(ranges[2 * k + 1]);
            rects.emplace_back(rect_.x() + x0, rect_.y() + top, x1 - x0, bottom - top);
        }
        g_free(ranges);
    }
    return rects;
}

void TextFrame::draw(Context& context) const {
    if (lines_.empty()) return;
    context.renderCairo([&](cairo_t* cr) {
        ps::TextLock lock;
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            // Saved and restored for each line so that the translations and flips do not pile up.
            cairo_save(cr);
            cairo_translate(cr, rect_.x() + lines_[i].origin.x, rect_.y() + lines_[i].origin.y);
            // Glyphs are drawn upright in the y-up space.
            cairo_scale(cr, 1, -1);
            cairo_move_to(cr, 0, 0);
            ps::showLine(cr, pango_layout_get_line_readonly(layout_->layout.get(), int(i)));
            cairo_restore(cr);
        }
    });
}

}  // namespace gfx
