#pragma once

#include <memory>
#include <string>

#include "foundation/Text.h"
#include "graphics/Font.h"
#include "graphics/Text.h"
#include "ui/Control.h"
#include "ui/EditableText.h"
#include "ui/Keyboard.h"

namespace ui {

class TextField;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// Notification names of text fields (the field is the object).
inline constexpr const char* kTextFieldTextDidBeginEditingNotification = "TextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "TextFieldTextDidChangeNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "TextFieldTextDidEndEditingNotification";

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // The range counts UTF-16 units of the current text; false refuses the change.
    virtual bool textField_shouldChangeCharactersInRange_replacementString(TextField&, ns::TextRange,
                                                                            const std::string&) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// One line of editable text. A tap makes it the first responder (the keyboard rises); typed text replaces the
// selection once the delegate agrees; return asks the delegate and inserts nothing.
class TextField : public Control, public TextInput {
public:
    TextField();
    explicit TextField(const gfx::Rect& frame);

    const std::string& text() const { return editing_.text(); }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder) { placeholder_ = placeholder, setNeedsDisplay(); }
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font) { font_ = font, setNeedsDisplay(); }
    gfx::Color textColor = gfx::Color::black();
    // The hint shown while the field is empty: a grey still readable on white (4.5:1 and more).
    gfx::Color placeholderColor = gfx::Color::white(0.45);
    gfx::TextAlignment textAlignment = gfx::TextAlignment::Left;
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style, setNeedsDisplay(); }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure, setNeedsDisplay(); }
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    // When the round clear button shows at the right end; a tap on it empties the text once the delegate agrees.
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    bool isClearButtonShown() const;
    gfx::Rect clearButtonRect() const;
    bool clearsOnBeginEditing = false;
    bool autocorrection = true;
    bool autocapitalization = true;
    void setBackgroundImage(gfx::Image::Ptr image) { background_ = std::move(image), setNeedsDisplay(); }
    bool isEditing() const { return isFirstResponder(); }
    ns::TextRange selectedRange() const { return editing_.selection(); }
    void setSelectedRange(ns::TextRange range);

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

    // Text input.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !editing_.text().empty(); }
    bool takesInputMethod() const override { return !secure_; }
    gfx::Rect caretRectInWindow() const override;
    // The composition shown in place of the selection, not yet in the text.
    const std::string& markedText() const { return editing_.markedText(); }

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    bool usesKeyboard() const override { return true; }

    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    EditableText& editableText() override { return editing_; }
    void replaceText(ns::TextRange range, const std::string& replacement) override { replace(range, replacement); }
    void selectionDidChange() override { setNeedsDisplay(); }
    void markedTextDidChange() override { setNeedsDisplay(); }
    std::size_t positionOnNextLine(std::size_t, bool down) const override { return down ? editing_.length() : 0; }
    // What is typed in a secure field never leaves it.
    bool allowsCopying() const override { return !secure_; }

private:
    EditableText editing_;
    std::string placeholder_;
    gfx::Font font_ = gfx::Font::systemFontOfSize(17);
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    bool secure_ = false;
    gfx::Image::Ptr background_;
    std::weak_ptr<TextFieldDelegate> delegate_;

    void replace(ns::TextRange range, const std::string& replacement);
    // The text as shown (dots in a secure field, one a UTF-16 unit) with the composition and the selection.
    EditableText::Shown shown() const;
    // Where the line of text lies, beside the clear button when it shows.
    gfx::Rect textLine() const;
    // Where a caret before `index` of the shown text stands on the line.
    double caretX(const std::string& shownText, std::size_t index) const;
};

}  // namespace ui
