#pragma once

#include <memory>

#include "graphics/Image.h"
#include "ui/Label.h"
#include "ui/PageControl.h"

// A page control whose dots are pictures: the current page a larger dot carrying its page number, the others
// small ones, in a centred row. Until both pictures are given it keeps the plain dots.
class CustomUIPageControl : public ui::PageControl {
public:
    explicit CustomUIPageControl(const gfx::Rect& frame);

    void setCurrentPage(int page) override;
    const gfx::Image::Ptr& imagePageStateNormal() const { return imagePageStateNormal_; }
    void setImagePageStateNormal(gfx::Image::Ptr image);
    const gfx::Image::Ptr& imagePageStateHighlighted() const { return imagePageStateHighlighted_; }
    void setImagePageStateHighlighted(gfx::Image::Ptr image);
    void upDateDots();

    const std::shared_ptr<ui::Label>& numberLabel() const { return _numLB; }

    static constexpr double kCurrentDotSide = 18;
    static constexpr double kOtherDotSide = 6;

private:
    gfx::Image::Ptr imagePageStateNormal_;
    gfx::Image::Ptr imagePageStateHighlighted_;
    std::shared_ptr<ui::Label> _numLB;
};
