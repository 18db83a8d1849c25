#include "services/DataCache.h"

#include "foundation/Configuration.h"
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

DataCache::DataCache() : disk_(std::make_shared<DiskCache>("DataCache")), memory_(ns::budgets().fetchedBytes) {}

void DataCache::requestURL(const std::string& url, std::weak_ptr<DataCacheDelegate> delegate, DataCacheOptions options) {
    auto target = delegate.lock();
    if (!target) return;
    if (!ns::isWebAddress(url)) {
        target->dataDownloadDidFail(url);
        return;
    }
    if (options.useCache) {
        if (const Bytes* kept = memory_.find(url)) {
            const Bytes data = *kept;
            target->dataDownloadDidFinish(url, *data, true);
            return;
        }
    }
    if (!options.retryFailed && failed_.count(url)) {
        target->dataDownloadDidFail(url);
        return;
    }
    Pending request{url, delegate, target.get(), options, !options.useCache};
    if (options.lowPriority) {
        pending_.push_back(std::move(request));
    } else {
        auto firstLow = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.options.lowPriority; });
        pending_.insert(firstLow, std::move(request));
    }
    pump();
}

void DataCache::pump() {
    for (auto& request : pending_) {
        if (reading_.count(request.url) || fetching_.count(request.url)) continue;
        if (!request.diskLooked) {
            if (reading_.size() < kReadsAtOnce) startRead(request.url);
        } else if (fetching_.size() < kFetchesAtOnce) {
            startFetch(request.url);
        }
    }
}

// The workers hold the disk cache itself, not this object: a worker may still run while the process exits and
// this cache is gone, so what they bring is taken on the main thread only while the cache lives.
void DataCache::startRead(const std::string& url) {
    reading_.insert(url);
    std::weak_ptr<bool> alive = alive_;
    ns::startWorker([this, alive, disk = disk_, url] {
        auto kept = disk->dataForKey(url);
        Bytes data = kept ? std::make_shared<const std::string>(std::move(*kept)) : nullptr;
        ns::performOnMain([this, alive, url, data] {
            if (!alive.expired()) readDone(url, data);
        });
    });
}

void DataCache::startFetch(const std::string& url) {
    fetching_.insert(url);
    std::weak_ptr<bool> alive = alive_;
    ns::startWorker([this, alive, disk = disk_, url, deadline = ns::configuration().downloadDeadlineSeconds] {
        ns::UrlRequest request;
        request.url = url;
        request.timeoutSeconds = 15;
        request.deadlineSeconds = deadline;
        auto response = ns::UrlLoader::send(request);
        Bytes data;
        if (response.status >= 200 && response.status < 300) {
            data = std::make_shared<const std::string>(std::move(response.body));
            disk->setData(url, *data);
        }
        ns::performOnMain([this, alive, url, data] {
            if (!alive.expired()) fetchDone(url, data);
        });
    });
}

void DataCache::readDone(const std::string& url, const Bytes& data) {
    reading_.erase(url);
    if (data) {
        memory_.insert(url, data, data->size());
        answer(url, data, true);
    }
    for (auto& request : pending_)
        if (request.url == url) request.diskLooked = true;
    pump();
}

void DataCache::fetchDone(const std::string& url, const Bytes& data) {
    fetching_.erase(url);
    if (data) {
        memory_.insert(url, data, data->size());
        failed_.erase(url);
    } else {
        failed_.insert(url);
    }
    answer(url, data, false);
    pump();
}

void DataCache::answer(const std::string& url, const Bytes& data, bool fromCache) {
    // Every waiting request for this address is answered by the one read or fetch.
    std::list<Pending> answered;
    for (auto it = pending_.begin(); it != pending_.end();) {
        auto next = std::next(it);
        if (it->url == url && (!fromCache || it->options.useCache)) answered.splice(answered.end(), pending_, it);
        it = next;
    }
    for (auto& request : answered) {
        auto delegate = request.delegate.lock();
        if (!delegate) continue;
        if (data)
            delegate->dataDownloadDidFinish(url, *data, fromCache);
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
    disk_->removeKey(url);
}

bool DataCache::clearDisk() { return disk_->clear(); }

void DataCache::sweepExpired() { disk_->sweepExpired(); }

}  // namespace kit
