#include "ui/Toolbar.h"

#include "graphics/Context.h"

namespace ui {

namespace {
constexpr double kGap = 10;
}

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
    double fixed = 0;
    int flexible = 0;
    for (auto& item : items_) {
        if (item->isFlexibleSpace())
            ++flexible;
        else
            fixed += item->preferredWidth();
    }
    const double gaps = kGap * static_cast<double>(items_.size() + 1);
    const double flexWidth = flexible ? std::max(0.0, b.width() - fixed - gaps) / flexible : 0;
    // Without flexible spaces the items spread evenly.
    const double spread = flexible || items_.empty() ? kGap
                                                     : std::max(kGap, (b.width() - fixed) / static_cast<double>(items_.size() + 1));
    double x = spread;
    for (auto& item : items_) {
        const double w = item->isFlexibleSpace() ? flexWidth : item->preferredWidth();
        auto v = item->view();
        const double h = item->customView() ? v->frame().height() : 30;
        v->setFrame(gfx::Rect(x, b.midY() - h / 2, w, h));
        addSubview(v);
        shown_.push_back(v);
        x += w + spread;
    }
}

void Toolbar::draw(gfx::Context& context, const gfx::Rect&) {
    if (backgroundImage_)
        context.drawImage(*backgroundImage_, bounds());
    else
        drawBarBackground(context, bounds(), barStyle_, tintColor);
}

}  // namespace ui
