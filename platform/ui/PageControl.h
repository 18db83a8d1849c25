#pragma once

#include <memory>
#include <vector>

#include "ui/Control.h"
#include "ui/ImageView.h"

namespace ui {

// A row of dots, one per page, the current one bright. Each dot is an image view among the control's subviews,
// in page order, so a subclass may give the dots pictures and sizes of its own (after the control has set them,
// in its own setCurrentPage). A tap left or right of the current dot moves one page that way and reports value
// changed.
class PageControl : public Control {
public:
    PageControl();
    explicit PageControl(const gfx::Rect& frame);

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    // Clamped to the pages.
    virtual void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    // While on, a tap changes currentPage but the dots wait for updateCurrentPageDisplay.
    bool defersCurrentPageDisplay = false;
    void updateCurrentPageDisplay();

    // The dot views, in page order.
    const std::vector<std::shared_ptr<ImageView>>& dots() const { return dots_; }
    static gfx::Size sizeForNumberOfPages(int pages);
    gfx::Size sizeThatFits(gfx::Size) const override { return sizeForNumberOfPages(numberOfPages_); }

    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;

protected:
    void endTracking(const Touch* touch, const Event& event) override;
    void boundsSizeDidChange(gfx::Size oldSize) override;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    int displayedPage_ = 0;
    bool hidesForSinglePage_ = false;
    std::vector<std::shared_ptr<ImageView>> dots_;

    void rebuildDots();
    void showPage(int page);
};

}  // namespace ui
