/*
 * Shows wrapped text in a scroll view, edits it from keyboard and touch input, and marks tappable
 * links while it is read-only. EditableText holds the text, selection and composition; layouts are
 * built from it afresh on demand, so drawing, caret placement and hit testing agree. Typing and
 * deleting go through replace, which asks the delegate, changes the text, measures, scrolls to the
 * caret and then announces the change. Changes that affect wrapping or height must reach
 * textDidChangeLayout, since it sets the content size that scrolling and drawing use; a change of
 * colour needs only a redraw.
 */
#include "ui/TextView.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "graphics/Context.h"
#include "graphics/TextLayout.h"
#include "services/LinkScanner.h"
#include "ui/Application.h"
#include "ui/Touch.h"

namespace ui {

namespace {
const gfx::Color kLinkColor = gfx::Color::rgb255(0, 80, 200);
}  // namespace

TextView::TextView() : TextView(gfx::Rect()) {}

TextView::TextView(const gfx::Rect& frame) : ScrollView(frame) {
    setBackgroundColor(gfx::Color::white());
    alwaysBounceVertical = true;
    textDidChangeLayout();
}

void TextView::setText(const std::string& text) {
    editing_.setText(text);
    textDidChangeLayout();
}

void TextView::setFont(const gfx::Font& font) {
    font_ = font;
    textDidChangeLayout();
}

void TextView::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment) {
    alignment_ = alignment;
    textDidChangeLayout();
}

void TextView::setEditable(bool editable) {
    // Set before resigning, so delegate calls made on the way out already see a read-only view.
    editable_ = editable;
    if (!editable && isFirstResponder()) resignFirstResponder();
    setNeedsDisplay();
}

void TextView::setSelectedRange(ns::TextRange range) {
    editing_.setSelection(range);
    setNeedsDisplay();
    if (auto d = textDelegate()) d->textViewDidChangeSelection(*this);
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    // Copied before the move on the next line, which leaves the parameter empty.
    delegate_ = delegate;
    ScrollView::setDelegate(std::move(delegate));
}

gfx::Rect TextView::textRect() const {
    // A view 320 wide gives a text box 304 wide starting at (8, 8); one narrower than 16 gets
    // width 0 instead of a negative one.
    return gfx::Rect(kTextInset, kTextInset, std::max(0.0, bounds().width() - 2 * kTextInset), kUnboundedHeight);
}

gfx::AttributedString TextView::attributedText() const {
    const EditableText::Shown shown = editing_.shown();
    gfx::AttributedString string(shown.text, font_, textColor_);
    string.setAlignment(alignment_);
    if (shown.marked.length > 0) string.setUnderline(shown.marked, gfx::UnderlineStyle::Single);
    if (detectsLinks())
        for (const kit::ScannedLink& link : kit::scanLinks(editing_.text())) {
            // Applied after the base attributes, so the link colour replaces textColor_ in these
            // ranges.
            string.setForegroundColor(link.range, kLinkColor);
            string.setUnderline(link.range, gfx::UnderlineStyle::Single);
            string.setLink(link.range, link.url);
        }
    return string;
}

gfx::TextFrame TextView::layOutText(double height) const {
    const gfx::Rect box = textRect();
    return gfx::TextFrame(attributedText(), gfx::Rect(box.origin, {box.width(), height}));
}

bool TextView::detectsLinks() const { return !editable_ && (dataDetectorTypes_ & DataDetectorTypeLink); }

void TextView::setDataDetectorTypes(unsigned types) {
    // Links differ in colour and underline, not in font, so the content size stays as it was.
    dataDetectorTypes_ = types;
    setNeedsDisplay();
}

std::optional<std::string> TextView::linkAtPoint(gfx::Point point) const {
    if (!detectsLinks()) return std::nullopt;
    // One string serves both layout and lookup, so the index found under the point fits linkAt.
    const gfx::AttributedString string = attributedText();
    const auto index = gfx::TextFrame(string, textRect()).characterIndexAtPoint(point);
    return index ? string.linkAt(*index) : std::nullopt;
}

gfx::Rect TextView::caretRect() const { return layOutText().caretRectForIndex(editing_.shown().selection.end()); }

void TextView::scrollRangeToVisible(ns::TextRange range) {
    // With a caret 20 high at y 100 and a bottom inset of 50, the rectangle asked for runs from 92
    // to 178: the caret's end at 120, plus 8, plus 50.
    const gfx::Rect caret = layOutText().caretRectForIndex(range.end());
    // In sight means above the bottom inset too, where the owner may lay something over the text.
    scrollRectToVisible(gfx::Rect(caret.x(), caret.y() - kTextInset, 1,
                                  caret.height() + 2 * kTextInset + contentInset().bottom),
                        false);
}

void TextView::keepCaretInSight() { scrollRangeToVisible(editing_.shown().selection); }

// Measures the shown text, composition included, so the content also grows while composing. The
// caret's maxY counts from the content's top, hence the inset taken off before comparing. If the
// text measures 40 and the caret after a last line break ends at y 68, endLine is 60 and the
// content becomes 76 high.
void TextView::textDidChangeLayout() {
    const gfx::Rect box = textRect();
    const std::string shown = editing_.shown().text;
    const double measured = gfx::measureText(shown, font_, {box.width(), kUnboundedHeight},
                                             gfx::LineBreakMode::WordWrap).height;
    // A last empty line (after a line break, or of an empty text) still takes the caret's height.
    const double endLine = layOutText().caretRectForIndex(ns::utf16Length(shown)).maxY() - kTextInset;
    setContentSize({bounds().width(), std::max(measured, endLine) + 2 * kTextInset});
    setNeedsDisplay();
}

