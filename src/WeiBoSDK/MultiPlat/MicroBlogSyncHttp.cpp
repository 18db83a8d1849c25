/*
 * Builds the requests of the service and sends them, blocking or in the background. Builders turn
 * an address and an encoded query into a request, with the query in the address, the body,
 * multipart fields or a header. Both clients use these builders, and background sending runs the
 * blocking call on a worker, then reports on the main thread.
 */
#include "WeiBoSDK/MultiPlat/MicroBlogSyncHttp.h"

#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "services/DownloadLimits.h"
#include "services/OAuthConsumer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Only a web address is ever requested; anything else is left empty and fails to send.
std::string webAddress(const std::string& text) { return ns::smartURLForString(text).value_or(""); }

// Every request of these clients: their time-out. Sending caps the reply and sets the deadline.
ns::UrlRequest serviceRequest(std::string url, std::string method) {
    ns::UrlRequest request;
    request.url = std::move(url);
    request.method = std::move(method);
    request.timeoutSeconds = MicroBlogMutableURLRequest::kTimeoutSeconds;
    return request;
}

// The query's fields, then one part named "data" with its own header lines. The form's own boundary serves unless
// a part holds it; then one that occurs in no part does.
ns::UrlRequest dataForm(const std::string& url, const std::string& query, const std::string& dataHeader,
                        const std::string& bytes) {
    std::vector<std::string> parts;
    // Multipart values are not percent-encoded, so the query is decoded into pairs first:
    // status=a%20b becomes a field holding "a b".
    for (const auto& [name, value] : kit::oauth::formPairs(query)) parts.push_back(kit::fieldPart(name, value));
    // The header lines come without a final line break. The first CRLF ends them, the second makes
    // the blank line before the bytes, and the last one separates the bytes from the next
    // boundary.
    parts.push_back(dataHeader + "\r\n\r\n" + bytes + "\r\n");
    bool first = true;
    // The callback supplies one candidate boundary per call. exchange returns the old flag and
    // clears it, so the first call falls through to the fixed boundary and later calls return
    // random ones. The flag is captured by reference and must outlive the calls.
    const kit::MultipartForm form = kit::multipartForm(parts, [&first] {
        if (!std::exchange(first, false)) return kit::randomBoundary();
        return std::string("Boundary-F6498E90-F191-467C-8E0A-054D38F30478");
    });
    ns::UrlRequest request = serviceRequest(webAddress(url), "POST");
    // The header has to name the boundary the body was built with, so both come from the same
    // form.
    request.addHeader("Content-Type", form.contentType);
    request.body = form.body;
    return request;
}

}  // namespace

ns::UrlRequest MicroBlogMutableURLRequest::requestGet_queryString(const std::string& url, const std::string& query) {
    // The "?" is added without looking for one already there, so the address should carry no query
    // of its own. The signer's returned address meets this.
    return serviceRequest(webAddress(query.empty() ? url : url + "?" + query), "GET");
}

ns::UrlRequest MicroBlogMutableURLRequest::requestPost_queryString(const std::string& url, const std::string& query) {
    ns::UrlRequest request = serviceRequest(webAddress(url), "POST");
    request.addHeader("Content-Type", "application/x-www-form-urlencoded");
    // The query becomes the body as it stands, so names and values must already be
    // percent-encoded.
    request.body = query;
    return request;
}

ns::UrlRequest MicroBlogMutableURLRequest::requestPostWithFile_url_queryString(const kit::FormFile& file,
                                                                               const std::string& url,
                                                                               const std::string& query) {
    ns::UrlRequest request = serviceRequest(webAddress(url), "POST");
    // The pairs are decoded once for the form fields. A value the signer encoded on top of an
    // earlier encoding keeps the inner one: a%2520b arrives as a%20b.
    kit::MultipartForm form = kit::fileForm(kit::oauth::formPairs(query), file);
    request.addHeader("Content-Type", form.contentType);
    request.body = std::move(form.body);
    return request;
}

// Sends the signed pairs in the Authorization header and leaves the body empty, although the
// content type is that of a form.
ns::UrlRequest MicroBlogMutableURLRequest::phoenixRequestPost_queryString(const std::string& url,
                                                                          const std::string& query) {
    // Taken as it is: only an http or https address is sent at all.
    ns::UrlRequest request = serviceRequest(ns::isWebAddress(url) ? url : "", "POST");
    request.addHeader("Content-Type", "application/x-www-form-urlencoded");
    std::string pairs = query;
    // Every "&" is replaced, so one inside a value must already be written as %26. For example,
    // a=1&b=2 becomes "OAuth a=1,b=2".
    std::replace(pairs.begin(), pairs.end(), '&', ',');
    request.addHeader("Authorization", "OAuth " + pairs);
    return request;
}

// The file name and type are fixed and do not depend on the bytes. The header text must not end in
// a line break, because the form builder adds it.
ns::UrlRequest MicroBlogMutableURLRequest::requestPostWithImageData_url_queryString(const std::string& bytes,
                                                                                   const std::string& url,
                                                                                   const std::string& query) {
    return dataForm(url, query,
                    "Content-Disposition: form-data; name=\"data\"; filename=header.jpg \r\nContent-Type:image/jpeg ",
                    bytes);
}

