/*
 * Resolves, classifies and splits addresses, leaving the URL grammar to libcurl's URL API except
 * for the scheme check, which is a plain scan of the text. Each call that parses builds its own
 * CURLU handle, freed on every return path, so calls share no state. Failures come back as an
 * empty optional or string.
 */
#include "foundation/Url.h"

#include "foundation/Text.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace ns {

std::optional<std::string> resolveUrl(std::string_view base, std::string_view reference) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle) return std::nullopt;
    // libcurl reads up to a terminating NUL, which a string_view need not have, hence the copies.
    const std::string baseText(base), referenceText(reference);
    if (curl_url_set(handle.get(), CURLUPART_URL, baseText.c_str(), 0) != CURLUE_OK) return std::nullopt;
    // Setting a URL on a handle that holds one resolves it relatively to the held one.
    if (curl_url_set(handle.get(), CURLUPART_URL, referenceText.c_str(), 0) != CURLUE_OK) return std::nullopt;
    char* out = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_URL, &out, 0) != CURLUE_OK || !out) return std::nullopt;
    std::string result(out);
    curl_free(out);
    return result;
}

std::string urlScheme(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme(url.substr(0, colon));
    // The cast matters: isalpha is undefined for negative char values. "/a:b" yields "" because
    // '/' is no letter, while "localhost:80" yields "localhost".
    const bool valid = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                       std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
                           return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                       });
    return valid ? lowercaseAscii(scheme) : std::string();
}

bool isWebAddress(std::string_view url) {
    const std::string scheme = urlScheme(url);
    return scheme == "http" || scheme == "https";
}

std::optional<UrlParts> parseUrl(std::string_view url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle) return std::nullopt;
    const std::string text(url);
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    // A part the address lacks is an error to libcurl and becomes nullopt here, so each use below
    // picks its own fallback.
    auto part = [&handle](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* out = nullptr;
        if (curl_url_get(handle.get(), which, &out, flags) != CURLUE_OK || !out) return std::nullopt;
        std::string value(out);
        curl_free(out);
        return value;
    };
    UrlParts parts;
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    if (!scheme || !host || host->empty()) return std::nullopt;
    // sameOrigin compares exactly, so case must be levelled here.
    parts.scheme = lowercaseAscii(*scheme);
    parts.host = lowercaseAscii(*host);
    if (auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT)) parts.port = std::atoi(port->c_str());
    parts.path = part(CURLUPART_PATH, 0).value_or("/");
    if (parts.path.empty()) parts.path = "/";
    parts.query = part(CURLUPART_QUERY, 0).value_or("");
    return parts;
}

}  // namespace ns
