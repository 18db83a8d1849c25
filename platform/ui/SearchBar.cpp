/*
 * Builds a bar from a text field and a cancel button and turns their events into calls on the
 * bar's delegate. Questions and news from the field pass through an adapter object, while text
 * changes and cancel taps arrive through control targets. Each path locks the weak delegate at the
 * moment of the event, so a bar without one agrees to what the field asks and reports nothing.
 * Layout places both children from the bounds, and drawing paints just the background.
 */
#include "ui/SearchBar.h"

namespace ui {

namespace {
constexpr double kMargin = 6;
constexpr double kFieldHeight = 30;
constexpr double kCancelWidth = 60;
}  // namespace

// Hands the field's questions and news to the bar's delegate, in the bar's terms.
class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar& bar) : bar_(bar) {}

    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
    }
    bool textFieldShouldEndEditing(TextField&) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldEndEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
    }
    bool textField_shouldChangeCharactersInRange_replacementString(TextField&, ns::TextRange range,
                                                                    const std::string& text) override {
        auto d = bar_.delegate();
        return !d || d->searchBar_shouldChangeTextInRange_replacementText(bar_, range, text);
    }
    bool textFieldShouldReturn(TextField&) override {
        // The search key is only reported here; the answer to the field is true with or without a
        // delegate.
        if (auto d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
        return true;
    }

private:
    SearchBar& bar_;  // the bar owns this object and the field that calls it
};

SearchBar::SearchBar() : View(gfx::Rect(0, 0, 320, 44)) { setUp(); }

SearchBar::SearchBar(const gfx::Rect& frame) : View(frame) { setUp(); }

// The adapter refers to the bar by plain reference, so the field must stop calling it before the
// bar is gone, even if someone else still holds the field.
SearchBar::~SearchBar() { field_->setDelegate({}); }

void SearchBar::setUp() {
    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setFont(gfx::Font::systemFontOfSize(14));
    field_->returnKeyType = ReturnKeyType::Search;
    // Kept in a member so that the adapter lives as long as the bar, whatever the field itself
    // holds on to.
    fieldDelegate_ = std::make_shared<FieldDelegate>(*this);
    field_->setDelegate(fieldDelegate_);
    field_->addTarget(
        [this](Control&) {
            if (auto d = delegate()) d->searchBar_textDidChange(*this, text());
        },
        ControlEventEditingChanged);
    addSubview(field_);

    cancel_ = std::make_shared<Button>(ButtonType::RoundedRect);
    cancel_->setTitle("Cancel");
    cancel_->setHidden(true);
    cancel_->addTarget(
        [this](Control&) {
            if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
        },
        ControlEventTouchUpInside);
    addSubview(cancel_);
}

void SearchBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    setNeedsDisplay();
}

void SearchBar::setTintColor(std::optional<gfx::Color> color) {
    tintColor_ = std::move(color);
    setNeedsDisplay();
}

void SearchBar::setShowsCancelButton(bool shows, bool) {
    showsCancelButton_ = shows;
    // The button stays a subview and is only hidden; the layout pass then gives its room back to
    // the field.
    cancel_->setHidden(!shows);
    setNeedsLayout();
}

void SearchBar::layoutSubviews() {
    const gfx::Rect b = bounds();
    // In a bar of 320 by 44 the field is 30 high and starts at y 7. With the cancel button shown
    // it is 320 - 12 - 66 = 242 wide and ends at 248, 6 short of the button at 254.
    const double height = std::min(kFieldHeight, b.height() - 2 * kMargin);
    const double right = showsCancelButton_ ? kCancelWidth + kMargin : 0;
    field_->setFrame(gfx::Rect(kMargin, b.midY() - height / 2, std::max(0.0, b.width() - 2 * kMargin - right), height));
    cancel_->setFrame(gfx::Rect(b.maxX() - kMargin - kCancelWidth, b.midY() - height / 2, kCancelWidth, height));
}

void SearchBar::draw(gfx::Context& context, const gfx::Rect&) {
    drawBarBackground(context, bounds(), barStyle_, tintColor_);
}

}  // namespace ui
