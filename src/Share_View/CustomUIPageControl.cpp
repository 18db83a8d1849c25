/*
 * Draws a page control's dots as pictures, with one shared label numbering the current page. Page
 * changes and both picture setters end in the same layout pass, which restyles every dot from the
 * current page. That pass does nothing until both pictures are set, so they may arrive in either
 * order.
 */
#include "Share_View/CustomUIPageControl.h"

#include <algorithm>
#include <string>

#include "graphics/Font.h"

CustomUIPageControl::CustomUIPageControl(const gfx::Rect& frame)
    : ui::PageControl(frame), _numLB(std::make_shared<ui::Label>()) {
    _numLB->setBackgroundColor(gfx::Color::clear());
    _numLB->setTextColor(gfx::Color::black());
    _numLB->setFont(gfx::Font::fontWithName_size("Arial", 14));
    _numLB->setTextAlignment(gfx::TextAlignment::Center);
}

void CustomUIPageControl::setCurrentPage(int page) {
    // The base must take the new page first, because upDateDots reads it back through
    // currentPage().
    ui::PageControl::setCurrentPage(page);
    upDateDots();
}

void CustomUIPageControl::setImagePageStateNormal(gfx::Image::Ptr image) {
    imagePageStateNormal_ = std::move(image);
    upDateDots();
}

void CustomUIPageControl::setImagePageStateHighlighted(gfx::Image::Ptr image) {
    imagePageStateHighlighted_ = std::move(image);
    upDateDots();
}

void CustomUIPageControl::upDateDots() {
    if (!imagePageStateNormal_ || !imagePageStateHighlighted_) return;
    const int count = static_cast<int>(dots().size());
    auto sideOf = [this](int i) { return i == currentPage() ? kCurrentDotSide : kOtherDotSide; };
    // The dots at their own sizes stand in a centred row on the control's middle line, none over another.
    double width = kDotSpacing * std::max(0, count - 1);
    // With three dots the sides add 18 + 6 + 6 = 30 to the two gaps.
    for (int i = 0; i < count; ++i) width += sideOf(i);
    double x = bounds().midX() - width / 2;
    for (int i = 0; i < count; ++i) {
        ui::ImageView& dot = *dots()[i];
        const bool current = i == currentPage();
        const double side = sideOf(i);
        dot.setImage(current ? imagePageStateHighlighted_ : imagePageStateNormal_);
        dot.setFrame({x, bounds().midY() - side / 2, side, side});
        x += side + kDotSpacing;
        if (current) {
            _numLB->setFrame({0, 0, kCurrentDotSide, kCurrentDotSide});
            // Pages count from zero, so page 0 shows "1".
            _numLB->setText(std::to_string(i + 1));
            dot.addSubview(_numLB);
        } else {
            // Clears the number from a dot that is no longer current; looping over a copy keeps
            // the iteration valid while subviews are removed.
            for (const auto& inner : std::vector(dot.subviews())) inner->removeFromSuperview();
        }
    }
}
