#include "services/DataCache.h"

#include "foundation/Configuration.h"
#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "foundation/Url.h"
#include "foundation/UrlLoader.h"
#include "services/DownloadLimits.h"

#include <algorithm>
#include <iterator>

namespace kit {

namespace {

using Clock = std::chrono::steady_clock;

// A fetch's rate is weighed once it has run this long.
constexpr double kGraceSeconds = 0.5;
// A fetch this many times slower than the best of its host is stalled.
constexpr double kSlower = 8;
// A fetch that ended shows its host's pace this long.
constexpr double kRecentSeconds = 5;
// A host tries one more fetch once each that holds a turn has run this long, judges the trial once it has run this
// long, and tries no other for the while after when it showed the link full.
constexpr double kTrialAfterSeconds = 1;
constexpr double kTrialSeconds = 1;
constexpr double kFullSeconds = 5;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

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
    while (const auto next = nextFetch()) startFetch(next->url, next->trial);
}

// The first address in queue order among the hosts that may start one more fetch; the hosts are few.
std::optional<DataCache::Next> DataCache::nextFetch() {
    const auto now = Clock::now();
    std::size_t turnsInAll = 0;
    for (const auto& [name, host] : hosts_) turnsInAll += host.turns;
    std::optional<Queue::iterator> first;
    bool firstIsTrial = false;
    for (auto& [name, host] : hosts_) {
        bool trial = false;
        if (!mayStart(host, turnsInAll, now, trial)) continue;
        if (!first || host.waiting.begin()->first < (*first)->first) {
            first = host.waiting.begin();
            firstIsTrial = trial;
        }
    }
    if (!first) return std::nullopt;
    return Next{(*first)->second, firstIsTrial};
}

bool DataCache::mayStart(const Host& host, std::size_t turnsInAll, Clock::time_point now, bool& trial) const {
    trial = false;
    if (host.waiting.empty() || host.fetching.size() >= kFetchesHeldPerHost) return false;
    if (host.turns == 0 || (host.turns < kFetchesPerHost && turnsInAll < kFetchesAtOnce)) return true;
    if (host.trial || now < host.fullUntil) return false;
    // Each fetch holding a turn shows its pace before another is tried beside it.
    for (const std::string& url : host.fetching) {
        const Job& job = jobs_.at(url);
        if (job.holdsTurn && seconds(now - job.hopBegan) < kTrialAfterSeconds) return false;
    }
    trial = true;
    return true;
}

double DataCache::rate(const Job& job, Clock::time_point now) {
    return static_cast<double>(job.moved) / std::max(seconds(now - job.hopBegan), 1e-3);
}

void DataCache::judge(Host& host, Clock::time_point now) {
    while (!host.finished.empty() && seconds(now - host.finished.front().first) > kRecentSeconds)
        host.finished.pop_front();
    // The host's pace: the best rate of its fetches that ended lately, and of those that have run long enough to show
    // one.
    double best = 0;
    for (const auto& [ended, itsRate] : host.finished) best = std::max(best, itsRate);
    for (const std::string& url : host.fetching) {
        const Job& job = jobs_.at(url);
        if (seconds(now - job.hopBegan) >= kGraceSeconds) best = std::max(best, rate(job, now));
    }
    if (host.trial && seconds(now - host.trialBegan) >= kTrialSeconds) {
        const Job& trial = jobs_.at(*host.trial);
        double others = 0;
        std::int64_t othersMoved = 0;
        for (const std::string& url : host.fetching) {
            const Job& job = jobs_.at(url);
            if (url == *host.trial || !job.holdsTurn) continue;
            others = std::max(others, rate(job, now));
            othersMoved += job.moved - job.movedAtTrial;
        }
        // A trial far faster than the others shows them stalled, and they give their turns below; one no faster than
        // them shows that they share a full link. Where the others moved nothing meanwhile, there is nothing shared.
        if (othersMoved > 0 && rate(trial, now) < kSlower * others)
            host.fullUntil = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFullSeconds));
        host.trial.reset();
    }
    for (const std::string& url : host.fetching) {
        Job& job = jobs_.at(url);
        if (!job.holdsTurn || seconds(now - job.hopBegan) < kGraceSeconds || rate(job, now) * kSlower >= best) continue;
        job.holdsTurn = false;
        --host.turns;
        if (host.trial == url) host.trial.reset();
    }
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

void DataCache::startFetch(const std::string& url, bool trial) {
    Job& job = jobs_.at(url);
    dequeue(job);
    job.stage = Stage::fetching;
    job.hopBegan = Clock::now();
    job.moved = 0;
    job.holdsTurn = true;
    Host& host = hosts_[job.host];
    host.fetching.insert(url);
    ++host.turns;
    if (trial) {
        host.trial = url;
        host.trialBegan = job.hopBegan;
        for (const std::string& other : host.fetching) jobs_.at(other).movedAtTrial = jobs_.at(other).moved;
    }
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
        request.progressed = [this, alive, url](std::int64_t moved) {
            ns::performOnMain([this, alive, url, moved] {
                if (!alive.expired()) fetchMoved(url, moved);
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
    host->second.fetching.erase(url);
    if (job.holdsTurn) --host->second.turns;
    if (host->second.trial == url) host->second.trial.reset();
    const auto now = Clock::now();
    if (data) host->second.finished.emplace_back(now, static_cast<double>(data->size()) /
                                                          std::max(seconds(now - job.hopBegan), 1e-3));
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

void DataCache::fetchMoved(const std::string& url, std::int64_t moved) {
    // Told by the fetch before it is done, so its job is there.
    Job& job = jobs_.at(url);
    job.moved = moved;
    judge(hosts_.at(job.host), Clock::now());
    pump();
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
