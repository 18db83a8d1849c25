/*
 * Turns an address, a method, a key and parameters into a signed request and sends it, either
 * waiting for the reply or in the background. Both entry points share one helper that signs first,
 * then picks the request form, and yields nothing when a request cannot be built.
 */
#include "WeiBoSDK/MultiPlat/MicroBlogRequest.h"

#include "WeiBoSDK/MultiPlat/MicroBlogOauth.h"
#include "WeiBoSDK/MultiPlat/MicroBlogSyncHttp.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"

#include <fmt/format.h>

namespace {

// The mask has a fixed length, so it does not reveal how long the credential is.
std::string masked(const std::string& credential) { return credential.empty() ? "" : "***"; }

}  // namespace

std::string MicroBlogOauthKey::description() const {
    return fmt::format("consumerKey: {}, consumerSecret: {}, tokenKey: {}, tokenSecret: {}, verify: {}, "
                       "callbackUrl: {}",
                       consumerKey, masked(consumerSecret), masked(tokenKey), masked(tokenSecret), masked(verify),
                       callbackUrl);
}

namespace {

// The signed request of the method's form: a get for "GET", else a post of the signed query, as a multipart upload
// of the first file when there is one. Nothing for an empty address or method or a file that cannot be read.
std::optional<ns::UrlRequest> signedRequest(const std::string& url, const std::string& method,
                                            const MicroBlogOauthKey& key, const kit::oauth::Parameters& parameters,
                                            const MicroBlogRequest::Files& files) {
    if (url.empty() || method.empty()) return std::nullopt;
    std::string query;
    // A new signer without fixed values gives each request its own nonce. Any query in the address
    // moves into the signed query, so the address comes back bare.
    const std::string address = MicroBlogOauth().
        getOauthUrl_httpMethod_consumerKey_consumerSecret_tokenKey_tokenSecret_verify_callbackUrl_parameters_queryString(
            url, method, key.consumerKey, key.consumerSecret, key.tokenKey, key.tokenSecret, key.verify,
            key.callbackUrl, parameters, &query);
    // The match is exact, so "get" is sent as a post. Files passed along with "GET" are not read.
    if (method == "GET") return MicroBlogMutableURLRequest::requestGet_queryString(address, query);
    if (files.empty()) return MicroBlogMutableURLRequest::requestPost_queryString(address, query);
    const auto& [field, path] = files.front();
    // The signature is already made and covers the parameters, not the file's bytes.
    auto bytes = ns::readFile(path);
    if (!bytes) return std::nullopt;
    // Only the last path component is sent as the file name, which keeps local directories out of
    // the upload.
    return MicroBlogMutableURLRequest::requestPostWithFile_url_queryString(
        {field, ns::lastPathComponent(path), std::move(*bytes)}, address, query);
}

}  // namespace

std::optional<std::string> MicroBlogRequest::syncRequestWithUrl_httpMethod_oauthKey_parameters_files(
    const std::string& url, const std::string& method, const MicroBlogOauthKey& key,
    const kit::oauth::Parameters& parameters, const Files& files) {
    // Signing, reading the file and sending all happen on the calling thread, which waits for the
    // reply.
    const auto request = signedRequest(url, method, key, parameters, files);
    if (!request) return std::nullopt;
    return MicroBlogSyncHttp().getResponseWithRequest(*request);
}

std::shared_ptr<MicroBlogConnection> MicroBlogRequest::asyncRequestWithUrl_httpMethod_oauthKey_parameters_files_delegate(
    const std::string& url, const std::string& method, const MicroBlogOauthKey& key,
    const kit::oauth::Parameters& parameters, const Files& files, std::weak_ptr<MicroBlogAsyncHttpDelegate> delegate) {
    // Signing and reading the file still happen on the calling thread; only the sending moves to
    // the background. A null result therefore means the delegate will not be called.
    auto request = signedRequest(url, method, key, parameters, files);
    if (!request) return nullptr;
    return MicroBlogConnection::start(std::move(*request), std::move(delegate));
}
