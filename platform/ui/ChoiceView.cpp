/*
 * Puts a dimming view over a whole window, with a panel for a title and a column of choices kept
 * by index. Buttons are added first, and present then attaches the view and marks it visible. A
 * tap calls clicked and then dismisses, which runs willDismiss, takes the view away and runs
 * didDismiss. The visible_ flag gates taps and dismissals, so both do nothing before present and
 * after a dismissal. The view must be owned by a shared_ptr, since these paths call
 * shared_from_this.
 */
#include "ui/ChoiceView.h"

#include "foundation/RunLoop.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace ui {

ChoiceView::ChoiceView() {
    setBackgroundColor(gfx::Color::white(0, 0.4));
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    panel_ = std::make_shared<View>();
    addSubview(panel_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setFont(gfx::Font::boldSystemFontOfSize(18));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    panel_->addSubview(titleLabel_);
}

int ChoiceView::addButtonWithTitle(const std::string& title) {
    titles_.push_back(title);
    auto button = std::make_shared<Button>();
    button->setTitle(title);
    button->setBackgroundColor(buttonColor_);
    button->layer().setCornerRadius(6);
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(gfx::Color::white(0, 0.4));
    // titles_ and buttons_ grow together, so one index serves both.
    const int index = static_cast<int>(titles_.size()) - 1;
    // The buttons live exactly as long as this view.
    button->addTarget([this, index](Control&) { tapButton(index); }, ControlEventTouchUpInside);
    panel_->addSubview(button);
    buttons_.push_back(button);
    setNeedsLayout();
    return index;
}

// Moves each channel a fifth of the way to white for the buttons: 0.5 becomes 0.6. Only buttons
// added afterwards get the colour, so this has to be called before addButtonWithTitle.
void ChoiceView::setPanelColor(const gfx::Color& color) {
    panel_->setBackgroundColor(color.withAlpha(1));
    constexpr double kLighter = 0.2;
    buttonColor_ = gfx::Color::rgb(color.r + (1 - color.r) * kLighter, color.g + (1 - color.g) * kLighter,
                                   color.b + (1 - color.b) * kLighter);
}

std::string ChoiceView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return titles_[static_cast<std::size_t>(index)];
}

int ChoiceView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (isOtherButton(i)) return i;
    return -1;
}

Button* ChoiceView::buttonView(int index) const {
    if (index < 0 || index >= numberOfButtons()) return nullptr;
    return buttons_[static_cast<std::size_t>(index)].get();
}

// Uses the host's window, or the key window if there is no host or it is in no window. With
// neither it returns false and changes nothing.
bool ChoiceView::present(View* host) {
    Window* window = host ? host->window() : nullptr;
    if (!window) window = Application::shared().keyWindow();
    if (!window) return false;
    setFrame(window->bounds());
    window->addSubview(std::static_pointer_cast<View>(shared_from_this()), WindowLevel::Alert);
    // Set before didPresent, so that a dismissal made from there is not ignored.
    visible_ = true;
    layoutIfNeeded();
    didPresent();
    return true;
}

void ChoiceView::tapButton(int index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return;
    // clicked may drop the last outside reference, and the call after it still needs this object.
    auto keep = shared_from_this();
    clicked(index);
    // If clicked has already dismissed the view, visible_ is false and this call returns at once.
    dismissWithClickedButtonIndex(index, true);
}

// The first of several equal titles is taken. True means that the title was found, even if the
// view is not visible and the tap is ignored.
bool ChoiceView::tapButton(const std::string& title) {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (titles_[static_cast<std::size_t>(i)] == title) {
            tapButton(i);
            return true;
        }
    return false;
}

void ChoiceView::dismissWithClickedButtonIndex(int index, bool) {
    if (!visible_) return;
    auto keep = shared_from_this();
    willDismiss(index);
    // Cleared before didDismiss, so a dismissal from there does nothing and the view can be
    // presented again.
    visible_ = false;
    removeFromSuperview();
    didDismiss(index);
}

void ChoiceView::layoutSubviews() { layoutPanel(); }

}  // namespace ui
