#include "services/ImageLoader.h"

#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "foundation/Url.h"
#include "foundation/UrlLoader.h"
#include "services/DataCache.h"

namespace kit {

ImageLoader& ImageLoader::shared() {
    static ns::SharedInstance<ImageLoader> loader([] { return std::unique_ptr<ImageLoader>(new ImageLoader); });
    return loader.get();
}

void ImageLoader::loadImageForURL(const std::string& url, std::weak_ptr<ImageLoaderObserver> observer) {
    auto& observers = waiting_[url];
    observers.push_back(std::move(observer));
    if (observers.size() > 1) return;  // already loading
    const unsigned generation = ++nextGeneration_;
    generation_[url] = generation;
    if (!ns::isWebAddress(url)) {
        ns::performOnMain([this, url, generation] {
            finishIfCurrent(url, generation, nullptr);
        });
        return;
    }
    // Kept bytes answer from the disk cache; the worker only fetches, and what it brings is stored on the main
    // thread, since a fetch may still run while the process exits and the caches are gone.
    if (auto kept = DataCache::shared().disk().dataForKey(url)) {
        ns::performOnMain([this, url, generation, bytes = std::move(*kept)] {
            finishIfCurrent(url, generation, &bytes);
        });
        return;
    }
    ns::startWorker([this, url, generation] {
        std::optional<std::string> bytes;
        ns::UrlRequest request;
        request.url = url;
        request.timeoutSeconds = 30;
        auto response = ns::UrlLoader::send(request);
        if (response.status >= 200 && response.status < 300 && !response.body.empty()) bytes = response.body;
        ns::performOnMain([this, url, generation, bytes = std::move(bytes)] {
            if (bytes) DataCache::shared().disk().setData(url, *bytes);
            finishIfCurrent(url, generation, bytes ? &*bytes : nullptr);
        });
    });
}

void ImageLoader::cancelLoadForURL(const std::string& url) {
    waiting_.erase(url);
    generation_.erase(url);
}

void ImageLoader::finishIfCurrent(const std::string& url, unsigned generation, const std::string* bytes) {
    // A load cancelled, or replaced by a later one, for this address has nobody left to tell.
    if (auto current = generation_.find(url); current != generation_.end() && current->second == generation)
        finish(url, bytes);
}

void ImageLoader::finish(const std::string& url, const std::string* bytes) {
    auto observers = std::move(waiting_[url]);
    waiting_.erase(url);
    generation_.erase(url);
    ns::Notification notification;
    notification.name = bytes ? "ImageLoaderDidLoad" : "ImageLoaderDidFailToLoad";
    notification.userInfo =
        bytes ? ns::Value::dictionary({{"image", ns::Value::bytes(ns::Bytes(bytes->begin(), bytes->end()))}, {"imageURL", url}})
              : ns::Value::dictionary({{"error", "The picture could not be loaded."}, {"imageURL", url}});
    for (auto& weak : observers) {
        auto observer = weak.lock();
        if (!observer) continue;
        if (bytes)
            observer->imageLoaderDidLoad(notification);
        else
            observer->imageLoaderDidFailToLoad(notification);
    }
}

}  // namespace kit
