/*
 * Keeps a string, its length in UTF-16 units and a selection in step: edits to the text recount
 * length_, and the other methods clamp positions against it. The selection is a location and a
 * length, with a flag telling which end is the anchor. A composition is held apart, and shown()
 * splices it in.
 */
#include "ui/EditableText.h"

#include <algorithm>

namespace ui {

namespace {
bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

void EditableText::setText(std::string text) {
    text_ = std::move(text);
    length_ = ns::utf16Length(text_);
    selection_ = {length_, 0};
    anchorAtStart_ = true;
    marked_.clear();
}

void EditableText::setSelection(ns::TextRange range) {
    range.location = std::min(range.location, length_);
    // The location is clamped first, so this subtraction can't wrap below zero.
    range.length = std::min(range.length, length_ - range.location);
    selection_ = range;
    anchorAtStart_ = true;
}

std::string EditableText::selectedText() const {
    return ns::utf16Substring(text_, selection_.location, selection_.length);
}

void EditableText::moveTo(std::size_t position, bool extend) {
    position = std::min(position, length_);
    if (!extend) {
        setSelection({position, 0});
        return;
    }
    // The anchor is the end that stays put. With 2 to 5 selected and the anchor at 2, extending to
    // 1 selects 1 to 2 and clears the flag, so the next extension still turns on 2.
    const std::size_t anchor = anchorAtStart_ ? selection_.location : selection_.end();
    selection_ = {std::min(anchor, position), std::max(anchor, position) - std::min(anchor, position)};
    anchorAtStart_ = position >= anchor;
}

std::size_t EditableText::characterBefore(std::size_t position) const {
    position = std::min(position, length_);
    if (position == 0) return 0;
    const std::u16string units = ns::utf16Units(text_);
    // A surrogate pair is stepped over whole: from position 2, behind a single such character, the
    // result is 0 and not 1, which would split it.
    const bool pair = position >= 2 && isLowSurrogate(units[position - 1]) && isHighSurrogate(units[position - 2]);
    return position - (pair ? 2 : 1);
}

std::size_t EditableText::characterAfter(std::size_t position) const {
    if (position >= length_) return length_;
    const std::u16string units = ns::utf16Units(text_);
    const bool pair = position + 1 < length_ && isHighSurrogate(units[position]) && isLowSurrogate(units[position + 1]);
    return position + (pair ? 2 : 1);
}

std::optional<ns::TextRange> EditableText::rangeToDeleteBackward() const {
    if (selection_.length > 0) return selection_;
    if (selection_.location == 0) return std::nullopt;
    const std::size_t start = characterBefore(selection_.location);
    return ns::TextRange{start, selection_.location - start};
}

void EditableText::replace(ns::TextRange range, const std::string& replacement) {
    const std::size_t start = std::min(range.location, length_);
    const std::size_t end = std::min(range.location + range.length, length_);
    text_ = ns::utf16Substring(text_, 0, start) + replacement + ns::utf16Substring(text_, end);
    length_ = ns::utf16Length(text_);
    selection_ = {std::min(start + ns::utf16Length(replacement), length_), 0};
    anchorAtStart_ = true;
    marked_.clear();
}

void EditableText::setMarkedText(std::string marked, std::size_t caret) {
    marked_ = std::move(marked);
    markedCaret_ = std::min(caret, ns::utf16Length(marked_));
}

EditableText::Shown EditableText::shown() const {
    if (marked_.empty()) return {text_, {selection_.location, 0}, selection_};
    const std::size_t markedLength = ns::utf16Length(marked_);
    // With "abcd", 1 to 3 selected and "xy" marked, this shows "axyd"; text_ itself stays as it
    // was.
    return {ns::utf16Substring(text_, 0, selection_.location) + marked_ + ns::utf16Substring(text_, selection_.end()),
            {selection_.location, markedLength},
            {selection_.location + markedCaret_, 0}};
}

}  // namespace ui
