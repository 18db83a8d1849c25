/*
 * Keeps one line of text in an EditableText and draws it with its border, hint, selection,
 * composition and caret. Typing, deleting and the clear button meet in replace, which asks the
 * delegate, edits, and then tells targets and observers. setText and setSelectedRange go straight
 * to the EditableText and tell nobody. Drawing and caret placement work on the copy made by shown,
 * so a secure field is measured in the same dots it paints.
 */
#include "ui/TextField.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "graphics/Context.h"
#include "ui/Touch.h"

namespace ui {

TextField::TextField() = default;

TextField::TextField(const gfx::Rect& frame) : Control(frame) {}

void TextField::setText(const std::string& text) {
    editing_.setText(text);
    setNeedsDisplay();
}

void TextField::setSelectedRange(ns::TextRange range) {
    editing_.setSelection(range);
    setNeedsDisplay();
}

// A disabled field refuses before its delegate is asked, and a field without a delegate agrees.
// The const_cast is needed because the question is const while the delegate takes a mutable field.
bool TextField::canBecomeFirstResponder() const {
    if (!isEnabled()) return false;
    auto d = delegate();
    return !d || d->textFieldShouldBeginEditing(const_cast<TextField&>(*this));
}

bool TextField::canResignFirstResponder() const {
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didBecomeFirstResponder() {
    // Both branches yield a temporary, so setText is not handed a reference to the string it
    // replaces. Clearing here bypasses replace: the delegate is not asked about the change, and
    // already finds the text empty in textFieldDidBeginEditing.
    editing_.setText(clearsOnBeginEditing ? std::string() : editing_.text());
    setNeedsDisplay();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    // weak_from_this().lock() gives a null object for a field that no shared_ptr owns, where
    // shared_from_this would throw.
    ns::NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, weak_from_this().lock());
}

void TextField::didResignFirstResponder() {
    // An unfinished composition is dropped, not committed, and this happens before the delegate
    // and the observers hear that editing ended.
    editing_.setMarkedText("", 0);
    setNeedsDisplay();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    ns::NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, weak_from_this().lock());
}

// The delegate is asked while the text is still the old one, so the range fits what it can read
// from the field. A refusal leaves the text as it was and sends nothing; otherwise event and
// notification follow the edit, so their receivers read the new text.
void TextField::replace(ns::TextRange range, const std::string& replacement) {
    if (auto d = delegate(); d && !d->textField_shouldChangeCharactersInRange_replacementString(*this, range, replacement))
        return;
    editing_.replace(range, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    ns::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, weak_from_this().lock());
}

void TextField::insertText(const std::string& text) {
    // The composition goes first, so it ends even when the delegate then refuses the text.
    editing_.setMarkedText("", 0);
    setNeedsDisplay();
    if (text == "\n") {
        // The delegate may drop the last reference to the field while handling return, for
        // instance by closing its screen; this one keeps it alive for the event below. The event
        // is sent whatever the delegate answers.
        auto keep = weak_from_this().lock();
        if (auto d = delegate()) d->textFieldShouldReturn(*this);
        sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        return;
    }
    replace(editing_.selection(), text);
}

void TextField::deleteBackward() {
    // With nothing to delete there is no range, so the delegate is not asked and no change is
    // announced.
    if (auto range = editing_.rangeToDeleteBackward()) replace(*range, "");
}

bool TextField::isClearButtonShown() const {
    // Empty text hides the button in every mode, Always included.
    if (editing_.text().empty()) return false;
    switch (clearButtonMode) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::WhileEditing: return isEditing();
        case TextFieldViewMode::UnlessEditing: return !isEditing();
        case TextFieldViewMode::Always: return true;
    }
    return false;
}

gfx::Rect TextField::clearButtonRect() const {
    const gfx::Rect b = bounds();
    // In bounds of 300 by 31 at the origin this gives a square of 19 at x 275, y 6. A field lower
    // than 19 shrinks the square to its height.
    const double side = std::min(19.0, b.height());
    return gfx::Rect(b.maxX() - side - 6, b.midY() - side / 2, side, side);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    // The place is judged before Control::touchesEnded runs, since the actions it may send could
    // change the text and with it the button. The point (-1, -1) makes an empty touch set count as
    // outside bounds that start at the origin.
    const gfx::Point at = touches.empty() ? gfx::Point{-1, -1} : touches.front()->locationInView(this);
    const bool inside = bounds().contains(at);
    // The clear button answers a little outside its circle, as a fingertip is wide.
    const bool onClear = isClearButtonShown() && clearButtonRect().insetBy(-6, -6).contains(at);
    Control::touchesEnded(touches, event);
    if (!inside || !isEnabled()) return;
    if (onClear) {
        auto d = delegate();
        if (d && !d->textFieldShouldClear(*this)) return;
        // Clearing passes the delegate twice: textFieldShouldClear first, then the change question
        // in replace. Neither outcome makes the field first responder.
        replace({0, editing_.length()}, "");
        return;
    }
    becomeFirstResponder();
}

