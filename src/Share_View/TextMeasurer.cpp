#include "Share_View/TextMeasurer.h"

#include "graphics/Text.h"

namespace {

std::shared_ptr<const TextMeasurer>& inUse() {
    static std::shared_ptr<const TextMeasurer> measurer = std::make_shared<TextMeasurer>();
    return measurer;
}

}  // namespace

gfx::Size TextMeasurer::sizeOfText(std::string_view text, const gfx::Font& font, gfx::Size box) const {
    if (text.empty()) return {0, 0};
    return gfx::measureText(text, font, box, gfx::LineBreakMode::WordWrap);
}

double TextMeasurer::heightOfText(std::string_view text, const gfx::Font& font, double width) const {
    return sizeOfText(text, font, {width, kUnbounded}).height;
}

const TextMeasurer& TextMeasurer::current() { return *inUse(); }

void TextMeasurer::setCurrent(std::shared_ptr<const TextMeasurer> measurer) {
    inUse() = measurer ? std::move(measurer) : std::make_shared<TextMeasurer>();
}
