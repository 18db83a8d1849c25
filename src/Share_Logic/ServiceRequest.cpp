/*
 * Puts together addresses and form requests for the product server, sends them, and decodes what
 * comes back into a ServiceReply that judges success. url() fills the placeholders of an address;
 * post(), get() and upload() then prepare a request, run it on the calling thread and wrap the
 * finished request in a reply. The reply is decoded once, in its constructor, and its tests read
 * that stored state. getInBackground() runs the same steps on a worker and takes the verdict to
 * the main thread.
 */
#include "Share_Logic/ServiceRequest.h"

#include "Settings/BuildSettings.h"
#include "foundation/Json.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/Url.h"

namespace {

constexpr double kKeepAliveSeconds = 15.0;
constexpr int kRetriesOnTimeout = 1;

// The keys of a query or form that say what a call does.
bool namesTheCall(const std::string& key) {
    return key == "mod" || key == "action" || key == "act" || key == "op" || key == "operation";
}

std::shared_ptr<kit::FormDataRequest> prepared(const std::string& url, const std::string& method,
                                               const ns::HeaderList& fields = {}) {
    auto request = kit::FormDataRequest::requestWithURL(url);
    request->callName = ServiceRequest::callName(url, fields);
    for (const auto& [key, value] : fields) request->addPostValue(key, value);
    request->setRequestMethod(method);
    request->persistentConnectionTimeoutSeconds = kKeepAliveSeconds;
    request->numberOfTimesToRetryOnTimeout = kRetriesOnTimeout;
    return request;
}

// Blocks the calling thread until the request ends. The reply must be made afterwards, as its
// constructor reads the error, status and body of a finished request.
ServiceReply sent(kit::FormDataRequest& request) {
    request.startSynchronous();
    return ServiceReply(request);
}

}  // namespace

ServiceReply::ServiceReply(const kit::FormDataRequest& request)
    : url_(request.url()),
      callName_(request.callName),
      transportFailed_(request.error() != kit::RequestError::none || request.responseStatusCode() == 0),
      status_(request.responseStatusCode()) {
    // Without a reply the text stays empty and the JSON is no object, so passes() fails. A reply
    // with an HTTP error status is still decoded, and its "msg" can still serve as failure text.
    if (transportFailed_) return;
    text_ = request.responseString();
    if (text_) json_ = ns::parseJson(*text_).value_or(ns::Value());
}

bool ServiceReply::passes(Test test) const {
    if (!isObject()) return false;
    switch (test) {
        case Test::errorNotSet: return !errorFlag();
        case Test::msgOk: return msgIs("ok");
        case Test::msgSuccess: return msgIs("success");
        case Test::msgOkNoErrorCode: return msgIs("ok") && number("error_code") == 0;
        // The presence check keeps a reply without "error" from passing as one that reports zero.
        case Test::errorIsZero: return hasErrorNumber() && number("error") == 0;
    }
    return false;
}

std::string ServiceReply::failureText() const {
    const auto text = msg();
    return text && !text->empty() ? *text : kNetworkErrorText;
}

void ServiceReply::report(bool succeeded, std::string* errorMsg) const {
    if (!errorMsg) return;
    *errorMsg = succeeded ? msg().value_or("") : failureText();
}

void ServiceReply::reportUnreadable() const {
    if (arrived()) ns::UrlLoader::reportUnreadableReply(url_, callName_);
}

std::string ServiceRequest::escaped(std::string_view value) {
    return ns::percentEscape(value, ns::EscapeFlavour::Unreserved);
}

std::string ServiceRequest::url(const std::string& hostKey, std::string_view pathAndQuery,
                                std::initializer_list<std::string_view> values) {
    std::string url = BuildSettings::shared().string(hostKey);
    auto value = values.begin();
    // With "/a?x=%@&y=1" and the value "b c" this appends "/a?x=", then "b%20c", then "&y=1". On
    // the last piece the length runs past the end and substr cuts it there.
    for (std::size_t at = 0; at < pathAndQuery.size();) {
        const std::size_t placeholder = pathAndQuery.find("%@", at);
        url += pathAndQuery.substr(at, placeholder - at);
        if (placeholder == std::string_view::npos) break;
        // A placeholder without a value left is dropped, and surplus values are ignored.
        if (value != values.end()) url += escaped(*value++);
        at = placeholder + 2;
    }
    return url;
}

std::string ServiceRequest::callName(const std::string& url, const ns::HeaderList& fields) {
    const auto parts = ns::parseUrl(url);
    if (!parts) return "";
    ns::HeaderList naming;
    // Query keys come before form fields, each in the order sent.
    for (const auto& [key, value] : ns::parseQueryString(parts->query))
        if (namesTheCall(key)) naming.emplace_back(key, value);
    for (const auto& [key, value] : fields)
        if (namesTheCall(key)) naming.emplace_back(key, value);
    const std::string query = ns::formEncode(naming);
    return parts->host + parts->path + (query.empty() ? "" : "?" + query);
}

ServiceReply ServiceRequest::post(const std::string& url, const ns::HeaderList& fields) {
    return sent(*prepared(url, "POST", fields));
}

ServiceReply ServiceRequest::get(const std::string& url) { return sent(*prepared(url, "GET")); }

ServiceReply ServiceRequest::upload(const std::string& url, const ns::HeaderList& fields, const std::string& fileField,
                                    const ns::Bytes& data) {
    auto request = prepared(url, "POST", fields);
    request->addData(fileField, std::string(data.begin(), data.end()), "upload.jpg", "multipart/form-data");
    return sent(*request);
}

void ServiceRequest::getInBackground(const std::string& url, std::weak_ptr<kit::FormDataRequestDelegate> delegate) {
    auto request = prepared(url, "GET");
    // The closures share ownership of the request, so it lives until the main thread is done with
    // it. The delegate is held weakly, so a screen that goes away is not kept alive.
    ns::startWorker([request, delegate = std::move(delegate)] {
        request->startSynchronous();
        // Decoding happens here on the worker; the main thread gets only the result.
        const bool accepted = ServiceReply(*request).passes(ServiceReply::Test::errorNotSet);
        ns::performOnMain([request, delegate, accepted] {
            // Locked on the main thread at the last moment: a delegate that is gone by then hears
            // nothing.
            const auto told = delegate.lock();
            if (!told) return;
            if (accepted) told->requestFinished(*request);
            else told->requestFailed(*request);
        });
    });
}
