#include "services/ImageLoader.h"

#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "services/DataCache.h"

namespace kit {

// One address's load; the data download-and-cache holds it only weakly, so forgetting it is what cancels it.
class ImageLoader::Load : public DataCacheDelegate, public std::enable_shared_from_this<ImageLoader::Load> {
public:
    explicit Load(ImageLoader& loader) : loader_(loader) {}

    // Kept bytes answer inside the request, so the answer is passed on from the main loop, never at once.
    void dataDownloadDidFinish(const std::string& url, const std::shared_ptr<const std::string>& data, bool) override {
        pass(url, data);
    }
    void dataDownloadDidFail(const std::string& url) override { pass(url, nullptr); }

private:
    void pass(const std::string& url, std::shared_ptr<const std::string> bytes) {
        std::weak_ptr<Load> self = weak_from_this();
        ns::performOnMain([&loader = loader_, self, url, bytes] {
            if (auto load = self.lock()) loader.finishIfCurrent(url, load.get(), bytes);
        });
    }

    ImageLoader& loader_;
};

ImageLoader& ImageLoader::shared() {
    static ns::SharedInstance<ImageLoader> loader([] { return std::unique_ptr<ImageLoader>(new ImageLoader); });
    return loader.get();
}

void ImageLoader::loadImageForURL(const std::string& url, std::weak_ptr<ImageLoaderObserver> observer) {
    auto& observers = waiting_[url];
    observers.push_back(std::move(observer));
    if (observers.size() > 1) return;  // already loading
    auto load = std::make_shared<Load>(*this);
    loads_[url] = load;
    DataCache::shared().requestURL(url, load);
}

void ImageLoader::cancelLoadForURL(const std::string& url) {
    waiting_.erase(url);
    loads_.erase(url);
}

void ImageLoader::finishIfCurrent(const std::string& url, const Load* load,
                                  const std::shared_ptr<const std::string>& bytes) {
    // A load cancelled, or replaced by a later one, for this address has nobody left to tell.
    if (auto current = loads_.find(url); current != loads_.end() && current->second.get() == load) finish(url, bytes);
}

void ImageLoader::finish(const std::string& url, const std::shared_ptr<const std::string>& bytes) {
    auto observers = std::move(waiting_[url]);
    waiting_.erase(url);
    loads_.erase(url);
    for (auto& weak : observers) {
        auto observer = weak.lock();
        if (!observer) continue;
        if (bytes)
            observer->imageLoaderDidLoad(url, bytes);
        else
            observer->imageLoaderDidFailToLoad(url, "The picture could not be loaded.");
    }
}

}  // namespace kit
