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
    editing_.setText(clearsOnBeginEditing ? std::string() : editing_.text());
    setNeedsDisplay();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    ns::NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, weak_from_this().lock());
}

void TextField::didResignFirstResponder() {
    setNeedsDisplay();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    ns::NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, weak_from_this().lock());
}

void TextField::replace(ns::TextRange range, const std::string& replacement) {
    if (auto d = delegate(); d && !d->textField_shouldChangeCharactersInRange_replacementString(*this, range, replacement))
        return;
    editing_.replace(range, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    ns::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, weak_from_this().lock());
}

void TextField::insertText(const std::string& text) {
    if (text == "\n") {
        auto keep = weak_from_this().lock();
        if (auto d = delegate()) d->textFieldShouldReturn(*this);
        sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        return;
    }
    replace(editing_.selection(), text);
}

void TextField::deleteBackward() {
    if (auto range = editing_.rangeToDeleteBackward()) replace(*range, "");
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    const bool inside = !touches.empty() && bounds().contains(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    if (inside && isEnabled()) becomeFirstResponder();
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
    const gfx::Rect inner = b.insetBy(borderStyle_ == TextBorderStyle::None ? 0 : 7, 0);
    std::string shown = editing_.text();
    if (secure_) {
        shown.clear();
        for (std::size_t i = 0; i < editing_.length(); ++i) shown += "●";
    }
    const bool placeholderShown = shown.empty();
    const std::string& drawn = placeholderShown ? placeholder_ : shown;
    const double lineH = font_.lineHeight();
    const gfx::Rect line(inner.x(), inner.midY() - lineH / 2, inner.width(), lineH);
    gfx::drawText(context, drawn, line, font_, placeholderShown ? gfx::Color::white(0.7) : textColor,
                  gfx::LineBreakMode::TruncateTail, textAlignment);
    if (isEditing()) {
        const double x = line.x() + std::min(inner.width(), placeholderShown ? 0 : gfx::measureText(shown, font_).width);
        context.setFillColor(gfx::Color::rgb255(66, 107, 242));
        context.fillRect(gfx::Rect(x, line.y(), 2, lineH));
    }
}

}  // namespace ui
