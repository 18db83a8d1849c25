/*
 * Fills a modal panel with a title, a message and buttons, and passes the panel's events on to a
 * delegate. The constructor builds the labels and buttons, show() records the alert with the
 * application and presents it, and the overridden hooks then report presentation, clicks and
 * dismissal. The delegate is held weakly and locked afresh for each event, so an alert whose
 * delegate has gone still works but tells nobody.
 */
#include "ui/AlertView.h"

#include "foundation/RunLoop.h"
#include "graphics/Text.h"
#include "ui/Application.h"

namespace ui {

namespace {
constexpr double kPanelWidth = 284;
constexpr double kButtonHeight = 43;
constexpr double kPadding = 12;
}  // namespace

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : message_(std::move(message)), delegate_(std::move(delegate)) {
    title_ = std::move(title);
    setPanelColor(gfx::Color::rgb255(10, 30, 80));
    panel_->layer().setCornerRadius(10);
    panel_->layer().setBorderWidth(2);
    panel_->layer().setBorderColor(gfx::Color::white(1, 0.8));
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setBackgroundColor(gfx::Color::clear());
    messageLabel_->setTextColor(gfx::Color::white());
    messageLabel_->setFont(gfx::Font::systemFontOfSize(16));
    messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // Zero lines means no limit, so a long message wraps to the height measured in layoutPanel.
    messageLabel_->setNumberOfLines(0);
    panel_->addSubview(messageLabel_);
    // The cancel button is added before the others, which gives it the first index.
    if (cancelButtonTitle) cancelIndex_ = addButtonWithTitle(*cancelButtonTitle);
    for (auto& t : otherButtonTitles) addButtonWithTitle(t);
}

// The alert must already be owned by a shared_ptr, since shared_from_this throws otherwise. Off
// the main thread, the captured pointer keeps the alert alive until the main thread runs the call.
void AlertView::show() {
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (!ns::isMainThread()) {
        ns::performOnMain([self] { self->show(); });
        return;
    }
    // Showing an alert twice would otherwise record it twice and repeat the delegate's callbacks.
    if (isVisible()) return;
    if (auto d = delegate()) d->willPresentAlertView(*this);
    auto& app = Application::shared();
    app.shownAlerts_.push_back(self);
    app.visibleAlerts_.push_back(self);
    present(nullptr);
}

void AlertView::didPresent() {
    if (auto d = delegate()) d->didPresentAlertView(*this);
}

void AlertView::clicked(int index) {
    if (auto d = delegate()) d->alertView_clickedButtonAtIndex(*this, index);
}

void AlertView::willDismiss(int index) {
    if (auto d = delegate()) d->alertView_willDismissWithButtonIndex(*this, index);
}

void AlertView::didDismiss(int index) {
    if (auto d = delegate()) d->alertView_didDismissWithButtonIndex(*this, index);
}

void AlertView::layoutPanel() {
    const double inner = kPanelWidth - 2 * kPadding;
    double y = kPadding;
    titleLabel_->setText(title_);
    // An empty title takes no height and also drops the 6-point gap below it.
    const double titleH = title_.empty() ? 0 : gfx::measureText(title_, titleLabel_->font(), {inner, 1000}, gfx::LineBreakMode::WordWrap).height;
    titleLabel_->setFrame(gfx::Rect(kPadding, y, inner, titleH));
    y += titleH + (titleH > 0 ? 6 : 0);
    messageLabel_->setText(message_);
    const double messageH = message_.empty() ? 0 : gfx::measureText(message_, messageLabel_->font(), {inner, 1000}, gfx::LineBreakMode::WordWrap).height;
    messageLabel_->setFrame(gfx::Rect(kPadding, y, inner, messageH));
    y += messageH + kPadding;
    const std::size_t n = buttons_.size();
    if (n == 2) {
        // Two buttons sit side by side, the cancel button on the left.
        const double w = (inner - kPadding) / 2;
        const std::size_t left = cancelIndex_ == 1 ? 1 : 0;
        buttons_[left]->setFrame(gfx::Rect(kPadding, y, w, kButtonHeight));
        // The inner width is 284 - 24 = 260, so each button is (260 - 12) / 2 = 124 wide. The
        // right one starts at 148 and ends at 272, leaving 12 at the edge.
        buttons_[1 - left]->setFrame(gfx::Rect(kPadding * 2 + w, y, w, kButtonHeight));
        y += kButtonHeight + kPadding;
    } else {
        for (auto& b : buttons_) {
            b->setFrame(gfx::Rect(kPadding, y, inner, kButtonHeight));
            y += kButtonHeight + 8;
        }
        // Turns the 8-point gap after the last stacked button into the full 12-point padding.
        y += kPadding - 8;
    }
    const gfx::Rect bounds = this->bounds();
    panel_->setFrame(gfx::Rect(bounds.midX() - kPanelWidth / 2, bounds.midY() - y / 2, kPanelWidth, y));
}

}  // namespace ui
