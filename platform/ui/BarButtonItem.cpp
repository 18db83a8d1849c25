/*
 * Holds what a bar item shows and does, and builds the view for it on the first call to view().
 * Setters store their value and then push it to the button through updateButton, which does
 * nothing until that button exists. A tap goes from the button through a weak reference to
 * trigger, which runs the stored action if the item is enabled. The item must be owned by a
 * shared_ptr before view() is called, or the weak reference is empty and taps do nothing.
 */
#include "ui/BarButtonItem.h"

#include <algorithm>

#include "ui/Button.h"

namespace ui {

namespace {
// A symbol where the pinned fonts hold a fitting one, else a word: a face never shows a box.
const char* systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done: return "Done";
        case BarButtonSystemItem::Cancel: return "Cancel";
        case BarButtonSystemItem::Edit: return "Edit";
        case BarButtonSystemItem::Save: return "Save";
        case BarButtonSystemItem::Add: return "+";
        case BarButtonSystemItem::Compose: return "Compose";
        case BarButtonSystemItem::Reply: return "↩";
        case BarButtonSystemItem::Action: return "↗";
        case BarButtonSystemItem::Organize: return "▤";
        case BarButtonSystemItem::Bookmarks: return "≡";
        case BarButtonSystemItem::Search: return "Search";
        case BarButtonSystemItem::Refresh: return "Refresh";
        case BarButtonSystemItem::Stop: return "×";
        case BarButtonSystemItem::Camera: return "◉";
        case BarButtonSystemItem::Trash: return "Trash";
        case BarButtonSystemItem::Play: return "▶";
        case BarButtonSystemItem::Pause: return "‖";
        case BarButtonSystemItem::Rewind: return "◀◀";
        case BarButtonSystemItem::FastForward: return "▶▶";
        case BarButtonSystemItem::FlexibleSpace:
        case BarButtonSystemItem::FixedSpace: return "";
    }
    // The switch names every enumerator, so this is reached only by a value cast from outside the
    // enum.
    return "";
}
}  // namespace

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action, std::weak_ptr<const void> owner)
    : title_(std::move(title)), style_(style) {
    // An empty function leaves action_ unset, and trigger then returns early.
    if (action) setAction(std::move(action), std::move(owner));
}

BarButtonItem::BarButtonItem(gfx::Image::Ptr image, BarButtonItemStyle style, Action action,
                             std::weak_ptr<const void> owner)
    : image_(std::move(image)), style_(style) {
    if (action) setAction(std::move(action), std::move(owner));
}

// Only Done gets the filled Done style; the other system items start as Bordered, the spaces too,
// though they never show a button.
BarButtonItem::BarButtonItem(BarButtonSystemItem item, Action action, std::weak_ptr<const void> owner)
    : title_(systemTitle(item)), style_(item == BarButtonSystemItem::Done ? BarButtonItemStyle::Done
                                                                          : BarButtonItemStyle::Bordered),
      systemItem_(item) {
    if (action) setAction(std::move(action), std::move(owner));
}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

void BarButtonItem::setTitle(const std::string& title) {
    title_ = title;
    updateButton();
}

void BarButtonItem::setImage(gfx::Image::Ptr image) {
    image_ = std::move(image);
    updateButton();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    updateButton();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    // The old view leaves its bar only when another one replaces it, so setting the same view
    // again does not pull it off the screen.
    if (customView_ && customView_ != view) customView_->removeFromSuperview();
    customView_ = std::move(view);
    // The new view has not seen earlier setEnabled calls, so a disabled item fades it to 0.4 here.
    showEnabled();
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    updateButton();
    // updateButton passes on the enabled flag but not the alpha, and it never touches a custom
    // view.
    showEnabled();
}

void BarButtonItem::showEnabled() {
    // A disabled item is drawn faded, whatever shows it.
    const double alpha = enabled_ ? 1 : kDisabledAlpha;
    if (customView_) customView_->setAlpha(alpha);
    if (button_) button_->setAlpha(alpha);
}

void BarButtonItem::setAction(Action action, std::weak_ptr<const void> owner) {
    action_.emplace(std::move(action), std::move(owner));
}

void BarButtonItem::trigger() {
    // The check on enabled_ also covers callers that reach trigger without going through the
    // button.
    if (!enabled_ || !action_) return;
    auto self = weak_from_this().lock();  // the action may drop the last other reference
    (*action_)(*this);
}

void BarButtonItem::updateButton() {
    if (!button_) return;
    // An empty title is passed as nullopt, so the button erases its normal title instead of
    // storing an empty one.
    button_->setTitle(title_.empty() ? std::nullopt : std::optional<std::string>(title_));
    button_->setImage(image_);
    button_->setEnabled(enabled_);
    const bool bordered = style_ != BarButtonItemStyle::Plain;
    button_->setBackgroundColor(!bordered                         ? gfx::Color::clear()
                                : style_ == BarButtonItemStyle::Done ? gfx::Color::rgb255(41, 98, 204)
                                                                     : gfx::Color::white(1, 0.18));
    button_->layer().setCornerRadius(bordered ? 5 : 0);
    button_->layer().setBorderWidth(bordered ? 1 : 0);
    button_->layer().setBorderColor(gfx::Color::white(0, 0.35));
}

std::shared_ptr<View> BarButtonItem::view() {
    if (customView_) return customView_;
    // An item made without a system item holds an empty optional, which equals neither value, so
    // it goes on to the button.
    if (systemItem_ == BarButtonSystemItem::FlexibleSpace || systemItem_ == BarButtonSystemItem::FixedSpace) {
        if (!spacer_) spacer_ = std::make_shared<View>();
        return spacer_;
    }
    if (!button_) {
        button_ = std::make_shared<Button>();
        button_->titleLabel().setFont(gfx::Font::boldSystemFontOfSize(12));
        // The item owns the button and the button owns this handler, so a strong capture would be
        // a cycle that frees neither.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        button_->addTarget(
            [weak](Control&) {
                if (auto self = weak.lock()) self->trigger();
            },
            ControlEventTouchUpInside);
        // Values set before the button existed were only stored, so they are all applied now,
        // alpha included.
        updateButton();
        showEnabled();
    }
    return button_;
}

// An explicit width wins over every kind of content. The cast is valid because the custom view and
// the spaces have returned by then, so view() can only give the button. Text and image 40 wide
// give 56; content 10 wide gives 26, which is raised to 30.
double BarButtonItem::preferredWidth() {
    if (width > 0) return width;
    if (customView_) return customView_->frame().width();
    if (systemItem_ == BarButtonSystemItem::FlexibleSpace || systemItem_ == BarButtonSystemItem::FixedSpace) return 0;
    auto v = std::static_pointer_cast<Button>(view());
    return std::max(30.0, v->sizeThatFits({}).width + 16);
}

}  // namespace ui
