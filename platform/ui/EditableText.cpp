#include "ui/EditableText.h"

#include <algorithm>

namespace ui {

void EditableText::setText(std::string text) {
    text_ = std::move(text);
    length_ = ns::utf16Length(text_);
    selection_ = {length_, 0};
}

void EditableText::setSelection(ns::TextRange range) {
    range.location = std::min(range.location, length_);
    range.length = std::min(range.length, length_ - range.location);
    selection_ = range;
}

std::optional<ns::TextRange> EditableText::rangeToDeleteBackward() const {
    if (selection_.length > 0) return selection_;
    if (selection_.location == 0) return std::nullopt;
    // The last character before the caret: four UTF-8 bytes are the two units of a surrogate pair.
    const std::string before = ns::utf16Substring(text_, 0, selection_.location);
    std::size_t start = before.size();
    while (start > 0 && (static_cast<unsigned char>(before[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0) --start;
    const std::size_t units = before.size() - start == 4 ? 2 : 1;
    return ns::TextRange{selection_.location - std::min(units, selection_.location), std::min(units, selection_.location)};
}

void EditableText::replace(ns::TextRange range, const std::string& replacement) {
    const std::size_t start = std::min(range.location, length_);
    const std::size_t end = std::min(range.location + range.length, length_);
    text_ = ns::utf16Substring(text_, 0, start) + replacement + ns::utf16Substring(text_, end);
    length_ = ns::utf16Length(text_);
    selection_ = {std::min(start + ns::utf16Length(replacement), length_), 0};
}

}  // namespace ui
