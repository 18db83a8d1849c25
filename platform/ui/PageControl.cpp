/*
 * Shows a row of dot image views and turns a tap beside the current dot into a step of one page.
 * currentPage_ is the chosen page and displayedPage_ the one the dots show; they part only when a
 * tap comes while defersCurrentPageDisplay is on. A new page count, size or hiding rule rebuilds
 * the dots, and showPage only swaps their images.
 */
#include "ui/PageControl.h"

#include <algorithm>

#include "graphics/Context.h"
#include "ui/Touch.h"

namespace ui {

namespace {
// The plain dot: a white circle, full for the current page and faint for the others.
gfx::Image::Ptr drawDot(double alpha) {
    gfx::Context context({PageControl::kDotSize, PageControl::kDotSize}, 2);
    context.setFillColor(gfx::Color::white(1, alpha));
    context.fillEllipse(gfx::Rect(0, 0, PageControl::kDotSize, PageControl::kDotSize));
    return context.image();
}

gfx::Image::Ptr plainDot(bool current) {
    // Drawn once, on first use, and shared by all page controls.
    static const gfx::Image::Ptr other = drawDot(0.3), shown = drawDot(1);
    return current ? shown : other;
}
}  // namespace

PageControl::PageControl() = default;

PageControl::PageControl(const gfx::Rect& frame) : Control(frame) {}

gfx::Size PageControl::sizeForNumberOfPages(int pages) {
    const int n = std::max(0, pages);
    // Three pages give 3 * 7 + 2 * 9 = 39; no pages give a width of 0.
    return {n * kDotSize + std::max(0, n - 1) * kDotSpacing, 36};
}

void PageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    // The inner max keeps the upper bound at 0 when there are no pages, as std::clamp needs low <=
    // high.
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, numberOfPages_ - 1));
    displayedPage_ = currentPage_;
    rebuildDots();
}

void PageControl::setCurrentPage(int page) {
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    showPage(currentPage_);
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    rebuildDots();
}

void PageControl::updateCurrentPageDisplay() { showPage(currentPage_); }

void PageControl::boundsSizeDidChange(gfx::Size oldSize) {
    Control::boundsSizeDidChange(oldSize);
    rebuildDots();
}

void PageControl::rebuildDots() {
    for (auto& dot : dots_) dot->removeFromSuperview();
    dots_.clear();
    const gfx::Rect b = bounds();
    const double width = sizeForNumberOfPages(numberOfPages_).width;
    double x = b.midX() - width / 2;
    for (int i = 0; i < numberOfPages_; ++i, x += kDotSize + kDotSpacing) {
        auto dot = std::make_shared<ImageView>(gfx::Rect(x, b.midY() - kDotSize / 2, kDotSize, kDotSize));
        // Lets touches on a dot reach the control itself.
        dot->setUserInteractionEnabled(false);
        dot->setHidden(hidesForSinglePage_ && numberOfPages_ == 1);
        addSubview(dot);
        dots_.push_back(std::move(dot));
    }
    // Uses displayedPage_, so a resize does not reveal a page whose display is still deferred.
    showPage(displayedPage_);
}

void PageControl::showPage(int page) {
    displayedPage_ = page;
    for (int i = 0; i < static_cast<int>(dots_.size()); ++i) dots_[i]->setImage(plainDot(i == page));
}

void PageControl::endTracking(const Touch* touch, const Event&) {
    if (!touch || !bounds().contains(touch->locationInView(this)) || numberOfPages_ < 2) return;
    const double x = touch->locationInView(this).x;
    // The side is judged from the dot on show, using its real frame because a subclass may resize
    // it, while the step counts from currentPage_. Two deferred taps to the right therefore move
    // two pages.
    const double current = displayedPage_ < static_cast<int>(dots_.size()) ? dots_[displayedPage_]->frame().midX()
                                                                           : bounds().midX();
    const int page = std::clamp(currentPage_ + (x < current ? -1 : 1), 0, numberOfPages_ - 1);
    // A tap beyond the first or last page sends no event.
    if (page == currentPage_) return;
    if (defersCurrentPageDisplay)
        currentPage_ = page;
    else
        setCurrentPage(page);
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
