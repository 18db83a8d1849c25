#pragma once

// The one libcurl share of the process: cookies, DNS and TLS sessions. Only .cpp files that talk to libcurl
// include this.
#include <curl/curl.h>

#include <mutex>

namespace ns::detail {

CURLSH* curlShare();

// Held around compound changes of the cookie jar; libcurl takes the same (recursive) lock for each operation.
std::recursive_mutex& curlCookieLock();

// A fresh easy handle attached to the share, or null when libcurl cannot make one.
CURL* newSharedCurlHandle();

// An easy handle for one exchange and the multi handle it runs on, taken from a small pool and given back when this
// ends. libcurl does not support one connection cache shared by threads at once, so connections are not in the
// share: each multi handle keeps its own, and a pair taken again reuses the kept-alive connections it made. A taken
// easy handle has every option at its default, attached to the share with the cookie engine on, and is not on its
// multi handle. get() is null when libcurl cannot make the pair.
class PooledCurlHandle {
public:
    PooledCurlHandle();
    ~PooledCurlHandle();
    PooledCurlHandle(const PooledCurlHandle&) = delete;
    PooledCurlHandle& operator=(const PooledCurlHandle&) = delete;

    CURL* get() const { return curl_; }
    CURLM* multi() const { return multi_; }

private:
    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    CURLSH* share_ = nullptr;  // the share it was attached to; a handle of an earlier share is not kept
};

}  // namespace ns::detail
