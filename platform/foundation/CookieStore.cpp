/*
 * Reads and changes libcurl's cookie jar and keeps no cookies itself. Reading turns the jar's text
 * lines into Cookie values, drops the expired ones and, for an address, filters them by domain,
 * path and scheme. Writing checks a cookie first and then turns it back into such a line. Each
 * access to the jar opens a handle of its own, so what lasts between calls is the shared jar and
 * not the handle.
 */
#include "foundation/CookieStore.h"

#include "foundation/Url.h"
#include "foundation/detail/CurlShare.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <sstream>
#include <strings.h>

namespace ns {
namespace {

constexpr const char* kHttpOnlyPrefix = "#HttpOnly_";

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

CurlHandle sharedHandle() { return CurlHandle(detail::newSharedCurlHandle(), curl_easy_cleanup); }

// libcurl keeps the jar as lines of the Netscape cookie file:
// domain, includes sub-domains, path, secure, expiry, name, value, separated by tabs.
std::optional<Cookie> parseLine(std::string line) {
    Cookie cookie;
    // The mark is joined to the domain, so it has to go before the line is split:
    // "#HttpOnly_a.com" leaves "a.com".
    if (line.rfind(kHttpOnlyPrefix, 0) == 0) {
        cookie.httpOnly = true;
        line.erase(0, std::char_traits<char>::length(kHttpOnlyPrefix));
    }
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    // std::getline gives no field after a final tab, so a line that ends in one comes out a field
    // short.
    if (fields.size() == 6) fields.emplace_back();  // an empty value
    if (fields.size() != 7 || fields[0].empty()) return std::nullopt;
    const bool subdomains = fields[1] == "TRUE";
    cookie.domain = fields[0];
    // From here on the leading dot alone says that sub-domains are included; domainMatches and
    // lineOf look at nothing else for it.
    if (subdomains && cookie.domain.front() != '.') cookie.domain.insert(0, ".");
    cookie.path = fields[2];
    cookie.secure = fields[3] == "TRUE";
    cookie.expires = std::strtoll(fields[4].c_str(), nullptr, 10);
    cookie.name = fields[5];
    cookie.value = fields[6];
    return cookie;
}

// The reverse of parseLine. The domain must not be empty, which isStorable ensures for setCookie.
// A secure cookie n=v for ".a.com" with path "/" and expiry 0 gives a.com, TRUE, /, TRUE, 0, n, v
// between tabs.
std::string lineOf(const Cookie& cookie) {
    const bool subdomains = cookie.domain.front() == '.';
    return std::string(cookie.httpOnly ? kHttpOnlyPrefix : "") + cookie.domain.substr(subdomains ? 1 : 0) + "\t" +
           (subdomains ? "TRUE" : "FALSE") + "\t" + cookie.path + "\t" + (cookie.secure ? "TRUE" : "FALSE") + "\t" +
           std::to_string(cookie.expires) + "\t" + cookie.name + "\t" + cookie.value;
}

// Refusing control characters keeps tabs and line breaks out, which would shift the fields of a
// jar line. The unsigned cast lets UTF-8 bytes through, which are negative where char is signed.
bool isPlainText(const std::string& text, const char* forbidden) {
    return std::none_of(text.begin(), text.end(), [&](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || std::strchr(forbidden, c) != nullptr;
    });
}

// A domain of "." alone is refused too, since nothing is left without its dot.
bool isStorable(const Cookie& c) {
    const std::string bareDomain = c.domain.empty() ? "" : c.domain.substr(c.domain.front() == '.' ? 1 : 0);
    return !c.name.empty() && !bareDomain.empty() && !c.path.empty() && c.path.front() == '/' && c.expires >= 0 &&
           isPlainText(c.name, ";= ,") && isPlainText(c.value, ";") && isPlainText(c.domain, "; /") &&
           isPlainText(c.path, ";");
}

// The texts are copied out before curl's list is freed. A failed handle or query gives an empty
// result, just as an empty jar does.
std::vector<std::string> jarLines() {
    std::vector<std::string> lines;
    const CurlHandle curl = sharedHandle();
    curl_slist* list = nullptr;
    if (!curl || curl_easy_getinfo(curl.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) return lines;
    for (const curl_slist* item = list; item; item = item->next) lines.emplace_back(item->data);
    curl_slist_free_all(list);
    return lines;
}

// The command is either a cookie line to add or a word that curl knows, such as ALL, which empties
// the jar.
void apply(const char* command) {
    if (const CurlHandle curl = sharedHandle()) curl_easy_setopt(curl.get(), CURLOPT_COOKIELIST, command);
}

// An expiry of 0 marks a session cookie, which never counts as expired here; one equal to now
// already does.
bool isExpired(const Cookie& cookie, std::time_t now) { return cookie.expires != 0 && cookie.expires <= now; }

bool domainMatches(const Cookie& cookie, const std::string& host) {
    if (cookie.domain.front() != '.') return strcasecmp(cookie.domain.c_str(), host.c_str()) == 0;
    const std::string bare = cookie.domain.substr(1);
    if (strcasecmp(bare.c_str(), host.c_str()) == 0) return true;
    return host.size() > cookie.domain.size() &&
           strcasecmp(host.c_str() + host.size() - cookie.domain.size(), cookie.domain.c_str()) == 0;
}

// A prefix counts only up to a path boundary: "/docs" matches "/docs" and "/docs/x" but not
// "/docsx".
bool pathMatches(const std::string& cookiePath, const std::string& path) {
    if (path.rfind(cookiePath, 0) != 0) return false;
    return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

}  // namespace

CookieStore& CookieStore::shared() {
    static CookieStore store;
    return store;
}

std::vector<Cookie> CookieStore::cookies() const {
    const std::time_t now = std::time(nullptr);
    std::vector<Cookie> out;
    for (const auto& line : jarLines())
        if (auto cookie = parseLine(line); cookie && !isExpired(*cookie, now)) out.push_back(std::move(*cookie));
    return out;
}

std::vector<Cookie> CookieStore::cookiesForUrl(const std::string& url) const {
    const auto parts = parseUrl(url);
    if (!parts) return {};
    std::vector<Cookie> out;
    // cookies() returns copies, so moving out of them leaves the jar as it was.
    for (auto& cookie : cookies()) {
        if (domainMatches(cookie, parts->host) && pathMatches(cookie.path, parts->path) &&
            (!cookie.secure || parts->scheme == "https"))
            out.push_back(std::move(cookie));
    }
    return out;
}

bool CookieStore::setCookie(const Cookie& cookie) {
    if (!isStorable(cookie)) return false;
    apply(lineOf(cookie).c_str());
    return true;
}

void CookieStore::deleteAll() { apply("ALL"); }

void CookieStore::deleteCookiesForDomain(const std::string& domain) {
    // Holding the jar's lock makes the empty-and-refill one change for every other thread.
    std::lock_guard lock(detail::curlCookieLock());
    const auto lines = jarLines();
    apply("ALL");
    for (const auto& line : lines) {
        const auto cookie = parseLine(line);
        // The comparison is exact, leading dot included: "a.com" leaves the cookies of ".a.com" in
        // place.
        if (cookie && cookie->domain != domain) apply(line.c_str());
    }
}

}  // namespace ns
