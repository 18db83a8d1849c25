#pragma once

#include "foundation/LruCache.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"
#include "graphics/PictureDecoder.h"
#include "ui/Control.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class View;
}  // namespace ui

namespace kit {

class ImageCache;

// Told on the main thread when a picture it asked for is there (at once when it was kept).
class WebImageManagerDelegate {
public:
    virtual ~WebImageManagerDelegate() = default;
    virtual void webImageManager_didFinishWithImage(ImageCache& manager, const gfx::Image::Ptr& image) = 0;
    virtual void webImageManager_didFailWithURL(ImageCache& /*manager*/, const std::string& /*url*/) {}
};

// The image download-and-cache: pictures of web addresses (http and https only), decoded ones kept in memory
// and their bytes in the data download-and-cache (memory and the caches folder's disk cache, named by a hash
// of the address). A picture kept decoded in memory is shown at once, inside the call; others are read and
// decoded by the picture decoder on its workers, no larger than the screen, and arrive later on the main thread.
// A memory warning drops the decoded pictures; the disk copies stay. Used from the main thread.
class ImageCache {
public:
    static ImageCache& shared();

    // Cancels the view's pending load; shows a picture kept in memory at once, else the placeholder (when given)
    // until the picture arrives. The placeholder stays when the address is unusable or the load fails.
    void setImageWithURL(ui::ImageView& view, const std::string& url, gfx::Image::Ptr placeholder = {});
    void setImageWithURL(ui::Button& button, const std::string& url, gfx::Image::Ptr placeholder = {},
                         unsigned state = ui::ControlStateNormal);
    void cancelCurrentImageLoad(const ui::View& view);

    // The picture kept decoded in memory, without loading or decoding anything.
    gfx::Image::Ptr cachedImage(const std::string& url);
    // Answers the delegate at once when the picture is in memory, else when it arrives; one load per delegate.
    void downloadWithURL(const std::string& url, const std::weak_ptr<WebImageManagerDelegate>& delegate);
    void cancelForDelegate(const WebImageManagerDelegate* delegate);

    bool isInMemory(const std::string& url) { return memory_.find(url) != nullptr; }
    void clearMemory();
    std::size_t memoryBytes() const { return memory_.bytes(); }  // the decoded pictures kept, in pixel bytes

private:
    class Fetch;
    using Show = std::function<void(const gfx::Image::Ptr&)>;  // null when the load failed

    ImageCache();
    // Starts (or answers at once) one load on behalf of `owner`, replacing any pending one of that owner.
    void load(const void* owner, const std::string& url, Show show);
    void cancel(const void* owner);
    void finish(const void* owner, const Fetch* fetch, const std::string& url,
                const std::shared_ptr<const std::string>& data);
    void decoded(const void* owner, const Fetch* fetch, const std::string& url, gfx::PictureDecoder::Result result);

    ns::LruCache<std::string, gfx::Image::Ptr> memory_;  // decoded pictures within the pictures' budget
    std::map<const void*, std::shared_ptr<Fetch>> pending_;
    ns::ObserverToken memoryWarning_;
};

}  // namespace kit
