#pragma once

#include "foundation/LruCache.h"
#include "services/DiskCache.h"

#include <chrono>
#include <compare>
#include <deque>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace kit {

// Told on the main thread when data it asked for is there: the bytes the cache holds, shared rather than copied, so
// that handing them on to a worker costs the main thread nothing.
class DataCacheDelegate {
public:
    virtual ~DataCacheDelegate() = default;
    virtual void dataDownloadDidFinish(const std::string& url, const std::shared_ptr<const std::string>& data,
                                       bool fromCache) = 0;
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
// to disk; the answer comes on the main thread. What it fetches are pictures: a body longer than a picture's cap
// fails, and so does a reply without bytes or redirects without an end, told to the request layer's failure
// observer as a failed exchange is. Used from the main thread.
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

    // A few at once, so one slow address holds back none of the others, and fewer from each host, so a host that
    // stalls holds back none of the others: a host is counted by its name, whatever port reaches it, and a redirect
    // against the host it goes to. A host's turns follow what its link carries. A fetch that moves far slower than
    // its host's others do, or did a moment ago, is a stalled address and gives its turn to the next of its host while
    // it runs on. Fetches that all move slowly together share a slow link: starting more helps none, so a host with
    // no turn to spare tries one more fetch at a time, and only goes on while that does not show its link full. A
    // host always has a turn while it holds none, and no host runs more than kFetchesHeldPerHost at once, so stalled
    // fetches of one host, however many, hold no other host's turns. Each fetch, its redirects included, ends by the
    // configured deadline.
    static constexpr std::size_t kFetchesAtOnce = 8;
    static constexpr std::size_t kFetchesPerHost = 4;
    static constexpr std::size_t kFetchesHeldPerHost = 64;
    static constexpr std::size_t kReadsAtOnce = 2;

private:
    DataCache();
    using Bytes = std::shared_ptr<const std::string>;
    struct Request;
    using Requests = std::list<Request>;
    // Where one delegate's request waits: its address and its place among the address's requests.
    struct Handle {
        std::string url;
        Requests::iterator request;
    };
    using Handles = std::list<Handle>;
    struct Request {
        std::weak_ptr<DataCacheDelegate> delegate;
        const DataCacheDelegate* identity;
        DataCacheOptions options;
        Handles::iterator handle;  // among its delegate's
    };
    // Queues run high priority first, then in the order the addresses came.
    struct Place {
        bool lowPriority;
        std::uint64_t order;
        auto operator<=>(const Place&) const = default;
    };
    using Queue = std::map<Place, std::string>;
    enum class Stage { toRead, reading, toFetch, fetching };
    using Clock = std::chrono::steady_clock;
    // One address's waiting requests, in the order they came, and how far its bytes are.
    struct Job {
        Requests requests;
        std::string source;  // what is fetched: the address, or where its redirects have led so far
        std::string host;    // the name of the source's host, which its fetch counts against
        Stage stage = Stage::toRead;
        Place place{};
        int redirects = 0;
        // When the fetch, its redirects included, must have ended; set as it starts.
        std::optional<Clock::time_point> fetchBy;
        // The hop being fetched: when it began, the bytes it moved so far, and whether it holds one of its host's
        // turns.
        Clock::time_point hopBegan{};
        std::int64_t moved = 0;
        std::int64_t movedAtTrial = 0;  // as its host's latest trial began
        bool holdsTurn = false;
    };
    struct Host {
        Queue waiting;                     // addresses to fetch
        std::set<std::string> fetching;    // addresses being fetched, whether they hold a turn or not
        std::size_t turns = 0;             // of those, the ones holding a turn
        std::optional<std::string> trial;  // one more fetch, started to see whether the link has room for it
        Clock::time_point trialBegan{};
        Clock::time_point fullUntil{};     // a trial showed the link full: no other is tried until then
        std::deque<std::pair<Clock::time_point, double>> finished;  // when fetches of it ended lately, and their rates
        bool unused() const { return waiting.empty() && fetching.empty(); }
    };

    void pump();
    struct Next {
        std::string url;
        bool trial;
    };
    std::optional<Next> nextFetch();
    void enqueue(Job& job, const std::string& url, Stage stage);
    void dequeue(Job& job);
    void startRead(const std::string& url);
    void startFetch(const std::string& url, bool trial);
    void readDone(const std::string& url, const Bytes& data);
    // What a fetch brought: the bytes, or the address a redirect leads to next, or neither when it failed.
    void fetchDone(const std::string& url, const Bytes& data, const std::string& redirect);
    // The address's fetch has moved this many bytes so far.
    void fetchMoved(const std::string& url, std::int64_t moved);
    // Takes the turns of the host's fetches that move far slower than its others, and judges its trial.
    void judge(Host& host, Clock::time_point now);
    // Whether the host may start one more fetch now; a trial of its link when `trial` says so.
    bool mayStart(const Host& host, std::size_t turnsInAll, Clock::time_point now, bool& trial) const;
    // Bytes a second since the fetch's hop began.
    static double rate(const Job& job, Clock::time_point now);
    // Takes the address's requests that the data answers (only those that take a kept copy, when it is one) out of
    // waiting, so that a delegate told may ask again.
    Requests takeAnswered(Job& job, bool fromCache);
    static void tell(const Requests& answered, const std::string& url, const Bytes& data, bool fromCache);

    std::shared_ptr<DiskCache> disk_;  // shared with the workers that read and write it
    ns::LruCache<std::string, Bytes> memory_;
    std::set<std::string> failed_;
    std::unordered_map<std::string, Job> jobs_;
    std::unordered_map<const DataCacheDelegate*, Handles> byDelegate_;
    Queue toRead_;
    std::unordered_map<std::string, Host> hosts_;
    std::size_t reading_ = 0;
    std::uint64_t arrivals_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
