#include "kits/ImageCache.h"

#include "foundation/Configuration.h"
#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "services/DataCache.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include <algorithm>

namespace kit {

// One load on behalf of one view or delegate; the data download-and-cache holds it only weakly, so dropping it
// from the pending list is what cancels it.
class ImageCache::Fetch : public DataCacheDelegate {
public:
    Fetch(ImageCache& cache, const void* owner, Show show) : cache_(cache), owner_(owner), show_(std::move(show)) {}

    void dataDownloadDidFinish(const std::string& url, const std::string& data, bool) override {
        cache_.finish(owner_, this, url, &data);
    }
    void dataDownloadDidFail(const std::string& url) override { cache_.finish(owner_, this, url, nullptr); }
    void show(const gfx::Image::Ptr& image) const { show_(image); }

private:
    ImageCache& cache_;
    const void* owner_;
    Show show_;
};

ImageCache& ImageCache::shared() {
    static ns::SharedInstance<ImageCache> cache([] { return std::unique_ptr<ImageCache>(new ImageCache); });
    return cache.get();
}

ImageCache::ImageCache() : memory_(ns::budgets().pictureBytes) {
    memoryWarning_ = ns::NotificationCenter::defaultCenter().addObserver(
        ui::kApplicationDidReceiveMemoryWarningNotification, [this](const ns::Notification&) { clearMemory(); });
}

void ImageCache::setImageWithURL(ui::ImageView& view, const std::string& url, gfx::Image::Ptr placeholder) {
    cancel(&view);
    if (auto image = memoryImage(url)) {
        view.setImage(image);
        return;
    }
    view.setImage(std::move(placeholder));
    std::weak_ptr<ui::ImageView> target = view.sharedAs<ui::ImageView>();
    load(&view, url, [target](const gfx::Image::Ptr& image) {
        if (auto shown = target.lock(); shown && image) shown->setImage(image);
    });
}

void ImageCache::setImageWithURL(ui::Button& button, const std::string& url, gfx::Image::Ptr placeholder,
                                 unsigned state) {
    cancel(&button);
    if (auto image = memoryImage(url)) {
        button.setImage(image, state);
        return;
    }
    button.setImage(std::move(placeholder), state);
    std::weak_ptr<ui::Button> target = button.sharedAs<ui::Button>();
    load(&button, url, [target, state](const gfx::Image::Ptr& image) {
        if (auto shown = target.lock(); shown && image) shown->setImage(image, state);
    });
}

void ImageCache::cancelCurrentImageLoad(const ui::View& view) { cancel(&view); }

gfx::Image::Ptr ImageCache::memoryImage(const std::string& url) {
    const gfx::Image::Ptr* kept = memory_.find(url);
    return kept ? *kept : nullptr;
}

gfx::Image::Ptr ImageCache::cachedImage(const std::string& url) {
    if (auto image = memoryImage(url)) return image;
    auto data = DataCache::shared().disk().dataForKey(url);
    if (!data) return nullptr;
    auto image = gfx::Image::decode(*data);
    if (!image) {
        DataCache::shared().removeURL(url);
        return nullptr;
    }
    memory_.insert(url, image, image->pixelBytes());
    return image;
}

void ImageCache::downloadWithURL(const std::string& url, const std::weak_ptr<WebImageManagerDelegate>& delegate) {
    auto target = delegate.lock();
    if (!target) return;
    cancel(target.get());
    if (auto image = memoryImage(url)) {
        target->webImageManager_didFinishWithImage(*this, image);
        return;
    }
    load(target.get(), url, [this, delegate, url](const gfx::Image::Ptr& image) {
        auto told = delegate.lock();
        if (!told) return;
        if (image)
            told->webImageManager_didFinishWithImage(*this, image);
        else
            told->webImageManager_didFailWithURL(*this, url);
    });
}

void ImageCache::cancelForDelegate(const WebImageManagerDelegate* delegate) { cancel(delegate); }

void ImageCache::load(const void* owner, const std::string& url, Show show) {
    auto fetch = std::make_shared<Fetch>(*this, owner, std::move(show));
    pending_[owner] = fetch;
    DataCache::shared().requestURL(url, fetch);
}

void ImageCache::cancel(const void* owner) {
    auto pending = pending_.find(owner);
    if (pending == pending_.end()) return;
    DataCache::shared().cancelForDelegate(pending->second.get());
    pending_.erase(pending);
}

void ImageCache::finish(const void* owner, const Fetch* fetch, const std::string& url, const std::string* data) {
    auto pending = pending_.find(owner);
    if (pending == pending_.end() || pending->second.get() != fetch) return;
    if (!data) {
        const std::shared_ptr<Fetch> failed = pending->second;
        pending_.erase(pending);
        failed->show(nullptr);
        return;
    }
    decodes_.push_back({owner, pending->second, url, *data});
    decodeNext();
}

// Decoding a large picture takes milliseconds, so it happens on a worker and a scrolling list never waits for it.
void ImageCache::decodeNext() {
    if (decoding_ || decodes_.empty()) return;
    decoding_ = true;
    Decode job = std::move(decodes_.front());
    decodes_.pop_front();
    std::weak_ptr<bool> alive = alive_;
    ns::startWorker([this, alive, job = std::move(job)]() mutable {
        gfx::Image::Ptr image;
        try {
            image = gfx::Image::decode(job.bytes);
        } catch (...) {
            image = nullptr;  // whatever the bytes did to the decoder, they are no picture
        }
        ns::performOnMain([this, alive, job = std::move(job), image] {
            if (!alive.lock()) return;
            decoding_ = false;
            decoded(job, image);
            decodeNext();
        });
    });
}

void ImageCache::decoded(const Decode& job, const gfx::Image::Ptr& image) {
    // Bytes that are no picture (an error page, say) are not kept, so the next try loads again.
    if (image)
        memory_.insert(job.url, image, image->pixelBytes());
    else
        DataCache::shared().removeURL(job.url);
    auto pending = pending_.find(job.owner);
    const std::shared_ptr<Fetch> fetch = job.fetch.lock();
    if (!fetch || pending == pending_.end() || pending->second != fetch) return;  // cancelled meanwhile
    pending_.erase(pending);
    fetch->show(image);
}

void ImageCache::clearMemory() { memory_.clear(); }

}  // namespace kit
