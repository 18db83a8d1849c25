/*
 * Signs OAuth requests and sends them, returning the reply body as text. syncRequest does the
 * work: it signs once, then places the signed pairs in the address, a form body or multipart
 * fields. The two token legs are GET calls to it on tokenHost_, while the callback and
 * authorization addresses are only built, not fetched.
 */
#include "services/TencentKit.h"

#include "services/DownloadLimits.h"
#include "services/MultipartForm.h"

#include "foundation/Crypto.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "foundation/UrlLoader.h"

namespace kit {
namespace {

std::string send(ns::UrlRequest request) {
    return ns::validUtf8(sendServiceRequest(std::move(request)).body).value_or("");
}

std::string nonce() { return ns::hexString(ns::randomBytes(16)); }

}  // namespace

std::string TencentKit::syncRequest(const std::string& url, const std::string& method,
                                    const oauth::QueryCredentials& key, const oauth::Parameters& parameters,
                                    const oauth::Parameters& files) {
    // The address's own query is signed with the rest and travels with it.
    const std::string query = oauth::signedQuery(url, method, key, parameters, nonce(), oauth::timestamp());
    // The signed query already holds the address's own pairs, so they are cut off here to avoid
    // sending them twice.
    const std::string address = oauth::addressWithoutQuery(url);
    ns::UrlRequest request;
    request.method = method;
    // Files are not looked at for a GET; any other method carries its pairs in the body.
    if (method == "GET") {
        request.url = address + "?" + query;
        return send(std::move(request));
    }
    request.url = address;
    if (files.empty()) {
        request.addHeader("Content-Type", "application/x-www-form-urlencoded");
        request.body = query;
        return send(std::move(request));
    }
    // One file travels per request, the first pair. The signature was made without it.
    const auto& [field, path] = files.front();
    auto bytes = ns::readFile(path);
    if (!bytes) return "";
    // The signed query is split back into pairs, so the signature goes along as text fields beside
    // the file.
    MultipartForm form = fileForm(oauth::formPairs(query), {field, ns::lastPathComponent(path), *bytes});
    request.addHeader("Content-Type", form.contentType);
    request.body = std::move(form.body);
    return send(std::move(request));
}

std::string TencentKit::requestToken(const oauth::QueryCredentials& key) const {
    // Works on a copy: this leg has no token yet, so any old token and secret must stay out of the
    // signature.
    oauth::QueryCredentials withCallback = key;
    withCallback.tokenKey.clear();
    withCallback.tokenSecret.clear();
    withCallback.callbackUrl = callbackUrl();
    return syncRequest(tokenHost_ + "/cgi-bin/request_token", "GET", withCallback, {});
}

std::string TencentKit::accessToken(const oauth::QueryCredentials& key) const {
    return syncRequest(tokenHost_ + "/cgi-bin/access_token", "GET", key, {});
}

std::string TencentKit::callbackUrl() const { return tokenHost_ + "/cgi-bin/callback"; }

std::string TencentKit::authorizeUrl(const std::string& requestToken) const {
    return tokenHost_ + "/cgi-bin/authorize?oauth_token=" + oauth::encode(requestToken);
}

}  // namespace kit
