#include "services/DataCache.h"

#include "foundation/Configuration.h"
#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "foundation/Url.h"
#include "foundation/UrlLoader.h"
#include "services/DownloadLimits.h"

#include <iterator>

namespace kit {

namespace {

// What fetches are counted by: the name of the address's host.
std::string hostName(const std::string& url) {
    const auto parts = ns::parseUrl(url);
    return parts ? parts->host : "";
}

}  // namespace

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
            target->dataDownloadDidFinish(url, data, true);
            return;
        }
    }
    if (!options.retryFailed && failed_.count(url)) {
        target->dataDownloadDidFail(url);
        return;
    }
    auto [found, added] = jobs_.try_emplace(url);
    Job& job = found->second;
    auto& handles = byDelegate_[target.get()];
    const auto request = job.requests.insert(job.requests.end(), {delegate, target.get(), options, {}});
    request->handle = handles.insert(handles.end(), {url, request});
    if (added) {
        job.source = url;
        job.host = hostName(url);
        job.place = {options.lowPriority, arrivals_++};
        // A request that skips the kept copies has no disk copy to look for.
        enqueue(job, url, options.useCache ? Stage::toRead : Stage::toFetch);
    } else if (!options.lowPriority && job.place.lowPriority) {
        const Stage stage = job.stage;
        dequeue(job);
        job.place.lowPriority = false;
        enqueue(job, url, stage);
    }
    pump();
}

void DataCache::enqueue(Job& job, const std::string& url, Stage stage) {
    job.stage = stage;
    if (stage == Stage::toRead) toRead_.emplace(job.place, url);
    if (stage == Stage::toFetch) hosts_[job.host].waiting.emplace(job.place, url);
}

void DataCache::dequeue(Job& job) {
    if (job.stage == Stage::toRead) toRead_.erase(job.place);
    if (job.stage != Stage::toFetch) return;
    const auto host = hosts_.find(job.host);
    host->second.waiting.erase(job.place);
    if (host->second.unused()) hosts_.erase(host);
}

void DataCache::pump() {
    // The addresses are copied: starting one takes it out of its queue.
    while (reading_ < kReadsAtOnce && !toRead_.empty()) {
        const std::string url = toRead_.begin()->second;
        startRead(url);
    }
    while (const auto next = nextFetch()) {
        const std::string url = (*next)->second;
        startFetch(url);
    }
}

// The first address in queue order among the hosts that have a fetch to spare, while fewer than the most move, and
// are held, in all; the hosts are few.
std::optional<DataCache::Queue::iterator> DataCache::nextFetch() {
    std::size_t fetching = 0, held = 0;
    std::optional<Queue::iterator> next;
    for (auto& [name, host] : hosts_) {
        fetching += host.fetching;
        held += host.fetching + host.idle;
        if (host.waiting.empty() || host.fetching >= kFetchesPerHost) continue;
        if (!next || host.waiting.begin()->first < (*next)->first) next = host.waiting.begin();
    }
    if (fetching >= kFetchesAtOnce || held >= kFetchesHeld) return std::nullopt;
    return next;
}

// The workers hold the disk cache itself, not this object: a worker may still run while the process exits and
// this cache is gone, so what they bring is taken on the main thread only while the cache lives.
void DataCache::startRead(const std::string& url) {
    Job& job = jobs_.at(url);
    dequeue(job);
    job.stage = Stage::reading;
    ++reading_;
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
    Job& job = jobs_.at(url);
    dequeue(job);
    job.stage = Stage::fetching;
    job.idle = false;
    ++hosts_[job.host].fetching;
    using Clock = std::chrono::steady_clock;
    if (!job.fetchBy)
        job.fetchBy = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                         ns::configuration().downloadDeadlineSeconds));
    std::weak_ptr<bool> alive = alive_;
    ns::startWorker([this, alive, disk = disk_, url, source = job.source, fetchBy = *job.fetchBy] {
        ns::UrlRequest request;
        request.url = source;
        request.timeoutSeconds = 15;
        request.waitForReply = false;
        request.maxBodyBytes = kMaxPictureBytes;
        request.idleChanged = [this, alive, url](bool idle) {
            ns::performOnMain([this, alive, url, idle] {
                if (!alive.expired()) fetchIdled(url, idle);
            });
        };
        // A redirect is not followed here: it waits for a fetch of the host it goes to.
        std::string redirect;
        request.shouldFollowRedirect = [&redirect](const std::string& next) {
            redirect = next;
            return false;
        };
        Bytes data;
        // What is left of the deadline after the hops before (none left: the fetch has failed).
        if (const double left = std::chrono::duration<double>(fetchBy - Clock::now()).count(); left > 0) {
            request.deadlineSeconds = left;
            auto response = ns::UrlLoader::send(request);
            if (response.status >= 200 && response.status < 300 && !response.body.empty()) {
                data = std::make_shared<const std::string>(std::move(response.body));
                disk->setData(url, *data);
            } else if (response.status > 0 && response.status < 400 && redirect.empty()) {
                // Nothing, or a reply that is neither bytes nor a way to them: no picture, said as a failed one is.
                ns::UrlLoader::reportUnreadableReply(source);
            }
        }
        ns::performOnMain([this, alive, url, data, redirect] {
            if (!alive.expired()) fetchDone(url, data, redirect);
        });
    });
}

