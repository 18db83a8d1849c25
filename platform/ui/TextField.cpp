#include "ui/TextField.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "graphics/Context.h"
#include "ui/Touch.h"

namespace ui {

std::string replaceUtf16Range(const std::string& text, ns::TextRange range, const std::string& replacement) {
    const std::size_t length = ns::utf16Length(text);
    const std::size_t start = std::min(range.location, length);
    const std::size_t end = std::min(range.location + range.length, length);
    return ns::utf16Substring(text, 0, start) + replacement + ns::utf16Substring(text, end);
}

TextField::TextField() = default;

TextField::TextField(const gfx::Rect& frame) : Control(frame) {}

void TextField::setText(const std::string& text) {
    text_ = text;
    selection_ = {ns::utf16Length(text_), 0};
    setNeedsDisplay();
}

void TextField::setSelectedRange(ns::TextRange range) {
    const std::size_t length = ns::utf16Length(text_);
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    selection_ = range;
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
    if (clearsOnBeginEditing) text_.clear();
    selection_ = {ns::utf16Length(text_), 0};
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
    text_ = replaceUtf16Range(text_, range, replacement);
    selection_ = {std::min(range.location, ns::utf16Length(text_)) + ns::utf16Length(replacement), 0};
    selection_.location = std::min(selection_.location, ns::utf16Length(text_));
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
    replace(selection_, text);
}

void TextField::deleteBackward() {
    ns::TextRange range = selection_;
    if (range.length == 0) {
        if (range.location == 0) return;
        // A character outside the basic plane is two units and goes as one.
        const std::string last = ns::utf16Substring(text_, range.location - 1, 1);
        const bool lowSurrogate = last == "\xEF\xBF\xBD" && range.location >= 2;
        range = lowSurrogate ? ns::TextRange{range.location - 2, 2} : ns::TextRange{range.location - 1, 1};
    }
    replace(range, "");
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
    std::string shown = text_;
    if (secure_) {
        shown.clear();
        for (std::size_t i = 0; i < ns::utf16Length(text_); ++i) shown += "●";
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
