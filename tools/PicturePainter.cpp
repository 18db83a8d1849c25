/*
 * Draws one table entry into a bitmap context and returns the image, or nothing when a fault was
 * found. paintPicture builds a Painter for that one picture, and paint picks the drawing method by
 * the entry's kind. These methods read options through colour, number, text and numbers, then draw
 * through plate, glyph and label. Most faults do not stop the drawing: the first goes into error_,
 * and a non-empty error_ makes paintPicture drop the image. Later steps paint over earlier ones,
 * so the order within a method matters.
 */
#include "PicturePainter.h"

#include "graphics/Context.h"
#include "graphics/Font.h"
#include "graphics/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace pictures {

namespace {

// Text needs 4.5:1 on its background, icons and other marks that carry meaning 3:1.
constexpr double kTextContrast = 4.5;
constexpr double kMarkContrast = 3.0;

// The key is the subject a badge line names and also the palette name of the service's colour;
// with "Ink" added it names the text colour.
struct Service {
    std::string_view key;
    const char* shortName;
};
constexpr Service kServices[] = {{"sina", "新浪"}, {"tencent", "腾讯"}, {"netease", "网易"}, {"sohu", "搜狐"}};

// One picture being drawn: reads the line's options against the palette and keeps the first fault.
class Painter {
public:
    // Spec, palette and context are held by reference and must outlive the painter.
    Painter(const PictureSpec& spec, const Palette& palette, gfx::Context& context)
        : spec_(spec), palette_(palette), ctx_(context), size_(spec.size) {}

    // Looks the kind up in a table of member pointers, so a new kind needs both a method and an
    // entry here. The result covers every fault met on the way, not just an unknown kind.
    bool paint() {
        static const std::map<std::string_view, void (Painter::*)()> kinds{
            {"icon", &Painter::icon},     {"button", &Painter::button}, {"panel", &Painter::panel},
            {"badge", &Painter::badge},   {"avatar", &Painter::avatar}, {"poster", &Painter::poster},
            {"logo", &Painter::logo},     {"emoji", &Painter::emoji},   {"masthead", &Painter::masthead},
            {"tile", &Painter::tile},
        };
        const auto kind = kinds.find(spec_.kind);
        if (kind == kinds.end()) fail("unknown kind " + spec_.kind);
        else (this->*kind->second)();
        return error_.empty();
    }
    const std::string& error() const { return error_; }

private:
    // Keeps the first fault, since later ones may only follow from it. It does not leave the
    // calling method: a caller that cannot go on has to return by itself.
    void fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }

