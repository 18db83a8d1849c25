#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/Text.h"
#include "graphics/Font.h"
#include "graphics/Text.h"
#include "ui/EditableText.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"

namespace gfx {
class AttributedString;
class TextFrame;
}

namespace ui {

class TextView;

// Notification names of text views (the view is the object).
inline constexpr const char* kTextViewTextDidBeginEditingNotification = "TextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidChangeNotification = "TextViewTextDidChangeNotification";
inline constexpr const char* kTextViewTextDidEndEditingNotification = "TextViewTextDidEndEditingNotification";

// What a read-only text view finds in its text and makes tappable (flags combine).
enum DataDetectorTypes : unsigned {
    DataDetectorTypeNone = 0,
    DataDetectorTypeLink = 1 << 1,
    DataDetectorTypeAll = ~0u,
};

// What a text view asks and tells while it is edited; it also hears of the view's scrolling.
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // Asked before typed text (a "\n" for the return key) or a deletion changes the text; the range counts UTF-16
    // units of the current text. False refuses the change.
    virtual bool textView_shouldChangeTextInRange_replacementText(TextView&, ns::TextRange, const std::string&) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
    // Asked when a detected link of a read-only text view is tapped; false keeps it from opening outside the
    // application.
    virtual bool textView_shouldInteractWithURL(TextView&, const std::string& /*url*/) { return true; }
};

// Several lines of text that scroll: the text wraps at words within the width, the content grows with it, and
// the caret is kept in sight while typing. When editable, a tap makes it the first responder (the keyboard
// rises) and puts the caret where the finger was; return inserts a line break. When read-only and asked to
// detect links, it shows the addresses in its text as links and a tap on one opens it outside the application,
// unless its delegate keeps it.
class TextView : public ScrollView, public TextInput {
public:
    TextView();
    explicit TextView(const gfx::Rect& frame);

    const std::string& text() const { return editing_.text(); }
    void setText(const std::string& text);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    bool isEditable() const { return editable_; }
    // Making it read-only ends editing.
    void setEditable(bool editable);
    unsigned dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned types);
    // The address of the detected link under a point (bounds coordinates); none while editable.
    std::optional<std::string> linkAtPoint(gfx::Point point) const;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    bool autocorrection = true;
    bool autocapitalization = true;

    ns::TextRange selectedRange() const { return editing_.selection(); }
    void setSelectedRange(ns::TextRange range);
    void scrollRangeToVisible(ns::TextRange range);
    bool isEditing() const { return isFirstResponder(); }
    // Space between the bounds and the text.
    static constexpr double kTextInset = 8;
    // Where the caret stands (content coordinates).
    gfx::Rect caretRect() const;

    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
    std::shared_ptr<TextViewDelegate> textDelegate() const { return delegate_.lock(); }

    // Text input.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !editing_.text().empty(); }
    gfx::Rect caretRectInWindow() const override { return convertRect(caretRect(), nullptr); }
    // The composition shown in place of the selection, not yet in the text.
    const std::string& markedText() const { return editing_.markedText(); }

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    bool usesKeyboard() const override { return true; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    void boundsSizeDidChange(gfx::Size oldSize) override;
    EditableText& editableText() override { return editing_; }
    void replaceText(ns::TextRange range, const std::string& replacement) override { replace(range, replacement); }
    void selectionDidChange() override;
    void markedTextDidChange() override;
    std::size_t positionOnNextLine(std::size_t position, bool down) const override;

private:
    EditableText editing_;
    gfx::Font font_ = gfx::Font::systemFontOfSize(17);
    gfx::Color textColor_ = gfx::Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Left;
    bool editable_ = true;
    unsigned dataDetectorTypes_ = DataDetectorTypeNone;
    std::weak_ptr<TextViewDelegate> delegate_;

    void replace(ns::TextRange range, const std::string& replacement);
    void textDidChangeLayout();
    gfx::Rect textRect() const;
    // Drops a composition that was not committed.
    void endComposition();
    // Keeps the caret above the bottom inset, where the owner may lay something over the text.
    void keepCaretInSight();
    // The text as shown (the composition in it, underlined) in the view's font and colour, with the detected
    // links marked.
    gfx::AttributedString attributedText() const;
    // The text laid out in the text rectangle, `height` high.
    gfx::TextFrame layOutText(double height = kUnboundedHeight) const;
    bool detectsLinks() const;
    static constexpr double kUnboundedHeight = 1e7;
};

}  // namespace ui
