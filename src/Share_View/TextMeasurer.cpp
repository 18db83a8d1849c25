/*
 * Measures text through two memories of earlier results, one for sizes and one for rich text
 * heights, and holds the measurer in use. The memories are function statics, shared by every
 * TextMeasurer. heightOfText goes through the virtual sizeOfText, so a measurer that overrides the
 * size decides the plain heights too.
 */
#include "Share_View/TextMeasurer.h"

#include "Share_View/JSCoreTextView.h"
#include "foundation/TestingReset.h"
#include "graphics/Text.h"

#include <fmt/format.h>

#include <unordered_map>

namespace {

// Made at the first call and never freed, so it stays usable while other statics are destroyed at
// exit.
std::shared_ptr<const TextMeasurer>& inUse() {
    static std::shared_ptr<const TextMeasurer>* const measurer = [] {
        ns::registerTestingReset([] { TextMeasurer::setCurrent(nullptr); });
        return new std::shared_ptr<const TextMeasurer>(std::make_shared<TextMeasurer>());
    }();
    return *measurer;
}

// Measures by what decides them: the text, the font and the box. Main thread only, like the measurer. A testing
// reset forgets them.
template <class Value>
class Remembered {
public:
    Remembered() {
        // The hook keeps `this`, so the object must outlive any reset; both uses below are
        // function statics.
        ns::registerTestingReset([this] { values_.clear(); });
    }

    template <class Measure>
    Value get(std::string key, Measure measure) {
        if (const auto found = values_.find(key); found != values_.end()) return found->second;
        // Forgetting everything at the limit bounds the map without tracking which entries are
        // old.
        if (values_.size() >= TextMeasurer::kRemembered) values_.clear();
        const Value value = measure();
        values_.emplace(std::move(key), value);
        return value;
    }

private:
    std::unordered_map<std::string, Value> values_;
};

std::string keyOf(std::string_view text, std::string_view fontName, double size, bool bold, double width,
                  double height) {
    // The separator keeps width 1, height 12 apart from width 11, height 2. The text comes last,
    // so a separator inside it cannot shift the other fields.
    return fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}", fontName, size, bold, width, height, text);
}

}  // namespace

gfx::Size TextMeasurer::sizeOfText(std::string_view text, const gfx::Font& font, gfx::Size box) const {
    if (text.empty()) return {0, 0};
    static Remembered<gfx::Size> sizes;
    return sizes.get(keyOf(text, font.fontName(), font.pointSize(), font.isBold(), box.width, box.height),
                     [&] { return gfx::measureText(text, font, box, gfx::LineBreakMode::WordWrap); });
}

double TextMeasurer::heightOfText(std::string_view text, const gfx::Font& font, double width) const {
    return sizeOfText(text, font, {width, kUnbounded}).height;
}

double TextMeasurer::richTextHeight(const std::string& text, const std::string& fontName, double fontSize,
                                    double width) const {
    static Remembered<double> heights;
    return heights.get(keyOf(text, fontName, fontSize, false, width, 0), [&] {
        return JSCoreTextView::measureFrameHeightForText_fontName_fontSize_constrainedToWidth_paddingTop_paddingLeft(
            text, fontName, fontSize, width, 0, 0);
    });
}

// The reference is good only until setCurrent, which may destroy the measurer it refers to.
const TextMeasurer& TextMeasurer::current() { return *inUse(); }

void TextMeasurer::setCurrent(std::shared_ptr<const TextMeasurer> measurer) {
    // Never leaves the holder null, which current() relies on.
    inUse() = measurer ? std::move(measurer) : std::make_shared<TextMeasurer>();
}
