#pragma once

#include <optional>
#include <string>

#include "foundation/Text.h"

namespace ui {

// The text and selection of a text input and what typing does to them; the text field, the text view and the
// search bar share it. Positions and ranges count UTF-16 units.
class EditableText {
public:
    const std::string& text() const { return text_; }
    // The caret goes to the end.
    void setText(std::string text);
    std::size_t length() const { return length_; }

    ns::TextRange selection() const { return selection_; }
    // Clamped to the text.
    void setSelection(ns::TextRange range);

    // What deleting backward removes: the selection, else the character before the caret (a character outside
    // the basic plane as a whole); nothing at the start.
    std::optional<ns::TextRange> rangeToDeleteBackward() const;
    // Replaces the range (clamped) and puts the caret after the replacement.
    void replace(ns::TextRange range, const std::string& replacement);

private:
    std::string text_;
    std::size_t length_ = 0;
    ns::TextRange selection_;
};

}  // namespace ui
