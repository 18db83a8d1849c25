#include "ui/Toolbar.h"

#include <algorithm>

#include "graphics/Context.h"

namespace ui {

namespace {
// As a phone's bar: items sit a margin inside the bar's ends, and two real items that meet keep a gap.
constexpr double kMargin = 12;
constexpr double kItemGap = 10;
}  // namespace

Toolbar::Toolbar() { setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin); }

Toolbar::Toolbar(const gfx::Rect& frame) : View(frame) {
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    items_ = std::move(items);
    setNeedsLayout();
}

void Toolbar::layoutSubviews() {
    for (auto& v : shown_)
        if (v->superviewPointer() == this) v->removeFromSuperview();
    shown_.clear();
    const gfx::Rect b = bounds();
    // Spaces take no gaps: a fixed space is exactly its width, so it stands in for the gap; flexible spaces
    // only share the room left, so the gap stays even when they have none.
    std::vector<double> gapBefore(items_.size(), 0);
    bool afterItem = false;
    double taken = 0;
    int flexible = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& item = *items_[i];
        if (item.isFlexibleSpace()) {
            ++flexible;
            continue;
        }
        const bool space = item.systemItem() == BarButtonSystemItem::FixedSpace;
        if (!space && afterItem) gapBefore[i] = kItemGap;
        afterItem = !space;
        taken += gapBefore[i] + item.preferredWidth();
    }
    const double flexWidth = flexible ? std::max(0.0, b.width() - 2 * kMargin - taken) / flexible : 0;
    double x = kMargin;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto& item = *items_[i];
        x += gapBefore[i];
        const double w = item.isFlexibleSpace() ? flexWidth : item.preferredWidth();
        auto v = item.view();
        const double h = item.customView() ? v->frame().height() : 30;
        v->setFrame(gfx::Rect(x, b.midY() - h / 2, w, h));
        addSubview(v);
        shown_.push_back(v);
        x += w;
    }
}

void Toolbar::draw(gfx::Context& context, const gfx::Rect&) {
    if (backgroundImage_)
        context.drawImage(*backgroundImage_, bounds());
    else
        drawBarBackground(context, bounds(), barStyle_, tintColor);
}

}  // namespace ui
