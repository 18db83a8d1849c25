/*
 * Loads a picture's bytes by address and notifies the observers waiting for it, joining requests
 * for one address into a single load. The first request starts a worker, which tries the disk
 * cache and then the network, and finish reports back on the main thread. Only the worker's part
 * runs elsewhere: waiting_ and generation_ have no lock, so loading and cancelling belong on the
 * main thread.
 */
#include "kits/ImageLoader.h"

#include "foundation/RunLoop.h"
#include "foundation/Url.h"
#include "foundation/UrlLoader.h"
#include "kits/DataCache.h"

namespace kit {

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

void ImageLoader::loadImageForURL(const std::string& url, std::weak_ptr<ImageLoaderObserver> observer) {
    auto& observers = waiting_[url];
    observers.push_back(std::move(observer));
    if (observers.size() > 1) return;  // already loading
    // Tells a restarted load from a cancelled one: after load (1), cancel and load (2), the first
    // worker's result finds 2 instead of 1 and is dropped.
    const unsigned generation = ++nextGeneration_;
    generation_[url] = generation;
    const std::string scheme = ns::urlScheme(url);
    if (scheme != "http" && scheme != "https") {
        ns::performOnMain([this, url, generation] {
            if (generation_.count(url) && generation_[url] == generation) finish(url, nullptr);
        });
        return;
    }
    ns::startWorker([this, url, generation] {
        DiskCache& disk = DataCache::shared().disk();
        std::optional<std::string> bytes = disk.dataForKey(url);
        if (!bytes) {
            ns::UrlRequest request;
            request.url = url;
            request.timeoutSeconds = 30;
            auto response = ns::UrlLoader::send(request);
            // Error replies and empty bodies are not written to disk, so a later load asks the
            // network again.
            if (response.status >= 200 && response.status < 300 && !response.body.empty()) {
                bytes = response.body;
                disk.setData(url, *bytes);
            }
        }
        ns::performOnMain([this, url, generation, bytes = std::move(bytes)] {
            if (generation_.count(url) && generation_[url] == generation) finish(url, bytes ? &*bytes : nullptr);
        });
    });
}

void ImageLoader::cancelLoadForURL(const std::string& url) {
    // Drops all observers of the address; a running worker continues and may still fill the disk
    // cache.
    waiting_.erase(url);
    generation_.erase(url);
}

void ImageLoader::finish(const std::string& url, const std::string* bytes) {
    // State is cleared before anyone is told, so an observer asking for the same address again
    // starts a fresh load.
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
