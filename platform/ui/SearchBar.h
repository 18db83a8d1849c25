#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/TextField.h"

namespace ui {

class SearchBar;

// What a search bar asks and tells. Every callback defaults to agreeing or doing nothing.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    // The range counts UTF-16 units of the current text; false refuses the change.
    virtual bool searchBar_shouldChangeTextInRange_replacementText(SearchBar&, ns::TextRange, const std::string&) {
        return true;
    }
    // After the person changed the text (setting it in code tells nothing).
    virtual void searchBar_textDidChange(SearchBar&, const std::string& /*searchText*/) {}
    // The keyboard's search (return) key.
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

// A bar holding a rounded search field and, when asked, a cancel button on its right. The field is a text field
// inside the bar; the bar stands for it as responder, so the bar becomes and gives up the first responder (and
// the keyboard) and answers whether it is first. The cancel button is a button among the bar's subviews, shown
// only while showsCancelButton is on.
class SearchBar : public View {
public:
    SearchBar();
    explicit SearchBar(const gfx::Rect& frame);
    ~SearchBar() override;

    const std::string& text() const { return field_->text(); }
    void setText(const std::string& text) { field_->setText(text); }
    const std::string& placeholder() const { return field_->placeholder(); }
    void setPlaceholder(const std::string& placeholder) { field_->setPlaceholder(placeholder); }
    KeyboardType keyboardType() const { return field_->keyboardType; }
    void setKeyboardType(KeyboardType type) { field_->keyboardType = type; }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color);

    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    // The cancel button (titled "Cancel" until retitled), shown or not.
    Button& cancelButton() { return *cancel_; }
    // The field where the text is typed.
    TextField& searchField() { return *field_; }

    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

    bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }
    bool isFirstResponder() const override { return field_->isFirstResponder(); }

    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, 44}; }
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    class FieldDelegate;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    BarStyle barStyle_ = BarStyle::Default;
    std::optional<gfx::Color> tintColor_;
    bool showsCancelButton_ = false;

    void setUp();
};

}  // namespace ui
