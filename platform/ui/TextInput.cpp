/*
 * Carries out the editing keys and the input method's composition for text inputs, on the
 * EditableText that editableText returns. Changes of text leave through replaceText, where the
 * subclass can ask its delegate; selection and composition are changed here directly, and a hook
 * then lets the subclass redraw.
 */
#include "ui/TextInput.h"

#include "services/Pasteboard.h"

namespace ui {

gfx::Color TextInput::caretColor() { return gfx::Color::rgb255(66, 107, 242); }

gfx::Color TextInput::selectionColor() { return caretColor().withAlpha(0.25); }

void TextInput::setMarkedText(const std::string& marked, std::size_t caret) {
    if (!takesInputMethod()) return;
    EditableText& editing = editableText();
    // Cancelling when nothing is composed would only cause a needless redraw.
    if (marked.empty() && !editing.hasMarkedText()) return;
    editing.setMarkedText(marked, caret);
    markedTextDidChange();
}

void TextInput::selectAll() {
    EditableText& editing = editableText();
    editing.setSelection({0, editing.length()});
    selectionDidChange();
}

bool TextInput::copy() {
    const EditableText& editing = editableText();
    if (!allowsCopying() || editing.selection().length == 0) return false;
    kit::Pasteboard::general().setString(editing.selectedText());
    return true;
}

bool TextInput::cut() {
    if (!copy()) return false;
    // The text is already on the pasteboard here, so true tells that it was copied, even if the
    // delegate keeps it in place.
    replaceText(editableText().selection(), "");
    return true;
}

bool TextInput::paste() {
    const auto text = kit::Pasteboard::general().string();
    if (!text) return false;
    replaceText(editableText().selection(), *text);
    return true;
}

void TextInput::moveCaret(CaretMove move, bool extend) {
    EditableText& editing = editableText();
    const ns::TextRange selection = editing.selection();
    // Moves start at the selection's moving end. With {2, 3} selected and no Shift, Back goes to 2
    // and Forward to 5, without stepping a character further.
    const std::size_t from = editing.activeEnd();
    std::size_t to = from;
    switch (move) {
        case CaretMove::Back:
            // Without Shift a selection collapses to its start, as on every desktop.
            to = !extend && selection.length > 0 ? selection.location : editing.characterBefore(from);
            break;
        case CaretMove::Forward:
            to = !extend && selection.length > 0 ? selection.end() : editing.characterAfter(from);
            break;
        case CaretMove::LineUp: to = positionOnNextLine(from, false); break;
        case CaretMove::LineDown: to = positionOnNextLine(from, true); break;
    }
    editing.moveTo(to, extend);
    selectionDidChange();
}

}  // namespace ui
