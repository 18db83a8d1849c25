#include "Share_View/CustomUIPageControl.h"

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
    for (int i = 0; i < static_cast<int>(dots().size()); ++i) {
        ui::ImageView& dot = *dots()[i];
        const bool current = i == currentPage();
        dot.setImage(current ? imagePageStateHighlighted_ : imagePageStateNormal_);
        const double side = current ? kCurrentDotSide : kOtherDotSide;
        dot.setFrame({dot.frame().origin.x, dot.frame().origin.y, side, side});
        if (current) {
            _numLB->setFrame({0, 0, kCurrentDotSide, kCurrentDotSide});
            _numLB->setText(std::to_string(i + 1));
            dot.addSubview(_numLB);
        } else {
            for (const auto& inner : std::vector(dot.subviews())) inner->removeFromSuperview();
        }
    }
}
