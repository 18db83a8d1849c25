/*
 * Builds a sheet of stacked buttons, shows it and passes its events to a delegate. The constructor
 * fixes the button order, showInView announces and registers the sheet before presenting it, and
 * layoutPanel sizes the panel from its contents. The delegate is held weakly, so events are
 * dropped once it is gone.
 */
#include "ui/ActionSheet.h"

#include "foundation/RunLoop.h"
#include "ui/Application.h"

namespace ui {

namespace {
constexpr double kButtonHeight = 44;
constexpr double kPadding = 20;
}  // namespace

ActionSheet::ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : delegate_(std::move(delegate)) {
    title_ = title.value_or("");
    setPanelColor(gfx::Color::rgb255(30, 30, 40));
    if (destructiveButtonTitle) {
        destructiveIndex_ = addButtonWithTitle(*destructiveButtonTitle);
        // back() is the destructive button only until the next one is added.
        buttons_.back()->setBackgroundColor(gfx::Color::rgb255(204, 30, 30));
    }
    for (auto& t : otherButtonTitles) addButtonWithTitle(t);
    if (cancelButtonTitle) cancelIndex_ = addButtonWithTitle(*cancelButtonTitle);
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    if (!ns::isMainThread()) {
        // The captured self keeps the sheet alive until the main thread runs this.
        ns::performOnMain([self, view] { self->showInView(view); });
        return;
    }
    // Tested on the main thread, so a repeated request finds the sheet already showing and does
    // nothing.
    if (isVisible()) return;
    if (auto d = delegate()) d->willPresentActionSheet(*this);
    Application::shared().visibleSheets_.push_back(self);
    present(view.get());
}

void ActionSheet::clicked(int index) {
    if (auto d = delegate()) d->actionSheet_clickedButtonAtIndex(*this, index);
}

void ActionSheet::willDismiss(int index) {
    if (auto d = delegate()) d->actionSheet_willDismissWithButtonIndex(*this, index);
}

void ActionSheet::didDismiss(int index) {
    if (auto d = delegate()) d->actionSheet_didDismissWithButtonIndex(*this, index);
}

// Runs y down from the panel's top and places the panel last, when its height is known. Without a
// title or extra content, two buttons and a cancel button sit at 12, 64 and 124, and the panel is
// 184 high.
void ActionSheet::layoutPanel() {
    const gfx::Rect b = bounds();
    const double inner = b.width() - 2 * kPadding;
    double y = 12;
    titleLabel_->setText(title_);
    titleLabel_->setFont(gfx::Font::systemFontOfSize(13));
    const double titleH = title_.empty() ? 0 : 20;
    titleLabel_->setFrame(gfx::Rect(kPadding, y, inner, titleH));
    y += titleH + (titleH > 0 ? 10 : 0) + extraContentHeight();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (static_cast<int>(i) == cancelIndex_) y += 8;
        buttons_[i]->setFrame(gfx::Rect(kPadding, y, inner, kButtonHeight));
        y += kButtonHeight + 8;
    }
    y += 8;
    panel_->setFrame(gfx::Rect(0, b.height() - y, b.width(), y));
}

}  // namespace ui
