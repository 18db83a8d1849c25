#include "services/DataCache.h"

#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "foundation/Url.h"
#include "foundation/UrlLoader.h"

#include <algorithm>

namespace kit {

DataCache& DataCache::shared() {
    static ns::SharedInstance<DataCache> cache([] { return std::unique_ptr<DataCache>(new DataCache); });
    return cache.get();
}

DataCache::DataCache() : disk_("DataCache") {}

void DataCache::requestURL(const std::string& url, std::weak_ptr<DataCacheDelegate> delegate, DataCacheOptions options) {
    auto target = delegate.lock();
    if (!target) return;
    if (!ns::isWebAddress(url)) {
        target->dataDownloadDidFail(url);
        return;
    }
    if (options.useCache) {
        if (auto it = memory_.find(url); it != memory_.end()) {
            target->dataDownloadDidFinish(url, it->second, true);
            return;
        }
        if (auto data = disk_.dataForKey(url)) {
            memory_[url] = *data;
            target->dataDownloadDidFinish(url, *data, true);
            return;
        }
    }
    if (!options.retryFailed && failed_.count(url)) {
        target->dataDownloadDidFail(url);
        return;
    }
    Pending request{url, delegate, target.get(), options.lowPriority};
    if (options.lowPriority) {
        pending_.push_back(std::move(request));
    } else {
        auto firstLow = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.lowPriority; });
        pending_.insert(firstLow, std::move(request));
    }
    pump();
}

void DataCache::pump() {
    if (fetching_ || pending_.empty()) return;
    fetching_ = true;
    const std::string url = pending_.front().url;
    std::weak_ptr<bool> alive = alive_;
    // The worker only fetches: a fetch may still run while the process exits and this cache is gone, so what
    // it brings is stored on the main thread, and only while the cache lives.
    ns::startWorker([this, url, alive] {
        std::optional<std::string> data;
        ns::UrlRequest request;
        request.url = url;
        request.timeoutSeconds = 15;
        auto response = ns::UrlLoader::send(request);
        if (response.status >= 200 && response.status < 300) data = response.body;
        ns::performOnMain([this, url, alive, data = std::move(data)] {
            if (alive.expired()) return;
            fetching_ = false;
            if (data) disk_.setData(url, *data);
            deliver(url, data ? &*data : nullptr);
            pump();
        });
    });
}

void DataCache::deliver(const std::string& url, const std::string* data) {
    if (data) {
        memory_[url] = *data;
        failed_.erase(url);
    } else {
        failed_[url] = true;
    }
    // Every waiting request for this address is answered by the one fetch.
    std::list<Pending> answered;
    for (auto it = pending_.begin(); it != pending_.end();) {
        auto next = std::next(it);
        if (it->url == url) answered.splice(answered.end(), pending_, it);
        it = next;
    }
    for (auto& request : answered) {
        auto delegate = request.delegate.lock();
        if (!delegate) continue;
        if (data)
            delegate->dataDownloadDidFinish(url, *data, false);
        else
            delegate->dataDownloadDidFail(url);
    }
}

void DataCache::cancelForDelegate(const DataCacheDelegate* delegate) {
    pending_.remove_if([&](const Pending& p) { return p.identity == delegate; });
}

void DataCache::clearMemory() { memory_.clear(); }

void DataCache::removeURL(const std::string& url) {
    memory_.erase(url);
    disk_.removeKey(url);
}

bool DataCache::clearDisk() { return disk_.clear(); }

void DataCache::sweepExpired() { disk_.sweepExpired(); }

}  // namespace kit