    // The fallback goes through the same lookup as a written option, so a default such as "ink"
    // must be in the palette too, or the picture fails. After a fault the caller gets a clear
    // colour and can carry on drawing.
    gfx::Color colour(std::string_view key, std::string_view fallback) {
        const std::string* value = spec_.option(key);
        const std::string_view name = value ? std::string_view(*value) : fallback;
        if (const auto found = resolveColor(palette_, name)) return *found;
        fail("unknown colour " + std::string(name) + " for " + std::string(key));
        return gfx::Color::clear();
    }
    std::optional<gfx::Color> optionalColour(std::string_view key) {
        if (!spec_.option(key)) return std::nullopt;
        // The option is known to exist here, so the empty fallback is not used.
        return colour(key, "");
    }
    double number(std::string_view key, double fallback) {
        const std::string* value = spec_.option(key);
        if (!value) return fallback;
        double out = 0;
        const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), out);
        // The whole value must be one number of zero or more. For "12px" the parse stops at "p",
        // which records the fault, and the 12 read so far is still returned.
        if (ec != std::errc() || end != value->data() + value->size() || out < 0) fail("not a number: " + *value);
        return out;
    }
    std::string text(std::string_view key, std::string_view fallback) {
        const std::string* value = spec_.option(key);
        return value ? *value : std::string(fallback);
    }

    void requireContrast(const gfx::Color& front, const gfx::Color& back, double minimum, const std::string& what) {
        const double ratio = gfx::contrastRatio(front, back);
        // The small allowance lets a ratio that falls just short of the minimum through rounding
        // pass. The message cuts digits off instead of rounding them: 4.499 shows as 4.49, where
        // 4.50 would seem to meet the limit.
        if (ratio + 1e-9 < minimum)
            fail(what + " has contrast " + std::to_string(ratio).substr(0, 4) + ":1 on its background, needs " +
                 std::to_string(minimum).substr(0, 3) + ":1");
    }

    // The plate's outline as the path: a circle, a rectangle rounded by `radius`, or a tab flush at the left.
    void platePath(const gfx::Rect& r, std::string_view shape, double radius) {
        ctx_.beginPath();
        if (shape == "circle") {
            ctx_.addEllipse(r);
        } else if (shape == "tab") {
            // Runs along the top, around the two right corners and back along the bottom. Closing
            // the path adds the straight left edge, whose corners stay square.
            ctx_.moveTo({r.x(), r.y()});
            ctx_.addArcToPoint({r.maxX(), r.y()}, {r.maxX(), r.maxY()}, radius);
            ctx_.addArcToPoint({r.maxX(), r.maxY()}, {r.x(), r.maxY()}, radius);
            ctx_.lineTo({r.x(), r.maxY()});
            ctx_.closePath();
        } else if (radius > 0) {
            ctx_.addRoundedRect(r, radius);
        } else {
            ctx_.addRect(r);
        }
    }

    // Fills the plate flat or with a gradient from `fill` to `to` (downwards, or diagonally), then its border.
    void plate(const gfx::Rect& r, std::string_view shape, double radius, const gfx::Color& fill,
               const std::optional<gfx::Color>& to, const std::optional<gfx::Color>& border, bool diagonal = false) {
        // The fill covers the whole rectangle and the clip gives it its shape, which serves the
        // flat colour and the gradient alike. The clip has to be undone before the border is
        // stroked, or it would stay in force for all later drawing.
        ctx_.save();
        platePath(r, shape, radius);
        ctx_.clip();
        if (to) {
            const gfx::Point end = diagonal ? gfx::Point{r.maxX(), r.maxY()} : gfx::Point{r.x(), r.maxY()};
            ctx_.drawLinearGradient({{0, fill}, {1, *to}}, {r.x(), r.y()}, end, gfx::GradientExtend::Both);
        } else {
            ctx_.setFillColor(fill);
            ctx_.fillRect(r);
        }
        ctx_.restore();
        if (border) {
            ctx_.setStrokeColor(*border);
            ctx_.setLineWidth(1);
            // A line of width 1 reaches half a unit to each side of its path. Moving the path in
            // by 0.5 puts the outer edge of the line on the edge of the plate, and the radius
            // shrinks with it: 6 becomes 5.5, and 0 stays 0.
            platePath(r.insetBy(0.5, 0.5), shape, std::max(0.0, radius - 0.5));
            ctx_.strokePath();
        }
    }

    // A Material icon by name, centred in the square of `side` around `centre`.
    void glyph(const std::string& name, gfx::Point centre, double side, const gfx::Color& colour) {
        const gfx::Font font = gfx::Font::fontWithName_size("Material Icons", side);
        // The font draws an icon for its name as one glyph one em wide; an unknown name falls apart into letters.
        const gfx::Size measured = gfx::measureText(name, font);
        // A side of 20.16 is compared as 21, so widths from 20 to 22 pass as a single glyph.
        // Returning here keeps the letters of an unknown name from being drawn.
        if (std::abs(measured.width - std::ceil(side)) > 1) {
            fail("no icon \"" + name + "\" in the Material icon font");
            return;
        }
        // Horizontally the em square is centred, vertically the measured line height, as the two
        // can differ.
        gfx::drawText(ctx_, name, gfx::Point{centre.x - side / 2, centre.y - measured.height / 2}, font, colour);
    }

    // A text the pinned fonts cannot draw would show boxes.
    void requireGlyphs(const std::string& words, const gfx::Font& font) {
        if (const std::string missing = gfx::charactersWithoutGlyphs(words, font); !missing.empty())
            fail("no pinned font draws " + missing + " of \"" + words + "\"");
    }

    // A label centred on `centre`; it must fit `maxWidth` and lie inside the part of the picture that is shown.
    gfx::Size label(const std::string& words, gfx::Point centre, const gfx::Font& font, const gfx::Color& colour,
                    double maxWidth) {
        // Three separate checks: the font has the characters, the text fits the width the caller
        // allows, and its box lies in the shown area. None of them stops the drawing, and the
        // measured size is returned so that poster can place its caption below the headline.
        requireGlyphs(words, font);
        const gfx::Size measured = gfx::measureText(words, font);
        if (measured.width > maxWidth) fail("\"" + words + "\" does not fit its picture");
        const gfx::Rect drawn{centre.x - measured.width / 2, centre.y - measured.height / 2, measured.width,
                              measured.height};
        // Halving and adding can push a label that exactly fills the area over its edge by a
        // rounding error.
        constexpr double kSlack = 1e-6;
        // An unreadable "shown" gives no area. Its fault is already recorded by then, so the
        // position check is left out.
        if (const auto area = shownArea();
            area && (drawn.minX() < area->minX() - kSlack || drawn.maxX() > area->maxX() + kSlack ||
                     drawn.minY() < area->minY() - kSlack || drawn.maxY() > area->maxY() + kSlack))
            fail("\"" + words + "\" leaves " + (spec_.option("shown") ? "the shown part of its picture" : "its picture"));
        gfx::drawText(ctx_, words, drawn.origin, font, colour);
        return measured;
    }

    gfx::Rect bounds() const { return {0, 0, size_.width, size_.height}; }
    // Where texts may stand: the part its screen always shows ("shown=X:Y:W:H"), else the whole picture.
    std::optional<gfx::Rect> shownArea() {
        if (!spec_.option("shown")) return bounds();
        const auto at = numbers("shown", 4, "X:Y:W:H");
        if (!at) return std::nullopt;
        // Cut to the picture, so a shown part that reaches past an edge does not let a label do
        // the same.
        return bounds().intersection({(*at)[0], (*at)[1], (*at)[2], (*at)[3]});
    }
    double side() const { return std::min(size_.width, size_.height); }
    gfx::Point middle() const { return {size_.width / 2, size_.height / 2}; }

    // A Material glyph, alone or on a plate (circle by default).
    void icon() {
        const gfx::Color ink = colour("color", "ink");
        const auto plateColour = optionalColour("plate");
        // The inset is taken off each side. With a side of 48, an inset of 4 and a plate, the
        // glyph gets (48 - 8) * 0.6 = 24; with neither inset nor plate it gets 48 * 0.84 = 40.32.
        const double inset = number("inset", 0);
        if (plateColour) {
            const gfx::Rect r = bounds().insetBy(inset, inset);
            plate(r, text("shape", "circle"), number("radius", side() * 0.22), *plateColour, std::nullopt,
                  optionalColour("border"));
            // Contrast is checked only with a plate, because the background of a bare icon is not
            // known here.
            requireContrast(ink, *plateColour, kMarkContrast, "icon " + spec_.subject);
        }
        glyph(spec_.subject, middle(), (side() - 2 * inset) * number("scale", plateColour ? 0.6 : 0.84), ink);
    }

    // A rounded plate with its label drawn in, optionally led by an icon.
    void button() {
        const gfx::Color fill = colour("fill", "accent");
        const auto to = optionalColour("to");
        const gfx::Color ink = colour("color", "onAccent");
        const double inset = number("inset", 0);
        const gfx::Rect r = bounds().insetBy(inset, inset);
        // A pill takes half its height as radius and ignores the radius option. Otherwise the
        // default is 6, or half the height for plates lower than 12.
        const double radius = text("shape", "") == "pill" ? r.height() / 2 : number("radius", std::min(6.0, r.height() / 2));
        plate(r, "rounded", radius, fill, to, optionalColour("border"));
        requireContrast(ink, fill, kTextContrast, "label " + spec_.subject);
        // The label can lie over any part of the gradient, so the ink is checked against both of
        // its end colours.
        if (to) requireContrast(ink, *to, kTextContrast, "label " + spec_.subject);

        const gfx::Font font = gfx::Font::boldSystemFontOfSize(number("font", std::min(17.0, r.height() * 0.44)));
        const gfx::Size words = gfx::measureText(spec_.subject, font);
        const std::string* lead = spec_.option("icon");
        const double leadSide = lead ? font.pointSize() * 1.15 : 0, gap = lead ? 2 : 0;
        // Icon, gap and words are centred as one group. At font size 20 the icon takes 23 and the
        // gap 2, so words 55 wide make a group of 80 that starts 40 left of the middle. Without an
        // icon both extra widths are 0 and the words alone are centred.
        const double left = r.midX() - (leadSide + gap + words.width) / 2;
        if (lead) glyph(*lead, {left + leadSide / 2, r.midY()}, leadSide, ink);
        label(spec_.subject, {left + leadSide + gap + words.width / 2, r.midY()}, font, ink, r.width() - 4);
    }

    // A square face of a grid: icon=GLYPH above SUBJECT, its label, on a rounded plate.
    void tile() {
        const std::string* mark = spec_.option("icon");
        if (!mark) return fail("a tile needs icon=GLYPH");
        const gfx::Color fill = colour("fill", "accent"), ink = colour("color", "onAccent");
        const double inset = number("inset", 0);
        const gfx::Rect r = bounds().insetBy(inset, inset);
        plate(r, "rounded", number("radius", std::round(r.width() * 0.18)), fill, std::nullopt, optionalColour("border"));
        requireContrast(ink, fill, kTextContrast, "label " + spec_.subject);
        const gfx::Font font = gfx::Font::boldSystemFontOfSize(number("font", std::round(r.height() * 0.16)));
        const gfx::Size words = gfx::measureText(spec_.subject, font);
        const double iconSide = r.height() * number("scale", 0.42), gap = r.height() * 0.05;
        // Icon, gap and label are centred as one stack. On a plate 100 high the icon takes 42 and
        // the gap 5; with words 19 high the stack is 66, starts 17 below the plate's top, and the
        // label begins at 64.
        const double top = r.midY() - (iconSide + gap + words.height) / 2;
        glyph(*mark, {r.midX(), top + iconSide / 2}, iconSide, ink);
        label(spec_.subject, {r.midX(), top + iconSide + gap + words.height / 2}, font, ink, r.width() - 8);
    }

    // A background: flat or a quiet gradient, with optional rounding, border, hairlines, a label column at the
    // left ("split=WIDTH:colour"), rows divided by lines and an entry field where the screen puts a clear text
    // view ("field=X:Y:W:H").
    void panel() {
        const double radius = number("radius", 0), inset = number("inset", 0);
        const gfx::Rect r = bounds().insetBy(inset, inset);
        const auto border = optionalColour("border");
        // One clip to the rounded outline covers the fill, the column and all the lines, so none
        // of them shows outside the corners. That is why the inner plate is drawn with radius 0.
        ctx_.save();
        platePath(r, "rounded", radius);
        ctx_.clip();
        plate(r, "rounded", 0, colour("fill", "card"), optionalColour("to"), std::nullopt);
        if (const std::string* split = spec_.option("split")) {
            const std::size_t colon = split->find(':');
            double width = 0;
            // Without a colon the range to parse is empty and the width stays 0. For "80:card" the
            // width is 80 and the colour name is what follows the colon.
            std::from_chars(split->data(), split->data() + (colon == std::string::npos ? 0 : colon), width);
            if (colon == std::string::npos || width <= 0) fail("split is WIDTH:colour, not " + *split);
            else if (const auto column = resolveColor(palette_, split->substr(colon + 1))) {
                ctx_.setFillColor(*column);
                ctx_.fillRect({r.x(), r.y(), width, r.height()});
            } else {
                fail("unknown colour in split=" + *split);
            }
        }
        const int rows = int(number("rows", 1));
        if (rows > 1) {
            // Without their own colour, the dividers take the border's colour if there is one, and
            // "line" from the palette if not.
            ctx_.setFillColor(colour("divider", spec_.option("border") ? *spec_.option("border") : "line"));
            // One line fewer than rows. Each is centred on a rounded boundary: for a height of 100
            // and 3 rows the first boundary is 33, and its line covers 32.5 to 33.5 below the
            // panel's top.
            for (int i = 1; i < rows; ++i)
                ctx_.fillRect({r.x(), r.y() + std::round(r.height() * i / rows) - 0.5, r.width(), 1});
        }
        if (const auto top = optionalColour("top")) {
            ctx_.setFillColor(*top);
            ctx_.fillRect({r.x(), r.y(), r.width(), 1});
        }
        if (const auto bottom = optionalColour("bottom")) {
            ctx_.setFillColor(*bottom);
            ctx_.fillRect({r.x(), r.maxY() - 1, r.width(), 1});
        }
        ctx_.restore();
        // The border comes after the clip is lifted and on top of the column and the lines, which
        // would otherwise cover parts of it. The clear fill leaves the inside as it is.
        if (border) plate(r, "rounded", radius, gfx::Color::clear(), std::nullopt, border);
        if (spec_.option("field")) {
            if (const auto at = numbers("field", 4, "X:Y:W:H"))
                plate({(*at)[0], (*at)[1], (*at)[2], (*at)[3]}, "rounded", 5, colour("fieldfill", "card"), std::nullopt,
                      colour("fieldborder", "line"));
        }
    }

    // A microblog service's mark: its colour and its Chinese short name, with "微博" under it on large marks.
    void badge() {
        const Service* service = nullptr;
        for (const Service& s : kServices)
            if (s.key == spec_.subject) service = &s;
        if (!service) return fail("unknown service " + spec_.subject);
        const std::string key(service->key);
        const gfx::Color fill = colour("fill", key), ink = colour("color", key + "Ink");
        const double inset = number("inset", 0);
        const gfx::Rect r = bounds().insetBy(inset, inset);
        const double s = std::min(r.width(), r.height());
        plate(r, text("shape", "rounded"), number("radius", s * 0.22), fill, std::nullopt, std::nullopt);
        requireContrast(ink, fill, kTextContrast, "service name");
        // From 44 up there is room for a second line, so the name gets a smaller share: at 44 its
        // font is floor(13.2) = 13 and the caption's floor(7.92) = 7. At 40 the name stands alone
        // at floor(14.4) = 14.
        const bool captioned = s >= 44;
        const gfx::Font font = gfx::Font::boldSystemFontOfSize(std::floor(s * (captioned ? 0.3 : 0.36)));
        if (!captioned) {
            label(service->shortName, {r.midX(), r.midY()}, font, ink, r.width());
            return;
        }
        // The name moves up and the caption down from the middle: for s = 50 by 5 and 11.
        label(service->shortName, {r.midX(), r.midY() - s * 0.1}, font, ink, r.width());
        label("微博", {r.midX(), r.midY() + s * 0.22}, gfx::Font::systemFontOfSize(std::floor(s * 0.18)), ink,
              r.width());
    }

    // Somebody without a picture: a person on a soft plate.
    void avatar() {
        const gfx::Color fill = colour("fill", "avatar"), ink = colour("color", "avatarInk");
        plate(bounds(), text("shape", "rounded"), number("radius", side() * 0.15), fill, std::nullopt,
              optionalColour("border"));
        requireContrast(ink, fill, kMarkContrast, "avatar");
        // A subject of "-" stands for the default "person"; other subjects are used as the icon
        // name.
        glyph(spec_.subject == "-" ? "person" : spec_.subject, {middle().x, middle().y + side() * 0.06},
              side() * 0.78, ink);
    }

    // A full picture: a diagonal gradient with soft circles, a large icon and, unless the subject is "-", a
    // headline with an optional caption under it.
    void poster() {
        // Unlike a button, a poster has a default second colour, so it is drawn as a gradient even
        // without "to".
        const gfx::Color fill = colour("fill", "accent"), to = colour("to", "accentDeep");
        const gfx::Color ink = colour("color", "onAccent");
        plate(bounds(), "rect", 0, fill, to, std::nullopt, true);
        constexpr double kHalo = 0.08;
        ctx_.setFillColor(gfx::Color::white(1, kHalo));
        const double w = size_.width, h = size_.height;
        ctx_.fillEllipse({w * 0.55, -h * 0.12, w * 0.7, w * 0.7});
        ctx_.fillEllipse({-w * 0.3, h * 0.62, w * 0.8, w * 0.8});
        const bool headline = spec_.subject != "-";
        // The icon moves up to 0.36 of the height to leave room for a headline, and takes the
        // middle when there is none.
        if (const std::string* mark = spec_.option("icon"))
            glyph(*mark, {w / 2, h * (headline ? 0.36 : 0.5)}, side() * number("scale", 0.36), ink);
        // Caption and action are read below this point, so a poster with the subject "-" ignores
        // both.
        if (!headline) return;
        // The colour that results from white laid over c at the strength of kHalo: a channel of
        // 0.5 becomes 0.5 + 0.5 * 0.08 = 0.54. It must follow the fill of the circles, or the
        // contrast check tests colours that are not in the picture.
        auto haloed = [&](const gfx::Color& c) {
            return gfx::Color::rgb(c.r + (1 - c.r) * kHalo, c.g + (1 - c.g) * kHalo, c.b + (1 - c.b) * kHalo);
        };
        for (const gfx::Color& back : {fill, to, haloed(fill), haloed(to)})
            requireContrast(ink, back, kTextContrast, "headline " + spec_.subject);
        const gfx::Font big = gfx::Font::boldSystemFontOfSize(number("font", std::round(w * 0.085)));
        const gfx::Size top = label(spec_.subject, {w / 2, h * 0.6}, big, ink, w - 16);
        // The caption's centre lies half the headline's height plus 0.9 of its font size below the
        // headline's centre. For a width of 200 the headline's font is 17, the caption's 10, and
        // that second part 15.3.
        if (const std::string* caption = spec_.option("caption"))
            label(*caption, {w / 2, h * 0.6 + top.height * 0.5 + big.pointSize() * 0.9},
                  gfx::Font::systemFontOfSize(std::round(big.pointSize() * 0.58)), ink, w - 16);
        if (const std::string* action = spec_.option("action")) actionButton(*action);
    }

    // The option's `count` numbers written A:B:…; nothing (and a fault) when it has another form.
    std::optional<std::vector<double>> numbers(std::string_view key, int count, const char* form) {
        // A missing option reads as empty text and fails like a malformed one. Callers for which
        // the option may be absent have to test for it first, as shownArea and panel do. Unlike
        // number, this accepts negative values.
        std::vector<double> out(static_cast<std::size_t>(count));
        const std::string where = text(key, "");
        const char* p = where.data();
        const char* end = where.data() + where.size();
        for (int i = 0; i < count; ++i) {
            const auto [next, ec] = std::from_chars(p, end, out[std::size_t(i)]);
            // A colon must follow each number but the last, and the last must end the text, so
            // both too few and too many numbers are refused.
            if (ec != std::errc() || (i < count - 1 && (next == end || *next != ':')) ||
                (i == count - 1 && next != end)) {
                fail(std::string(key) + " is " + form + ", not " + where);
                return std::nullopt;
            }
            p = next + 1;
        }
        return out;
    }

    // A pill with a label where the screen puts its hot area over the picture ("at=X:Y:W:H").
    void actionButton(const std::string& title) {
        // An action makes "at" compulsory: without it the fault is recorded and no button is
        // drawn.
        const auto at = numbers("at", 4, "X:Y:W:H");
        if (!at) return;
        const gfx::Rect r{(*at)[0], (*at)[1], (*at)[2], (*at)[3]};
        const gfx::Color fill = colour("actionfill", "card"), ink = colour("actioncolor", "accentDown");
        requireContrast(ink, fill, kTextContrast, "action " + title);
        plate(r, "rounded", r.height() / 2, fill, std::nullopt, std::nullopt);
        label(title, {r.midX(), r.midY()}, gfx::Font::boldSystemFontOfSize(std::round(r.height() * 0.45)), ink,
              r.width() - 16);
    }

    // The product's name as a wordmark on a plate (a tab at the left edge by default), led by an icon.
    void logo() {
        const gfx::Color fill = colour("fill", "accent"), ink = colour("color", "onAccent");
        // With a radius of half the height, the two right corners of the tab meet in a half
        // circle.
        plate(bounds(), text("shape", "tab"), number("radius", size_.height / 2), fill, std::nullopt,
              std::nullopt);
        requireContrast(ink, fill, kTextContrast, "wordmark " + spec_.subject);
        const gfx::Font font = gfx::Font::boldSystemFontOfSize(number("font", std::round(size_.height * 0.56)));
        const gfx::Size words = gfx::measureText(spec_.subject, font);
        const std::string* lead = spec_.option("icon");
        const double leadSide = lead ? font.pointSize() * 1.25 : 0, gap = lead ? 4 : 0;
        // By default icon, gap and words are centred together. A given "left" moves the group
        // instead, and the label may then use only the width that remains to the right edge.
        const double left = number("left", (size_.width - leadSide - gap - words.width) / 2);
        if (lead) glyph(*lead, {left + leadSide / 2, size_.height / 2}, leadSide, ink);
        label(spec_.subject, {left + leadSide + gap + words.width / 2, size_.height / 2}, font, ink,
              size_.width - left - leadSide - gap);
    }

    // A page with the product's mark at its top: icon=GLYPH on a plate over the name SUBJECT, standing above a
    // caption that ends where the screen puts its own text after it ("captionat=X:Y", the caption's right end
    // and middle).
    void masthead() {
        const gfx::Color fill = colour("fill", "page"), plateFill = colour("plate", "accent");
        const gfx::Color mark = colour("mark", "onAccent"), ink = colour("color", "accentDown");
        const gfx::Color muted = colour("captioncolor", "ink");
        plate(bounds(), "rect", 0, fill, std::nullopt, std::nullopt);
        // The rest of the layout hangs on this point, so without it only the background is drawn
        // and the picture fails.
        const auto at = numbers("captionat", 2, "X:Y");
        if (!at) return;
        const double x = (*at)[0], y = (*at)[1], w = size_.width;
        constexpr double kPlate = 56;
        // The plate runs from y - 100 to y - 44, the name is centred at y - 26 and the caption at
        // y. For y = 150 that is a plate from 50 to 106, the name at 124 and the caption at 150.
        const gfx::Rect square{(w - kPlate) / 2, y - 100, kPlate, kPlate};
        plate(square, "rounded", kPlate * 0.22, plateFill, std::nullopt, std::nullopt);
        requireContrast(mark, plateFill, kMarkContrast, "mark");
        glyph(text("icon", "sailing"), {square.midX(), square.midY()}, kPlate * 0.6, mark);
        requireContrast(ink, fill, kTextContrast, "name " + spec_.subject);
        label(spec_.subject, {w / 2, y - 26}, gfx::Font::boldSystemFontOfSize(20), ink, w - 16);
        if (const std::string* caption = spec_.option("caption")) {
            requireContrast(muted, fill, kTextContrast, "caption " + *caption);
            const gfx::Font font = gfx::Font::systemFontOfSize(11);
            const gfx::Size measured = gfx::measureText(*caption, font);
            // Label centres its text, so half the width is taken off to put the right end at x. A
            // maximum width of x keeps the left end from passing the picture's left edge.
            label(*caption, {x - measured.width / 2, y}, font, muted, x);
        }
    }

    // An emoticon: the colour emoji SUBJECT, centred, as large as `scale` of the picture.
    void emoji() {
        const gfx::Font font = gfx::Font::fontWithName_size("Noto Color Emoji", side() * number("scale", 0.8));
        // The emoji is drawn without label, so the glyph check has to be made here; width and
        // shown area are not checked.
        requireGlyphs(spec_.subject, font);
        const gfx::Size measured = gfx::measureText(spec_.subject, font);
        gfx::drawText(ctx_, spec_.subject, {(size_.width - measured.width) / 2, (size_.height - measured.height) / 2},
                      font, gfx::Color::black());
    }

    const PictureSpec& spec_;
    const Palette& palette_;
    gfx::Context& ctx_;
    gfx::Size size_;
    // Empty as long as nothing has failed; paint takes its result from this.
    std::string error_;
};

}  // namespace

gfx::Image::Ptr paintPicture(const PictureSpec& spec, const Palette& palette, double scale, std::string* error) {
    const bool jpeg = spec.fileName().ends_with(".jpg");
    gfx::Context context(spec.size, scale, jpeg);
    Painter painter(spec, palette, context);
    // The image is asked for only after a faultless run, so a half-right picture is not handed
    // out.
    if (!painter.paint()) {
        if (error) *error = painter.error();
        return nullptr;
    }
    return context.image();
}

}  // namespace pictures
