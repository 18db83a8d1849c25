/*
 * Slides a one-line notice in over the top of the key window and out again. show() puts the bar in
 * the window and hide() takes it out once the slide is over, while showing_ tells a late
 * completion whether the bar has been shown again meanwhile. A title or accessory change asks for
 * a new layout, which centres the two as a group. show(), hide() and hideAfter() take a shared
 * pointer to the bar, so it must be owned by one.
 */
#include "kits/NotificationBar.h"

#include "graphics/Text.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kAccessoryGap = 4;

}  // namespace

NotificationBar::NotificationBar() : ui::View(gfx::Rect(0, -kHeight, 320, kHeight)), label_(std::make_shared<ui::Label>()) {
    // Opaque, so the status bar's own words do not show through the notice.
    setBackgroundColor(gfx::Color::black());
    setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    label_->setFont(gfx::Font::boldSystemFontOfSize(12));
    label_->setTextColor(gfx::Color::white());
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setOpaque(false);
    addSubview(label_);
}

NotificationBar::~NotificationBar() { hideTimer_.cancel(); }

const std::string& NotificationBar::title() const { return label_->text(); }

void NotificationBar::setTitle(const std::string& title, bool animated) {
    if (animated)
        ui::View::transition(*label_, kSlideSeconds, ui::AnimationOptionTransitionCrossDissolve,
                             [this, title] { label_->setText(title); });
    else
        label_->setText(title);
    // The group is centred by the text's width, so a new title moves the accessory too.
    setNeedsLayout();
}

void NotificationBar::setAccessoryView(ui::View::Ptr view, bool animated) {
    // The old accessory goes before the new one comes; a null view just removes it.
    auto change = [this, view] {
        if (accessory_) accessory_->removeFromSuperview();
        accessory_ = view;
        if (accessory_) addSubview(accessory_);
    };
    if (animated)
        ui::View::transition(*this, kSlideSeconds, ui::AnimationOptionTransitionCrossDissolve, change);
    else
        change();
    setNeedsLayout();
}

void NotificationBar::show() {
    ui::Window* window = ui::Application::shared().keyWindow();
    // Without a key window nothing changes, and isShowing() keeps its value.
    if (!window) return;
    // A delay left from an earlier notice would otherwise hide this one too soon.
    hideTimer_.cancel();
    showing_ = true;
    window->addSubview(sharedAs<ui::View>(), ui::WindowLevel::StatusBar);
    // Starts just above the top edge at the window's present width, so the slide has somewhere to
    // come from.
    setFrame({0, -kHeight, window->bounds().width(), kHeight});
    ui::View::animate(kSlideSeconds, [this] { setFrame({0, 0, frame().width(), kHeight}); });
}

void NotificationBar::hide(bool animated) {
    hideTimer_.cancel();
    if (!showing_) return;
    showing_ = false;
    // The slide keeps the bar alive until it is off the window.
    auto self = sharedAs<NotificationBar>();
    auto remove = [self](bool) {
        // If show() was called during the slide out, the bar is in use again and must stay.
        if (!self->showing_) self->removeFromSuperview();
    };
    if (!animated) {
        remove(true);
        return;
    }
    ui::View::animate(kSlideSeconds, [this] { setFrame({0, -kHeight, frame().width(), kHeight}); }, remove);
}

void NotificationBar::hideAfter(double seconds) {
    hideTimer_.cancel();
    auto self = sharedAs<NotificationBar>();
    // A new delay replaces the one before. The callback owns a reference, so the bar lives until
    // the delay has run.
    hideTimer_ = ns::performAfter(seconds, [self] { self->hide(true); });
}

void NotificationBar::layoutSubviews() {
    // The accessory and the title sit side by side, centred as one group.
    const gfx::Size text = gfx::measureText(label_->text(), label_->font());
    // Long titles are cut to the bar's width less 40 points: 280 on a bar 320 wide.
    const double textWidth = std::min(text.width, bounds().width() - 2 * kHeight);
    const double accessoryWidth = accessory_ ? accessory_->bounds().width() + kAccessoryGap : 0;
    // With a 14-point accessory and a 60-point title on 320 points, the group is 18 + 60 wide: the
    // accessory starts at 121, the title at 139.
    double x = (bounds().width() - accessoryWidth - textWidth) / 2;
    if (accessory_) {
        const gfx::Size size = accessory_->bounds().size;
        accessory_->setFrame({x, (kHeight - size.height) / 2, size.width, size.height});
        x += accessoryWidth;
    }
    label_->setFrame({x, 0, textWidth, kHeight});
}

}  // namespace kit
