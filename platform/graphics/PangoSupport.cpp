#include "graphics/PangoSupport.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <unicode/uloc.h>

#include <cmath>
#include <map>
#include <string_view>

#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/TestingReset.h"

namespace gfx::pango_support {

namespace {

// The boxes drawn on each thread, for tests that look for them in what a rendering shows.
thread_local std::size_t boxesDrawn = 0;

std::recursive_mutex& textMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Loads resources/fonts/fonts.conf; without it text still works, with whatever fonts the machine has.
FcConfig* pinnedFontConfig(const std::string& resources) {
    const std::string path = ns::appendPathComponent(resources, "fonts/fonts.conf");
    FcConfig* config = FcConfigCreate();
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
        ns::log::warn("font configuration {} could not be loaded; using the system fonts", path);
        FcConfigDestroy(config);
        return nullptr;
    }
    FcConfigSetCurrent(config);
    return config;
}

PangoContext* makeContext(const std::string& resources) {
    // Our configuration is made current before the font map exists: the font map's first use starts reading the
    // default configuration on a thread of its own, which finds one already there and reads nothing.
    FcConfig* config = pinnedFontConfig(resources);
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (config) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        FcConfigDestroy(config);
    }
    PangoContext* ctx = pango_font_map_create_context(map);
    g_object_unref(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(ctx, 72);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
    return ctx;
}

// The context of the fonts in the resources folder, made at the first use. The folder is the context's only
// input, so a testing reset makes it anew only when the folder is another one.
struct Fonts {
    std::string resources;
    PangoContext* context = nullptr;
};

PangoContext* sharedContext() {
    static Fonts* const fonts = [] {
        auto* made = new Fonts;
        ns::registerTestingReset([made] {
            std::lock_guard lock(textMutex());
            if (made->context && made->resources != ns::resourcesFolder()) {
                g_object_unref(made->context);
                made->context = nullptr;
            }
        });
        return made;
    }();
    if (!fonts->context) {
        fonts->resources = ns::resourcesFolder();
        fonts->context = makeContext(fonts->resources);
    }
    return fonts->context;
}

// The language of a script: the one Unicode's likely subtags give it (Arabic ar, Devanagari hi, Latin en); null
// where they give none. Guarded by the text lock.
PangoLanguage* languageOfScript(PangoScript script) {
    static auto* const known = new std::map<PangoScript, PangoLanguage*>;
    if (const auto found = known->find(script); found != known->end()) return found->second;
    const guint32 tag = g_unicode_script_to_iso15924(GUnicodeScript(script));
    const char code[] = {'u', 'n', 'd', '_', char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    char likely[ULOC_FULLNAME_CAPACITY] = {}, language[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_addLikelySubtags(code, likely, sizeof likely, &status);
    uloc_getLanguage(likely, language, sizeof language, &status);
    PangoLanguage* found = U_SUCCESS(status) && language[0] && std::string_view(language) != "und"
                               ? pango_language_from_string(language)
                               : nullptr;
    known->emplace(script, found);
    return found;
}

// Pango shapes a run of a script its context's language does not write (Chinese here) in a language it takes from
// the environment (PANGO_LANGUAGE, LANGUAGE) when that language writes the script, and fontconfig picks the
// script's face by that language. Each such run is given its script's own language instead, so that text shapes
// and measures alike on every machine.
void setScriptLanguages(PangoLayout* layout) {
    const char* text = pango_layout_get_text(layout);
    PangoLanguage* chinese = pango_context_get_language(pango_layout_get_context(layout));
    PangoAttrList* languages = pango_attr_list_new();
    PangoScriptIter* runs = pango_script_iter_new(text, -1);
    do {
        const char *start = nullptr, *end = nullptr;
        PangoScript script = PANGO_SCRIPT_COMMON;
        pango_script_iter_get_range(runs, &start, &end, &script);
        PangoLanguage* language = pango_language_includes_script(chinese, script) ? nullptr : languageOfScript(script);
        if (!language) continue;
        PangoAttribute* attribute = pango_attr_language_new(language);
        attribute->start_index = guint(start - text);
        attribute->end_index = guint(end - text);
        pango_attr_list_insert(languages, attribute);
    } while (pango_script_iter_next(runs));
    pango_script_iter_free(runs);
    pango_layout_set_attributes(layout, languages);
    pango_attr_list_unref(languages);
}

}  // namespace

TextLock::TextLock() : lock_(textMutex()) {}

PangoContext* TextLock::context() const {
    return sharedContext();
}

FontDescriptionPtr describe(const Font& font) {
    FontDescriptionPtr d(pango_font_description_new());
    pango_font_description_set_family(d.get(), font.familyName().c_str());
    pango_font_description_set_weight(d.get(), font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d.get(), std::max(1.0, font.pointSize()) * PANGO_SCALE);
    return d;
}

LayoutPtr newLayout(const TextLock& lock, std::string_view text, const Font& font) {
    LayoutPtr layout(pango_layout_new(lock.context()));
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    } else {
        // Broken bytes show as replacement characters rather than cutting the text short.
        gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
        pango_layout_set_text(layout.get(), valid, -1);
        g_free(valid);
    }
    pango_layout_set_font_description(layout.get(), describe(font).get());
    setScriptLanguages(layout.get());
    return layout;
}

int applyBox(PangoLayout* layout, Size box, LineBreakMode mode) {
    const bool bounded = box.width > 0 && std::isfinite(box.width) && box.width < 1e6;
    pango_layout_set_width(layout, bounded ? pangoUnits(box.width) : -1);
    pango_layout_set_wrap(layout, mode == LineBreakMode::CharacterWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    // Whole lines that fit in the height; the first line always shows.
    int shown = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (shown > 0 && points(logical.y + logical.height) > box.height + 1e-6) break;
        ++shown;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    const bool cut = shown < pango_layout_get_line_count(layout);
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    if (mode == LineBreakMode::TruncateHead) ellipsize = PANGO_ELLIPSIZE_START;
    if (mode == LineBreakMode::TruncateMiddle) ellipsize = PANGO_ELLIPSIZE_MIDDLE;
    if (mode == LineBreakMode::TruncateTail) ellipsize = PANGO_ELLIPSIZE_END;
    if (bounded && ellipsize != PANGO_ELLIPSIZE_NONE) {
        pango_layout_set_ellipsize(layout, ellipsize);
        // Only the last shown line is truncated; the lines after it are left out.
        pango_layout_set_height(layout, -shown);
        shown = std::min(shown, pango_layout_get_line_count(layout));
    } else if (!cut) {
        shown = pango_layout_get_line_count(layout);
    }
    return shown;
}

void showLine(cairo_t* cr, PangoLayoutLine* line) {
    for (GSList* item = line->runs; item; item = item->next) {
        const PangoGlyphString* glyphs = static_cast<const PangoGlyphItem*>(item->data)->glyphs;
        for (int i = 0; i < glyphs->num_glyphs; ++i)
            boxesDrawn += (glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
    }
    pango_cairo_show_layout_line(cr, line);
}

PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center: return PANGO_ALIGN_CENTER;
        case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

}  // namespace gfx::pango_support

namespace gfx {

std::size_t boxesDrawnOnThisThread() {
    return pango_support::boxesDrawn;
}

}  // namespace gfx
