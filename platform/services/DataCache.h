#pragma once

#include "services/DiskCache.h"

#include <list>
#include <map>
#include <memory>
#include <mutex>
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
// (the caches folder's "DataCache", files named by a hash of the address). A request whose data is kept
// is answered at once, inside the call; others are fetched by a worker, one at a time, high priority
// first, and answered on the main thread. Used from the main thread.
class DataCache {
public:
    static DataCache& shared();

    void requestURL(const std::string& url, std::weak_ptr<DataCacheDelegate> delegate, DataCacheOptions options = {});
    // The delegate hears nothing more about its pending requests.
    void cancelForDelegate(const DataCacheDelegate* delegate);

    void clearMemory();  // on a memory warning
    // Forgets one address's kept data (bytes that turned out unusable), in memory and on disk.
    void removeURL(const std::string& url);
    bool clearDisk();  // safe from any thread; false when a file could not be removed
    void sweepExpired();
    DiskCache& disk() { return disk_; }

private:
    DataCache();
    struct Pending {
        std::string url;
        std::weak_ptr<DataCacheDelegate> delegate;
        const DataCacheDelegate* identity;
        bool lowPriority;
    };
    void pump();
    void deliver(const std::string& url, const std::string* data);

    DiskCache disk_;
    std::map<std::string, std::string> memory_;
    std::map<std::string, bool> failed_;
    std::list<Pending> pending_;
    bool fetching_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
