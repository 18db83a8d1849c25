#include "WeiBoSDK/MultiPlat/MicroBlogRequest.h"

#include "WeiBoSDK/MultiPlat/MicroBlogOauth.h"
#include "WeiBoSDK/MultiPlat/MicroBlogSyncHttp.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"

#include <fmt/format.h>

namespace {

std::string masked(const std::string& credential) { return credential.empty() ? "" : "***"; }

}  // namespace

std::string MicroBlogOauthKey::description() const {
    return fmt::format("consumerKey: {}, consumerSecret: {}, tokenKey: {}, tokenSecret: {}, verify: {}, "
                       "callbackUrl: {}",
                       consumerKey, masked(consumerSecret), masked(tokenKey), masked(tokenSecret), masked(verify),
                       callbackUrl);
}

std::optional<std::string> MicroBlogRequest::syncRequestWithUrl_httpMethod_oauthKey_parameters_files(
    const std::string& url, const std::string& method, const MicroBlogOauthKey& key,
    const kit::oauth::Parameters& parameters, const Files& files) {
    if (url.empty() || method.empty()) return std::nullopt;
    std::string query;
    const std::string address = MicroBlogOauth().
        getOauthUrl_httpMethod_consumerKey_consumerSecret_tokenKey_tokenSecret_verify_callbackUrl_parameters_queryString(
            url, method, key.consumerKey, key.consumerSecret, key.tokenKey, key.tokenSecret, key.verify,
            key.callbackUrl, parameters, &query);
    const MicroBlogSyncHttp http;
    if (method == "GET") return http.httpGet_queryString(address, query);
    if (files.empty()) return http.httpPost_queryString(address, query);
    const auto& [field, path] = files.front();
    auto bytes = ns::readFile(path);
    if (!bytes) return std::nullopt;
    return http.httpPostWithFile_url_queryString({field, ns::lastPathComponent(path), std::move(*bytes)}, address,
                                                 query);
}
