#include "foundation/detail/CurlShare.h"

#include <array>
#include <atomic>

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
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLSH* share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lockData);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlockData);
    for (curl_lock_data data : {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION,
                                CURL_LOCK_DATA_CONNECT})
        curl_share_setopt(share, CURLSHOPT_SHARE, data);
    return share;
}

std::atomic<CURLSH*>& currentShare() {
    static std::atomic<CURLSH*>* const current = [] {
        // A testing reset starts a new share: no cookie, connection or TLS session of one test reaches the next.
        registerTestingReset([] {
            CURLSH* old = currentShare().exchange(makeShare());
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

}  // namespace ns::detail