void DataCache::readDone(const std::string& url, const Bytes& data) {
    --reading_;
    if (data) memory_.insert(url, data, data->size());
    const auto found = jobs_.find(url);  // kept while it is read
    Job& job = found->second;
    Requests answered;
    if (data) answered = takeAnswered(job, true);
    // Whoever is left waits for the network.
    if (job.requests.empty()) jobs_.erase(found);
    else enqueue(job, url, Stage::toFetch);
    tell(answered, url, data, true);
    pump();
}

void DataCache::fetchDone(const std::string& url, const Bytes& data, const std::string& redirect) {
    const auto found = jobs_.find(url);  // kept while it is fetched
    Job& job = found->second;
    const auto host = hosts_.find(job.host);
    --(job.idle ? host->second.idle : host->second.fetching);
    if (host->second.unused()) hosts_.erase(host);
    // The next hop keeps the address's place in the queue of the host it goes to.
    if (ns::isWebAddress(redirect) && job.redirects < ns::UrlLoader::kMaxRedirects) {
        ++job.redirects;
        job.source = redirect;
        job.host = hostName(redirect);
        enqueue(job, url, Stage::toFetch);
        pump();
        return;
    }
    if (!redirect.empty()) {
        if (ns::isWebAddress(redirect)) ns::UrlLoader::reportEndlessRedirects(url);
        else ns::UrlLoader::reportUnreadableReply(job.source);
    }
    if (data) {
        memory_.insert(url, data, data->size());
        failed_.erase(url);
    } else {
        failed_.insert(url);
    }
    const Requests answered = takeAnswered(job, false);
    jobs_.erase(found);
    tell(answered, url, data, false);
    pump();
}

void DataCache::fetchIdled(const std::string& url, bool idle) {
    // Told by the fetch before it is done, so its job is there.
    Job& job = jobs_.at(url);
    if (job.idle == idle) return;
    job.idle = idle;
    Host& host = hosts_.at(job.host);
    if (idle) {
        --host.fetching;
        ++host.idle;
        pump();
    } else {
        ++host.fetching;
        --host.idle;
    }
}

DataCache::Requests DataCache::takeAnswered(Job& job, bool fromCache) {
    Requests answered;
    for (auto it = job.requests.begin(); it != job.requests.end();) {
        const auto next = std::next(it);
        if (!fromCache || it->options.useCache) {
            const auto handles = byDelegate_.find(it->identity);
            handles->second.erase(it->handle);
            if (handles->second.empty()) byDelegate_.erase(handles);
            answered.splice(answered.end(), job.requests, it);
        }
        it = next;
    }
    return answered;
}

void DataCache::tell(const Requests& answered, const std::string& url, const Bytes& data, bool fromCache) {
    for (const Request& request : answered) {
        auto delegate = request.delegate.lock();
        if (!delegate) continue;
        if (data)
            delegate->dataDownloadDidFinish(url, data, fromCache);
        else
            delegate->dataDownloadDidFail(url);
    }
}

void DataCache::cancelForDelegate(const DataCacheDelegate* delegate) {
    const auto found = byDelegate_.find(delegate);
    if (found == byDelegate_.end()) return;
    const Handles handles = std::move(found->second);
    byDelegate_.erase(found);
    for (const Handle& handle : handles) {
        const auto job = jobs_.find(handle.url);
        job->second.requests.erase(handle.request);
        // An address nobody waits for any more is not read or fetched; one on its way still is, for the caches.
        const Stage stage = job->second.stage;
        if (job->second.requests.empty() && (stage == Stage::toRead || stage == Stage::toFetch)) {
            dequeue(job->second);
            jobs_.erase(job);
        }
    }
}

void DataCache::clearMemory() { memory_.clear(); }

void DataCache::removeURL(const std::string& url) {
    memory_.erase(url);
    disk_->removeKey(url);
}

bool DataCache::clearDisk() { return disk_->clear(); }

void DataCache::sweepExpired() { disk_->sweepExpired(); }

}  // namespace kit
