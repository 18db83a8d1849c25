#pragma once

#include "Share_View/ImageShowView/MyPhoto.h"
#include "services/ImageLoader.h"
#include "ui/ViewController.h"

#include <memory>

namespace kit {
class PhotoView;
}

// The full-screen photo viewer: shows the photos of its source, starting at the first, each loaded from its address
// by the photo viewer's picture loader. It hides the bottom bar while it is on the navigation stack.
class EGOPhotoViewController : public ui::ViewController, public kit::ImageLoaderObserver {
public:
    explicit EGOPhotoViewController(std::shared_ptr<MyPhotoSource> source);  // initWithPhotoSource:
    ~EGOPhotoViewController() override;

    // What every screen does with a tapped picture: one photo of the address, in a viewer pushed on the screen's
    // navigation stack, animated. Nothing happens outside a navigation stack.
    static void showPhotoOfAddress(ui::ViewController& screen, const std::string& address);

    const std::shared_ptr<MyPhotoSource>& photoSource() const { return photoSource_; }
    int currentPhotoIndex() const { return pageIndex_; }
    kit::PhotoView* photoView() const { return photoView_.get(); }

    void imageLoaderDidLoad(const ns::Notification& notification) override;
    void imageLoaderDidFailToLoad(const ns::Notification& notification) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<MyPhotoSource> photoSource_;
    int pageIndex_ = 0;
    std::shared_ptr<kit::PhotoView> photoView_;
};
