/*
 * Shows a page's picture straight from the cache or after a download; both routes end in the same
 * delegate method, so the loaded flag and the notice follow either way.
 */
#include "Classes/Menu/KTPhotoBrowser/KTPhotoView.h"

#include "foundation/NotificationCenter.h"

KTPhotoView::~KTPhotoView() { kit::ImageCache::shared().cancelForDelegate(this); }

void KTPhotoView::setImageWithURL_placeholderImage(const std::string& url, const gfx::Image::Ptr& placeholder) {
    auto& cache = kit::ImageCache::shared();
    // Dropped first, so a late picture from an earlier address cannot replace the new one.
    cache.cancelForDelegate(this);
    loaded_ = false;
    if (auto cached = cache.cachedImage(url)) {
        webImageManager_didFinishWithImage(cache, cached);
        return;
    }
    if (placeholder) setImage(placeholder);
    cache.downloadWithURL(url, sharedAs<KTPhotoView>());
}

void KTPhotoView::webImageManager_didFinishWithImage(kit::ImageCache&, const gfx::Image::Ptr& image) {
    setImage(image);
    loaded_ = true;
    ns::NotificationCenter::defaultCenter().post("CanSaveToLocal");
}