void TextView::boundsSizeDidChange(gfx::Size oldSize) {
    ScrollView::boundsSizeDidChange(oldSize);
    // Wrapping depends on the width alone, so a change of height needs no new measurement.
    if (oldSize.width != bounds().width()) textDidChangeLayout();
}

bool TextView::canBecomeFirstResponder() const {
    if (!editable_) return false;
    auto d = textDelegate();
    // No live delegate means yes. The cast is there because the delegate takes a non-const view.
    return !d || d->textViewShouldBeginEditing(const_cast<TextView&>(*this));
}

bool TextView::canResignFirstResponder() const {
    auto d = textDelegate();
    return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

void TextView::didBecomeFirstResponder() {
    setNeedsDisplay();
    if (auto d = textDelegate()) d->textViewDidBeginEditing(*this);
    ns::NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, weak_from_this().lock());
}

void TextView::didResignFirstResponder() {
    // Comes first, so the delegate and observers find the text without an unfinished composition.
    endComposition();
    setNeedsDisplay();
    if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
    ns::NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, weak_from_this().lock());
}

void TextView::replace(ns::TextRange range, const std::string& replacement) {
    // Holds a shared view alive while delegate code runs, which may drop the last other reference.
    // The delegate is looked up again after the change for the same reason: it may be gone or
    // replaced by then.
    auto keep = weak_from_this().lock();
    if (auto d = textDelegate(); d && !d->textView_shouldChangeTextInRange_replacementText(*this, range, replacement))
        return;
    editing_.replace(range, replacement);
    textDidChangeLayout();
    keepCaretInSight();
    if (auto d = textDelegate()) d->textViewDidChange(*this);
    ns::NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, keep);
}

void TextView::insertText(const std::string& text) {
    if (!editable_) return;
    // Must precede reading the selection, which is then a range of the text without the
    // composition.
    endComposition();
    replace(editing_.selection(), text);
}

void TextView::selectionDidChange() {
    setNeedsDisplay();
    keepCaretInSight();
    if (auto d = textDelegate()) d->textViewDidChangeSelection(*this);
}

void TextView::endComposition() {
    if (!editing_.hasMarkedText()) return;
    editing_.setMarkedText("", 0);
    textDidChangeLayout();
}

void TextView::markedTextDidChange() {
    textDidChangeLayout();
    keepCaretInSight();
}

std::size_t TextView::positionOnNextLine(std::size_t position, bool down) const {
    const gfx::TextFrame frame = layOutText();
    const gfx::Rect caret = frame.caretRectForIndex(position);
    // Probes one unit past the caret's edge at the same x. A caret from y 28 to 48 probes y 49
    // going down and y 27 going up.
    return frame.caretIndexNearestPoint({caret.x(), down ? caret.maxY() + 1 : caret.minY() - 1});
}

void TextView::deleteBackward() {
    if (!editable_) return;
    // With no range to delete, the delegate is not asked and nothing is announced.
    if (auto range = editing_.rangeToDeleteBackward()) replace(*range, "");
}

void TextView::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!editable_) ScrollView::touchesBegan(touches, event);
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!editable_ && !touches.empty()) {
        if (auto link = linkAtPoint(touches.front()->locationInView(this))) {
            const auto delegate = textDelegate();
            if (!delegate || delegate->textView_shouldInteractWithURL(*this, *link)) Application::shared().openURL(*link);
            return;
        }
    }
    if (!editable_ || touches.empty()) {
        ScrollView::touchesEnded(touches, event);
        return;
    }
    // Taken before becoming first responder, since that runs delegate code which may move or
    // scroll the view.
    const gfx::Point at = touches.front()->locationInView(this);
    if (!isFirstResponder() && !becomeFirstResponder()) return;
    // A tap elsewhere abandons a composition; the place is found in the text without it.
    endComposition();
    setSelectedRange({layOutText().caretIndexNearestPoint(at), 0});
}

void TextView::draw(gfx::Context& context, const gfx::Rect&) {
    // The frame draws in a y-up space: flip the context about the frame's middle.
    const gfx::TextFrame frame = layOutText(std::max(contentSize().height, bounds().height()));
    const ns::TextRange selection = editing_.shown().selection;
    if (isEditing() && selection.length > 0) {
        context.setFillColor(selectionColor());
        for (const gfx::Rect& r : frame.rectsForRange(selection)) context.fillRect(r);
    }
    context.save();
    // Together with the scale this maps y to 2 * top + height - y. For a frame at y 8 and 400 high
    // the sum is 416, so 8 and 408 change places and the frame lands on itself. Selection and
    // caret rectangles are filled outside the flip, the selection beneath the text and the caret
    // over it.
    context.translate(0, 2 * frame.rect().y() + frame.rect().height());
    context.scaleBy(1, -1);
    frame.draw(context);
    context.restore();
    if (isEditing() && selection.length == 0) {
        const gfx::Rect caret = frame.caretRectForIndex(selection.location);
        context.setFillColor(caretColor());
        context.fillRect(gfx::Rect(caret.x(), caret.y(), 2, caret.height()));
    }
}

}  // namespace ui
