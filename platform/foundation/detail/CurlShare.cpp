#include "foundation/detail/CurlShare.h"

#include <array>
#include <atomic>
#include <optional>
#include <vector>

#include "foundation/Crypto.h"
#include "foundation/TestingReset.h"

namespace ns::detail {
namespace {

std::array<std::recursive_mutex, CURL_LOCK_DATA_LAST>& locks() {
    static auto* all = new std::array<std::recursive_mutex, CURL_LOCK_DATA_LAST>;
    return *all;
}

void lockData(CURL*, curl_lock_data data, curl_lock_access, void*) { locks()[data].lock(); }
void unlockData(CURL*, curl_lock_data data, void*) { locks()[data].unlock(); }

CURLSH* makeShare() {
    // libcurl's TLS is OpenSSL, which is readied first so that its state outlives the transfers still running at exit.
    readyCryptoLibrary();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLSH* share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lockData);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlockData);
    for (curl_lock_data data : {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
        curl_share_setopt(share, CURLSHOPT_SHARE, data);
    return share;
}

// An easy handle and the multi handle whose connections it uses.
struct HandlePair {
    CURL* curl = nullptr;
    CURLM* multi = nullptr;
};

void cleanup(const HandlePair& pair) {
    curl_multi_cleanup(pair.multi);
    curl_easy_cleanup(pair.curl);
}

// Idle handles, the last given back taken first so that its warm connections are used.
class IdleHandles {
public:
    static constexpr std::size_t kKept = 8;  // more than the downloads that run at once

    std::optional<HandlePair> take() {
        std::lock_guard lock(mutex_);
        if (handles_.empty()) return std::nullopt;
        const HandlePair pair = handles_.back();
        handles_.pop_back();
        return pair;
    }

    // False when the pool is full: the caller frees the pair.
    bool keep(const HandlePair& pair) {
        std::lock_guard lock(mutex_);
        if (handles_.size() >= kKept) return false;
        handles_.push_back(pair);
        return true;
    }

    void clear() {
        std::vector<HandlePair> old;
        {
            std::lock_guard lock(mutex_);
            old.swap(handles_);
        }
        for (const HandlePair& pair : old) cleanup(pair);
    }

private:
    std::mutex mutex_;
    std::vector<HandlePair> handles_;
};

IdleHandles& idleHandles() {
    static auto* idle = new IdleHandles;
    return *idle;
}

std::atomic<CURLSH*>& currentShare() {
    static std::atomic<CURLSH*>* const current = [] {
        // A testing reset starts a new share: no cookie, connection or TLS session of one test reaches the next.
        registerTestingReset([] {
            CURLSH* old = currentShare().exchange(makeShare());
            idleHandles().clear();
            // A share that a stray transfer still uses cannot be freed; it is left as it is.
            curl_share_cleanup(old);
        });
        return new std::atomic<CURLSH*>(makeShare());
    }();
    return *current;
}

}  // namespace

// Shares are never freed at exit: threads may still be sending while static objects are destroyed.
CURLSH* curlShare() { return currentShare().load(); }

std::recursive_mutex& curlCookieLock() { return locks()[CURL_LOCK_DATA_COOKIE]; }

CURL* newSharedCurlHandle() {
    CURLSH* share = curlShare();
    CURL* curl = curl_easy_init();
    if (!curl) return nullptr;
    curl_easy_setopt(curl, CURLOPT_SHARE, share);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // turns the cookie engine on, reading no file
    return curl;
}

PooledCurlHandle::PooledCurlHandle() : share_(curlShare()) {
    if (const auto idle = idleHandles().take()) {
        curl_ = idle->curl;
        multi_ = idle->multi;
        // A reset keeps the handle's share and its running cookie engine, and the multi handle its live connections;
        // the options go back to their defaults. The list of cookie files to read goes first, as a reset would lose
        // it unfreed; attaching the share again gives the engine the shared jar.
        curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, nullptr);
        curl_easy_reset(curl_);
        curl_easy_setopt(curl_, CURLOPT_SHARE, share_);
        return;
    }
    curl_ = newSharedCurlHandle();
    multi_ = curl_multi_init();
    if (curl_ && multi_) {
        // As many connections as libcurl keeps for a handle of its own.
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, 5L);
        return;
    }
    cleanup({curl_, multi_});
    curl_ = nullptr;
    multi_ = nullptr;
}

PooledCurlHandle::~PooledCurlHandle() {
    if (!curl_) return;
    if (share_ != curlShare() || !idleHandles().keep({curl_, multi_})) cleanup({curl_, multi_});
}

}  // namespace ns::detail
