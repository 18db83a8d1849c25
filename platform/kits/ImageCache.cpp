/*
 * Puts pictures into image views, buttons and delegates by address, keeping decoded ones in
 * memory. A request first cancels its owner's pending load, then either answers from memory_ or
 * starts a Fetch, whose bytes come from DataCache, pass through finish to the decoder and end in
 * decoded, which stores and shows the picture. pending_ holds one Fetch per owner, and a late
 * result is delivered only while that same Fetch is still there. Owner pointers serve as keys and
 * are not dereferenced; the callbacks reach views and delegates through weak pointers.
 */
#include "kits/ImageCache.h"

#include "foundation/Configuration.h"
#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "services/DataCache.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <algorithm>

namespace kit {

// One load on behalf of one view or delegate; the data download-and-cache holds it only weakly, so dropping it
// from the pending list is what cancels it.
class ImageCache::Fetch : public DataCacheDelegate {
public:
    Fetch(ImageCache& cache, const void* owner, Show show) : cache_(cache), owner_(owner), show_(std::move(show)) {}

    void dataDownloadDidFinish(const std::string& url, const std::shared_ptr<const std::string>& data, bool) override {
        cache_.finish(owner_, this, url, data);
    }
    // Failure takes the same path as success, with null data as its mark.
    void dataDownloadDidFail(const std::string& url) override { cache_.finish(owner_, this, url, nullptr); }
    void show(const gfx::Image::Ptr& image) const { show_(image); }

    gfx::PictureDecoder::Ticket decoding;  // its bytes being decoded; let go of with the load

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
    // Comes before the memory lookup, so an older load cannot later overwrite a picture shown at
    // once.
    cancel(&view);
    if (auto image = cachedImage(url)) {
        view.setImage(image);
        return;
    }
    view.setImage(std::move(placeholder));
    std::weak_ptr<ui::ImageView> target = view.sharedAs<ui::ImageView>();
    load(&view, url, [target](const gfx::Image::Ptr& image) {
        // A null image means the load failed, which leaves the placeholder in place.
        if (auto shown = target.lock(); shown && image) shown->setImage(image);
    });
}

void ImageCache::setImageWithURL(ui::Button& button, const std::string& url, gfx::Image::Ptr placeholder,
                                 unsigned state) {
    // The key is the button without its state, so a load for one state cancels a pending load for
    // another state of the same button.
    cancel(&button);
    if (auto image = cachedImage(url)) {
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

gfx::Image::Ptr ImageCache::cachedImage(const std::string& url) {
    const gfx::Image::Ptr* kept = memory_.find(url);
    return kept ? *kept : nullptr;
}

void ImageCache::downloadWithURL(const std::string& url, const std::weak_ptr<WebImageManagerDelegate>& delegate) {
    // The lock also keeps the delegate alive while it is answered inside this call.
    auto target = delegate.lock();
    if (!target) return;
    cancel(target.get());
    if (auto image = cachedImage(url)) {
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
    // Entered before the request, since an unusable address can be answered inside requestURL and
    // finish ignores an answer without a matching entry.
    pending_[owner] = fetch;
    DataCache::shared().requestURL(url, fetch);
}

void ImageCache::cancel(const void* owner) {
    auto pending = pending_.find(owner);
    if (pending == pending_.end()) return;
    // The data cache is told while the Fetch still exists; erasing the entry then lets go of it
    // together with its decoding ticket.
    DataCache::shared().cancelForDelegate(pending->second.get());
    pending_.erase(pending);
}

// A picture is never shown larger than the screen, so it is decoded no larger, and shown at its own pixels.
void ImageCache::finish(const void* owner, const Fetch* fetch, const std::string& url,
                        const std::shared_ptr<const std::string>& data) {
    auto pending = pending_.find(owner);
    // The owner may have started another load since; comparing the Fetch as well as the owner
    // keeps the old answer from ending the new load.
    if (pending == pending_.end() || pending->second.get() != fetch) return;
    if (!data) {
        // Held locally and taken off the list first, so the callback can start a new load for the
        // same owner without its entry being erased afterwards.
        const std::shared_ptr<Fetch> failed = pending->second;
        pending_.erase(pending);
        failed->show(nullptr);
        return;
    }
    // With a 640 × 960 screen, a picture of 1280 × 100 is decoded to 640 × 50. The ticket lives in
    // the Fetch, so cancelling the load releases the decoding too.
    pending->second->decoding = gfx::PictureDecoder::shared().decodeLater(
        data, {ui::Screen::main().currentModeSize()}, [this, owner, fetch, url](gfx::PictureDecoder::Result result) {
            decoded(owner, fetch, url, std::move(result));
        });
}

void ImageCache::decoded(const void* owner, const Fetch* fetch, const std::string& url,
                         gfx::PictureDecoder::Result result) {
    // Bytes that are no picture (an error page, say) or one cut short are not kept, so the next try loads again; a
    // picture cut short shows meanwhile as far as it goes.
    if (result.unusable)
        DataCache::shared().removeURL(url);
    else if (result.image)
        memory_.insert(url, result.image, result.image->pixelBytes());
    // Checked only after storing, so a result that arrives for a cancelled load still serves later
    // requests.
    auto pending = pending_.find(owner);
    if (pending == pending_.end() || pending->second.get() != fetch) return;  // cancelled meanwhile
    const std::shared_ptr<Fetch> done = std::move(pending->second);
    pending_.erase(pending);
    done->show(result.image);
}

// Pending loads go on and put their pictures into memory again when they arrive.
void ImageCache::clearMemory() { memory_.clear(); }

}  // namespace kit
