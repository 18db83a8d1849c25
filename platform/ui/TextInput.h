#pragma once

#include <cstddef>
#include <string>

#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "ui/EditableText.h"

namespace ui {

// Where an arrow key moves the caret: a character back or forward, a line up or down.
enum class CaretMove { Back, Forward, LineUp, LineDown };

// Something that takes typed text: the text field, the text view and the search bar's field. Besides typing it
// takes an input method's composition and the desktop's editing keys, which work on its EditableText.
class TextInput {
public:
    virtual ~TextInput() = default;
    // Text typed (or committed by an input method) in place of the composition and the selection, once the
    // delegate agrees; a composition ends either way. "\n" is the return key.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual bool hasText() const = 0;
    // Whether an input method may compose in it: a secure field never shows what is typed in the clear.
    virtual bool takesInputMethod() const { return true; }
    // Where the caret stands, in window coordinates.
    virtual gfx::Rect caretRectInWindow() const = 0;

    // An input method's composition and its caret (UTF-16 units from its start): shown in place of the
    // selection, asked of no delegate and in no text until committed by insertText. Empty cancels it.
    void setMarkedText(const std::string& marked, std::size_t caret);

    // The desktop's editing keys. Copying and cutting need a selection that may be copied; pasting replaces the
    // selection with the general pasteboard's text as typing does, or does nothing when the delegate refuses it.
    void selectAll();
    bool copy();
    bool cut();
    bool paste();
    // Extending keeps the selection's anchor and moves its other end.
    void moveCaret(CaretMove move, bool extend);

    // How a text input draws its caret and the selection behind the text.
    static gfx::Color caretColor();
    static gfx::Color selectionColor();

protected:
    virtual EditableText& editableText() = 0;
    // Replaces the range once the delegate agrees, as typing does.
    virtual void replaceText(ns::TextRange range, const std::string& replacement) = 0;
    // Show the moved selection, or the changed composition.
    virtual void selectionDidChange() = 0;
    virtual void markedTextDidChange() = 0;
    // Where a caret at `position` goes a line up or down.
    virtual std::size_t positionOnNextLine(std::size_t position, bool down) const = 0;
    virtual bool allowsCopying() const { return true; }
};

}  // namespace ui
