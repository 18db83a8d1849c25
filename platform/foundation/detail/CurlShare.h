#pragma once

// The one libcurl share of the process: cookies, connections, DNS and TLS sessions. Only .cpp files that talk to
// libcurl include this.
#include <curl/curl.h>

#include <mutex>

namespace ns::detail {

CURLSH* curlShare();

// Held around compound changes of the cookie jar; libcurl takes the same (recursive) lock for each operation.
std::recursive_mutex& curlCookieLock();

// A fresh easy handle attached to the share, or null when libcurl cannot make one.
CURL* newSharedCurlHandle();

}  // namespace ns::detail
