/*
 * Shows a list of tab items as a row of equally wide item views and turns taps on them into a
 * selection. Each item points back to its bar, so a change to its title, picture or badge asks the
 * bar for a layout, and that pass hands the selection and tint to the item views and redraws them.
 * A tap goes to the tap handler if one is set; otherwise the bar selects the item itself and tells
 * its delegate.
 */
#include "ui/TabBar.h"

#include "graphics/Context.h"
#include "graphics/Text.h"
#include "ui/Control.h"

namespace ui {

void TabBarItem::setFinishedSelectedImage(gfx::Image::Ptr selected, gfx::Image::Ptr unselected) {
    selectedImage_ = std::move(selected);
    // A null unselected picture keeps the present one, whereas a null selected picture removes the
    // special one.
    if (unselected) image_ = std::move(unselected);
    changed();
}

// One tab on the bar: picture, title, badge.
class TabBar::ItemView : public Control {
public:
    std::shared_ptr<TabBarItem> item;
    // This and the tint are copied from the bar during its layout, so a new value there shows only
    // after a layout pass.
    bool chosen = false;
    std::optional<gfx::Color> selectedTint;

    void draw(gfx::Context& context, const gfx::Rect&) override {
        const gfx::Rect b = bounds();
        const gfx::Color textColor = chosen ? selectedTint.value_or(gfx::Color::white()) : gfx::Color::white(0.6);
        if (chosen) {
            context.setFillColor(gfx::Color::white(1, 0.12));
            context.beginPath();
            context.addRoundedRect(b.insetBy(2, 3), 4);
            context.fillPath();
        }
        // A chosen tab without a picture of its own for that state falls back to the ordinary one.
        const gfx::Image::Ptr& image = chosen && item->selectedImage() ? item->selectedImage() : item->image();
        if (image) context.drawImage(*image, contentRect(ContentMode::Center, image->size(), gfx::Rect(0, 2, b.width(), 32)));
        gfx::drawText(context, item->title(), gfx::Rect(0, b.height() - 15, b.width(), 14),
                      gfx::Font::boldSystemFontOfSize(10), textColor, gfx::LineBreakMode::TruncateTail,
                      gfx::TextAlignment::Center);
        // An empty badge text counts as no badge.
        if (item->badgeValue() && !item->badgeValue()->empty()) {
            const gfx::Font font = gfx::Font::boldSystemFontOfSize(13);
            // At the least width of 20 the badge is a circle, being 20 high with corners of 10; a
            // text 30 wide stretches it to 40.
            const double w = std::max(20.0, gfx::measureText(*item->badgeValue(), font).width + 10);
            const gfx::Rect badge(b.maxX() - w - 2, 1, w, 20);
            context.setFillColor(gfx::Color::rgb255(223, 36, 34));
            context.beginPath();
            context.addRoundedRect(badge, 10);
            context.fillPath();
            gfx::drawText(context, *item->badgeValue(), badge.offsetBy(0, 2), font, gfx::Color::white(),
                          gfx::LineBreakMode::Clip, gfx::TextAlignment::Center);
        }
    }
};

TabBar::TabBar() { setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin); }

TabBar::TabBar(const gfx::Rect& frame) : View(frame) {
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
}

TabBar::~TabBar() {
    // Items are shared and may outlive the bar, so their plain pointers to it must be cleared.
    for (auto& item : items_) item->bar_ = nullptr;
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool) {
    // Old items are released before new ones are claimed, so an item in both lists ends up
    // pointing at this bar.
    for (auto& item : items_) item->bar_ = nullptr;
    for (auto& v : views_) v->removeFromSuperview();
    views_.clear();
    items_ = std::move(items);
    // Items and views are built in step: the same index means the same tab in both, which layout
    // and the captured tap index rely on.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->bar_ = this;
        auto v = std::make_shared<ItemView>();
        v->item = items_[i];
        v->setBackgroundColor(gfx::Color::clear());
        // The item views live exactly as long as the bar.
        v->addTarget([this, i](Control&) { tapItem(i); }, ControlEventTouchUpInside);
        addSubview(v);
        views_.push_back(v);
    }
    // The selection survives if its item is in the new list; otherwise nothing is selected, and no
    // other tab takes its place.
    if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end()) selected_.reset();
    setNeedsLayout();
}

void TabBar::setSelectedItem(std::shared_ptr<TabBarItem> item) {
    // The delegate is not told from here, only after a tap.
    selected_ = std::move(item);
    setNeedsLayout();
}

View* TabBar::viewForItem(std::size_t index) const { return index < views_.size() ? views_[index].get() : nullptr; }

void TabBar::tapItem(std::size_t index) {
    if (index >= items_.size() || !items_[index]->isEnabled()) return;
    // The handler replaces the default action entirely: unless it sets the selected item itself,
    // the selection stays as it was and the delegate hears nothing.
    if (tapHandler_) {
        tapHandler_(index);
        return;
    }
    // Selected first, so the delegate already finds the new item when it asks the bar.
    setSelectedItem(items_[index]);
    if (auto d = delegate_.lock()) d->tabBar_didSelectItem(*this, *items_[index]);
}

void TabBar::layoutSubviews() {
    if (views_.empty()) return;
    const double w = bounds().width() / static_cast<double>(views_.size());
    for (std::size_t i = 0; i < views_.size(); ++i) {
        views_[i]->setFrame(gfx::Rect(w * static_cast<double>(i), 0, w, bounds().height()));
        // Compared by identity, so two items with equal titles are still told apart.
        views_[i]->chosen = items_[i] == selected_;
        views_[i]->selectedTint = selectedImageTintColor;
        views_[i]->setNeedsDisplay();
    }
}

void TabBar::draw(gfx::Context& context, const gfx::Rect&) {
    // A background picture takes the place of the colour fill, tint included.
    if (backgroundImage_) {
        context.drawImage(*backgroundImage_, bounds());
        return;
    }
    const gfx::Color base = tintColor.value_or(gfx::Color::white(0.1));
    context.setFillColor(base);
    context.fillRect(bounds());
}

}  // namespace ui