// Same form as for an image, but the part has no file name and a generic binary type.
ns::UrlRequest MicroBlogMutableURLRequest::requestPostWithData_url_queryString(const std::string& bytes,
                                                                              const std::string& url,
                                                                              const std::string& query) {
    return dataForm(url, query,
                    "Content-Disposition: form-data; name=\"data\"; \r\nContent-Type: \"application/octet-stream\"",
                    bytes);
}

std::optional<std::string> MicroBlogSyncHttp::getResponseWithRequest(const ns::UrlRequest& request) const {
    // Only the body is passed on, and only as valid UTF-8 text, so this does not suit binary
    // replies.
    return ns::validUtf8(kit::sendServiceRequest(request).body);
}

// Blocks until the exchange ends, like the other methods of this client, so it should be kept off
// the main thread.
std::optional<std::string> MicroBlogSyncHttp::httpGet_queryString(const std::string& url,
                                                                  const std::string& query) const {
    return getResponseWithRequest(MicroBlogMutableURLRequest::requestGet_queryString(url, query));
}

std::optional<std::string> MicroBlogSyncHttp::httpPost_queryString(const std::string& url,
                                                                   const std::string& query) const {
    return getResponseWithRequest(MicroBlogMutableURLRequest::requestPost_queryString(url, query));
}

// The whole file is already in memory as part of the argument and is copied into the request body.
std::optional<std::string> MicroBlogSyncHttp::httpPostWithFile_url_queryString(const kit::FormFile& file,
                                                                               const std::string& url,
                                                                               const std::string& query) const {
    return getResponseWithRequest(MicroBlogMutableURLRequest::requestPostWithFile_url_queryString(file, url, query));
}

std::optional<std::string> MicroBlogSyncHttp::phoenixHttpPost_queryString(const std::string& url,
                                                                          const std::string& query) const {
    // The query is expected to be signed already; nothing here adds a signature.
    return getResponseWithRequest(MicroBlogMutableURLRequest::phoenixRequestPost_queryString(url, query));
}

std::shared_ptr<MicroBlogConnection> MicroBlogConnection::start(ns::UrlRequest request,
                                                                std::weak_ptr<MicroBlogAsyncHttpDelegate> delegate) {
    std::shared_ptr<MicroBlogConnection> connection(new MicroBlogConnection(std::move(request), std::move(delegate)));
    // The worker holds its own reference, so the connection and its request outlive a caller that
    // drops the returned pointer. Dropping it does not cancel the exchange.
    ns::startWorker([connection] {
        auto reply = MicroBlogSyncHttp().getResponseWithRequest(connection->request_);
        // The reply is moved into the second task, which again keeps the connection alive until
        // the delegate has been told.
        ns::performOnMain([connection, reply = std::move(reply)] {
            // The weak reference is locked only at delivery: a delegate destroyed meanwhile is
            // skipped, and a living one cannot vanish during the call. An empty reply is delivered
            // too, so failure also ends in this callback.
            if (auto told = connection->delegate_.lock()) told->connectionDidFinish(*connection, reply);
        });
    });
    // Not null even when the address was refused; that shows up later as a failed exchange.
    return connection;
}

std::shared_ptr<MicroBlogConnection> MicroBlogAsyncHttp::httpGet_queryString_delegate(const std::string& url,
                                                                                      const std::string& query,
                                                                                      Delegate delegate) const {
    // The request is built on the calling thread, so the worker does not depend on the caller's
    // strings.
    return MicroBlogConnection::start(MicroBlogMutableURLRequest::requestGet_queryString(url, query), delegate);
}

std::shared_ptr<MicroBlogConnection> MicroBlogAsyncHttp::httpPost_queryString_delegate(const std::string& url,
                                                                                       const std::string& query,
                                                                                       Delegate delegate) const {
    return MicroBlogConnection::start(MicroBlogMutableURLRequest::requestPost_queryString(url, query), delegate);
}

std::shared_ptr<MicroBlogConnection> MicroBlogAsyncHttp::httpPostWithFile_url_queryString_delegate(
    const kit::FormFile& file, const std::string& url, const std::string& query, Delegate delegate) const {
    // The body is assembled before the worker starts, so a large file costs its copying time on
    // the calling thread.
    return MicroBlogConnection::start(MicroBlogMutableURLRequest::requestPostWithFile_url_queryString(file, url, query),
                                      delegate);
}

std::shared_ptr<MicroBlogConnection> MicroBlogAsyncHttp::httpPostWithData_url_queryString_delegate(
    const std::string& bytes, const std::string& url, const std::string& query, Delegate delegate) {
    // The connection keeps the complete body, data included, for as long as it lives.
    return MicroBlogConnection::start(MicroBlogMutableURLRequest::requestPostWithData_url_queryString(bytes, url, query),
                                      delegate);
}

std::shared_ptr<MicroBlogConnection> MicroBlogAsyncHttp::httpPostWithImageData_url_queryString_delegate(
    const std::string& bytes, const std::string& url, const std::string& query, Delegate delegate) {
    // Differs from the data upload above only in the headers of the "data" part; delivery to the
    // delegate is the same.
    return MicroBlogConnection::start(
        MicroBlogMutableURLRequest::requestPostWithImageData_url_queryString(bytes, url, query), delegate);
}
