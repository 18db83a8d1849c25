#pragma once

#include <optional>
#include <string>

#include "foundation/Text.h"

namespace ui {

// The text and selection of a text input and what typing does to them; the text field, the text view and the
// search bar share it. Positions and ranges count UTF-16 units.
//
// An input method's composition (the marked text) is kept apart from the text: it stands in place of the
// selection only in what is shown, until it is committed through `replace` or cancelled.
class EditableText {
public:
    const std::string& text() const { return text_; }
    // The caret goes to the end; a composition is dropped.
    void setText(std::string text);
    std::size_t length() const { return length_; }

    ns::TextRange selection() const { return selection_; }
    // Clamped to the text; its start is the anchor that extending keeps.
    void setSelection(ns::TextRange range);
    std::string selectedText() const;
    // Moves the selection's free end to `position` (clamped), keeping the anchor when extending, else to a caret.
    void moveTo(std::size_t position, bool extend);
    // The end of the selection that moves when it is extended.
    std::size_t activeEnd() const { return anchorAtStart_ ? selection_.end() : selection_.location; }
    // Where a caret at `position` goes one character back or forward (a character outside the basic plane as a
    // whole), within the text.
    std::size_t characterBefore(std::size_t position) const;
    std::size_t characterAfter(std::size_t position) const;

    // What deleting backward removes: the selection, else the character before the caret; nothing at the start.
    std::optional<ns::TextRange> rangeToDeleteBackward() const;
    // Replaces the range (clamped) and puts the caret after the replacement; a composition ends.
    void replace(ns::TextRange range, const std::string& replacement);

    const std::string& markedText() const { return marked_; }
    bool hasMarkedText() const { return !marked_.empty(); }
    // The composition and its own caret, counted in UTF-16 units from its start (clamped); empty ends it.
    void setMarkedText(std::string marked, std::size_t caret);

    // The text as it is shown: the composition in place of the selection.
    struct Shown {
        std::string text;
        ns::TextRange marked;    // the composition within `text`; empty when there is none
        ns::TextRange selection; // the selection within `text`: the composition's caret while there is one
    };
    Shown shown() const;

private:
    std::string text_;
    std::size_t length_ = 0;
    ns::TextRange selection_;
    bool anchorAtStart_ = true;
    std::string marked_;
    std::size_t markedCaret_ = 0;
};

}  // namespace ui
