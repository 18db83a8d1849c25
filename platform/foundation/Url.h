#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ns {

// Resolves a reference found in a page ("/a?b", "../c", "https://x/") against the page's address,
// as a browser does. Nothing when either is not a usable address.
std::optional<std::string> resolveUrl(std::string_view base, std::string_view reference);

// The scheme of an address in lower case ("http"), or "" when it has none.
std::string urlScheme(std::string_view url);
// Whether the address is http or https: the only kinds loaded from what posts, replies and pages name.
bool isWebAddress(std::string_view url);

// An absolute address taken apart. Scheme and host in lower case; the port is the scheme's default when the
// address names none; the path is at least "/"; the query is as written (not decoded), "" when there is none.
struct UrlParts {
    std::string scheme;
    std::string host;
    int port = 0;
    std::string path;
    std::string query;
    // Scheme, host and port equal: a browser's same origin.
    bool sameOrigin(const UrlParts& other) const {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
    // The same origin and path: the same place, whatever the query.
    bool sameEndpoint(const UrlParts& other) const { return sameOrigin(other) && path == other.path; }
};
// Nothing when the text is not an absolute address with a host.
std::optional<UrlParts> parseUrl(std::string_view url);

}  // namespace ns