void TextField::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    if (background_) {
        context.drawImage(*background_, b);
    } else if (borderStyle_ == TextBorderStyle::RoundedRect) {
        context.setFillColor(gfx::Color::white());
        context.setStrokeColor(gfx::Color::white(0.6));
        context.setLineWidth(1);
        context.beginPath();
        // A line of width 1 is centred on its path, so half a unit of inset keeps the whole stroke
        // within the bounds.
        context.addRoundedRect(b.insetBy(0.5, 0.5), 6);
        context.fillPath();
        context.beginPath();
        context.addRoundedRect(b.insetBy(0.5, 0.5), 6);
        context.strokePath();
    } else if (borderStyle_ != TextBorderStyle::None) {
        context.setStrokeColor(gfx::Color::white(0.3));
        context.setLineWidth(1);
        context.strokeRect(b.insetBy(0.5, 0.5));
    }
    if (isClearButtonShown()) {
        const gfx::Rect clear = clearButtonRect();
        context.setFillColor(gfx::Color::white(0.7));
        context.fillEllipse(clear);
        context.setStrokeColor(gfx::Color::white());
        context.setLineWidth(2);
        const double k = clear.width() * 0.22;
        context.strokeLineSegments({{clear.midX() - k, clear.midY() - k}, {clear.midX() + k, clear.midY() + k},
                                    {clear.midX() + k, clear.midY() - k}, {clear.midX() - k, clear.midY() + k}});
    }
    const EditableText::Shown text = shown();
    // The shown text includes a composition, so the hint disappears as soon as one starts, though
    // text() is still empty.
    const bool placeholderShown = text.text.empty();
    const gfx::Rect line = textLine();
    if (isEditing() && text.selection.length > 0) {
        const double from = caretX(text.text, text.selection.location);
        context.setFillColor(selectionColor());
        context.fillRect(gfx::Rect(from, line.y(), caretX(text.text, text.selection.end()) - from, line.height()));
    }
    gfx::drawText(context, placeholderShown ? placeholder_ : text.text, line, font_,
                  placeholderShown ? placeholderColor : textColor, gfx::LineBreakMode::TruncateTail, textAlignment);
    if (text.marked.length > 0) {
        // The composition is underlined, as every input method's is.
        const double from = caretX(text.text, text.marked.location);
        context.setFillColor(textColor);
        context.fillRect(gfx::Rect(from, line.maxY() - 1, caretX(text.text, text.marked.end()) - from, 1));
    }
    if (isEditing() && text.selection.length == 0) {
        context.setFillColor(caretColor());
        context.fillRect(gfx::Rect(caretX(text.text, text.selection.location), line.y(), 2, line.height()));
    }
}

EditableText::Shown TextField::shown() const {
    EditableText::Shown text = editing_.shown();
    if (secure_) {
        // One dot stands for each UTF-16 unit, and a dot is itself one unit, so the selection and
        // marked ranges stay valid unchanged. "中文😀" becomes four dots.
        const std::size_t units = ns::utf16Length(text.text);
        text.text.clear();
        for (std::size_t i = 0; i < units; ++i) text.text += "●";
    }
    return text;
}

gfx::Rect TextField::textLine() const {
    gfx::Rect inner = bounds().insetBy(borderStyle_ == TextBorderStyle::None ? 0 : 7, 0);
    // The line ends 4 short of the clear button. With a border and bounds 300 wide, that is 275 -
    // 4 - 7 = 264; a very narrow field stops at 0 instead of going negative.
    if (isClearButtonShown()) inner.size.width = std::max(0.0, clearButtonRect().minX() - 4 - inner.x());
    const double lineH = font_.lineHeight();
    return gfx::Rect(inner.x(), inner.midY() - lineH / 2, inner.width(), lineH);
}

double TextField::caretX(const std::string& shownText, std::size_t index) const {
    const gfx::Rect line = textLine();
    if (index == 0) return line.x();
    // Text wider than the line is truncated when drawn, so the caret is held at the line's right
    // end.
    return line.x() + std::min(line.width(), gfx::measureText(ns::utf16Substring(shownText, 0, index), font_).width);
}

gfx::Rect TextField::caretRectInWindow() const {
    const EditableText::Shown text = shown();
    const gfx::Rect line = textLine();
    return convertRect(gfx::Rect(caretX(text.text, text.selection.end()), line.y(), 2, line.height()), nullptr);
}

}  // namespace ui
