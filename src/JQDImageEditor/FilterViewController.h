#pragma once

#include "JQDImageEditor/BaseFilterTool.h"
#include "JQDImageEditor/FilterWorker.h"
#include "JQDImageEditor/PhotoEditorChild.h"

#include <memory>
#include <vector>

namespace ui {
class ScrollView;
}

// The editor's filter screen: a strip of filter buttons under the picture; a press previews the filter on a copy
// of at most 800 points a side, holding a finger on the preview shows the unfiltered copy, and confirm renders the
// chosen filter on a copy of at most 2048 points a side into the history. The filters run in the filter worker while
// the main thread waits (at most the worker's deadline); a filter that fails there is shown to the user and changes
// nothing. The worker starts as the screen shows, getting its GPU ready meanwhile, and ends as the screen goes off;
// the working copies are made as the screen is entered and let go as it goes off.
class FilterViewController : public PhotoEditorChild {
public:
    explicit FilterViewController(gfx::Image::Ptr image);  // initWithImage:
    void updateImage(const gfx::Image::Ptr& image) override;

    void resetFilterPosition();
    void loadFilters();
    void onFilterButtonPress(int tag);
    void onConfirm();
    void onCancel();

    const std::vector<std::shared_ptr<BaseFilterTool>>& filters() const { return filters_; }
    int filterIndex() const { return filterIndex_; }
    const gfx::Image::Ptr& image() const { return image_; }
    const gfx::Image::Ptr& scaledImage() const { return scaledImage_; }
    const std::shared_ptr<ui::ImageView>& originImageView() const { return originImageView_; }
    const std::shared_ptr<ui::ImageView>& backImageView() const { return backImageView_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<BaseFilterTool>> filters_;
    std::shared_ptr<ui::ImageView> backImageView_;
    int filterIndex_ = 0;
    gfx::Image::Ptr image_;
    std::shared_ptr<ui::ImageView> bottomBar_;
    std::shared_ptr<ui::ImageView> originImageView_;
    gfx::Image::Ptr scaledImage_;
    // The picture the screen was last given, shared with the editor's history.
    gfx::Image::Ptr given_;

    FilterWorker worker_;

    // The upright picture and its copies of at most 800 and 2048 points a side, made as the screen is entered.
    void makeWorkingCopies();

    // Renders the strip's tool at `index` over the source; nothing (and an alert) when it fails.
    gfx::Image::Ptr render(std::size_t index, const gfx::Image::Ptr& source);
};
