#pragma once

#include "foundation/LruCache.h"
#include "services/DiskCache.h"

#include <list>
#include <memory>
#include <set>
#include <string>

namespace kit {

// Told on the main thread when data it asked for is there.
class DataCacheDelegate {
public:
    virtual ~DataCacheDelegate() = default;
    virtual void dataDownloadDidFinish(const std::string& url, const std::string& data, bool fromCache) = 0;
    virtual void dataDownloadDidFail(const std::string& /*url*/) {}
};

struct DataCacheOptions {
    bool useCache = true;      // answer from the memory or disk copy when there is one
    bool retryFailed = true;   // ask again for an address that failed before
    bool lowPriority = false;  // queued behind the others
};

// The data download-and-cache: bytes of web addresses (http and https only) kept in memory and on disk
// (the caches folder's "DataCache", files named by a hash of the address). Bytes kept in memory answer at once,
// inside the call. Everything else happens on workers, so the main thread never waits for the disk or the
// network: the disk copy is read, else the address is fetched (high priority first) and what it brings written
// to disk; the answer comes on the main thread. Used from the main thread.
class DataCache {
public:
    static DataCache& shared();

    void requestURL(const std::string& url, std::weak_ptr<DataCacheDelegate> delegate, DataCacheOptions options = {});
    // The delegate hears nothing more about its pending requests.
    void cancelForDelegate(const DataCacheDelegate* delegate);

    void clearMemory();  // on a memory warning
    std::size_t memoryBytes() const { return memory_.bytes(); }  // the bodies kept in memory
    // Forgets one address's kept data (bytes that turned out unusable), in memory and on disk.
    void removeURL(const std::string& url);
    bool clearDisk();  // safe from any thread; false when a file could not be removed
    void sweepExpired();
    DiskCache& disk() { return *disk_; }

    // A few at once, so one slow address holds back none of the others; each fetch ends by the configured deadline.
    static constexpr std::size_t kFetchesAtOnce = 4;
    static constexpr std::size_t kReadsAtOnce = 2;

private:
    DataCache();
    using Bytes = std::shared_ptr<const std::string>;
    struct Pending {
        std::string url;
        std::weak_ptr<DataCacheDelegate> delegate;
        const DataCacheDelegate* identity;
        DataCacheOptions options;
        bool diskLooked = false;  // the disk copy was looked for, or is not wanted
    };
    void pump();
    void startRead(const std::string& url);
    void startFetch(const std::string& url);
    void readDone(const std::string& url, const Bytes& data);
    void fetchDone(const std::string& url, const Bytes& data);
    // Answers the waiting requests for the address (only those that take a kept copy, when it is one).
    void answer(const std::string& url, const Bytes& data, bool fromCache);

    std::shared_ptr<DiskCache> disk_;  // shared with the workers that read and write it
    ns::LruCache<std::string, Bytes> memory_;
    std::set<std::string> failed_;
    std::list<Pending> pending_;  // high priority first
    std::set<std::string> reading_, fetching_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
