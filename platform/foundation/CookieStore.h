#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

struct Cookie {
    std::string name{};
    std::string value{};
    // A host-only cookie names its host ("127.0.0.1"); a cookie for a domain and its sub-domains starts with
    // a dot (".example.com").
    std::string domain{};
    std::string path = "/";
    std::int64_t expires = 0;  // seconds since 1970; 0 for a cookie that lasts the session
    bool secure = false;
    bool httpOnly = false;
};

// The process-wide cookie store that every request of UrlLoader reads and fills. Safe to use from any thread.
class CookieStore {
public:
    static CookieStore& shared();

    std::vector<Cookie> cookies() const;                           // every unexpired cookie
    std::vector<Cookie> cookiesForUrl(const std::string& url) const;  // those a request to url would carry
    // Stores (or replaces) a cookie; false for a cookie that cannot be stored (no name or domain, or a
    // control character in a field).
    bool setCookie(const Cookie& cookie);
    void deleteAll();
    // Deletes the cookies whose domain is exactly `domain`, leading dot included.
    void deleteCookiesForDomain(const std::string& domain);

private:
    CookieStore() = default;
};

}  // namespace ns
