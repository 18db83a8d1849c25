#pragma once

#include "Classes/Menu/KTPhotoBrowser/KTPhotoBrowserDataSource.h"
#include "kits/ThumbsView.h"
#include "ui/ViewController.h"

#include <memory>

namespace ui {
class ActivityIndicatorView;
}

// A grid of thumbnails of a picture data source; a thumbnail opens the paging viewer on its picture.
class KTThumbsViewController : public ui::ViewController, public kit::ThumbsViewDataSource, public kit::ThumbViewOwner {
public:
    void setDataSource(std::shared_ptr<KTPhotoBrowserDataSource> dataSource);
    const std::shared_ptr<KTPhotoBrowserDataSource>& dataSource() const { return dataSource_; }
    void reloadThumbs();
    // Every thumbnail built anew.
    void reloadThumbsInMyfav();
    kit::ThumbsView& thumbsView() { return (void)view(), *scrollView_; }

    void didSelectThumbAtIndex(int index) override;
    int thumbsViewNumberOfThumbs(kit::ThumbsView&) override;
    std::shared_ptr<kit::ThumbView> thumbsView_thumbForIndex(kit::ThumbsView& grid, int index) override;

protected:
    void loadView() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    virtual void willLoadThumbs() {}
    virtual void didLoadThumbs() {}
    // The grey spinner in the middle of the grid, made on first use.
    ui::ActivityIndicatorView& activityIndicator();

    std::shared_ptr<kit::ThumbsView> scrollView_;
    std::shared_ptr<KTPhotoBrowserDataSource> dataSource_;

private:
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView_;
    bool viewDidAppearOnce_ = false;
    bool navbarWasTranslucent_ = false;
};
