#pragma once

#include "kits/ImageCache.h"
#include "kits/PhotoView.h"

#include <string>

// A page of the paging viewer that loads its picture through the image cache. A loaded picture posts
// "CanSaveToLocal"; the page remembers whether its own picture has arrived.
class KTPhotoView : public kit::PhotoView, public kit::WebImageManagerDelegate {
public:
    using kit::PhotoView::PhotoView;
    ~KTPhotoView() override;

    void setImageWithURL(const std::string& url) { setImageWithURL_placeholderImage(url, nullptr); }
    void setImageWithURL_placeholderImage(const std::string& url, const gfx::Image::Ptr& placeholder);
    void webImageManager_didFinishWithImage(kit::ImageCache& manager, const gfx::Image::Ptr& image) override;
    bool hasLoadedPicture() const { return loaded_; }

private:
    bool loaded_ = false;
};
