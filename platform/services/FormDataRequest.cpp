/*
 * Collects fields, files and headers, turns them into one ns::UrlRequest in build(), sends it and
 * keeps the reply for the accessors. startSynchronous holds the whole sending and retry loop;
 * startAsynchronous runs that same method on a worker and then reports from the main thread. Only
 * the delegate is guarded by a mutex, so the rest must be set before the start and the results
 * read after the end.
 */
#include "services/FormDataRequest.h"

#include "services/DownloadLimits.h"
#include "services/MultipartForm.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <chrono>
#include <strings.h>

namespace kit {
namespace {

// UTF-8 under either spelling is only checked; other names go to an ICU converter, and a name ICU
// does not know gives nothing.
std::optional<std::string> decodeCharset(const std::string& bytes, const std::string& charset) {
    if (strcasecmp(charset.c_str(), "utf-8") == 0 || strcasecmp(charset.c_str(), "utf8") == 0)
        return ns::validUtf8(bytes);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset.c_str(), &status), ucnv_close);
    if (U_FAILURE(status)) return std::nullopt;
    // By default ICU puts a substitute character for bytes it cannot map. Stopping makes them an
    // error, so a damaged reply gives nothing rather than altered text.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Four bytes of GBK get room for 9 units and fill 2. A result that did not fit would be an ICU
    // error and give nothing.
    std::u16string units(bytes.size() * 2 + 1, u'\0');
    const int32_t length = ucnv_toUChars(converter.get(), units.data(), static_cast<int32_t>(units.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string text;
    icu::UnicodeString(units.data(), length).toUTF8String(text);
    return text;
}

}  // namespace

std::shared_ptr<FormDataRequest> FormDataRequest::requestWithURL(const std::string& url) {
    // The private constructor rules out make_shared; the object must live in a shared_ptr because
    // startAsynchronous calls shared_from_this.
    return std::shared_ptr<FormDataRequest>(new FormDataRequest(url));
}

void FormDataRequest::addPostValue(const std::string& key, const std::string& value) { fields_.emplace_back(key, value); }

void FormDataRequest::addData(const std::string& key, const std::string& bytes, const std::string& fileName,
                              const std::string& contentType) {
    files_.push_back({key, bytes, fileName, contentType});
}

bool FormDataRequest::addFile(const std::string& key, const std::string& path, const std::string& fileName,
                              const std::string& contentType) {
    auto bytes = ns::readFile(path);
    if (!bytes) return false;
    addData(key, *bytes, fileName, contentType);
    return true;
}

void FormDataRequest::addRequestHeader(const std::string& name, const std::string& value) {
    headers_.emplace_back(name, value);
}

void FormDataRequest::setDelegate(std::weak_ptr<FormDataRequestDelegate> delegate) {
    // The delegate may be changed while a started request is about to read it on the main thread.
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

ns::UrlRequest FormDataRequest::build() const {
    ns::UrlRequest request;
    request.url = url_;
    request.method = !method_.empty() ? method_ : (fields_.empty() && files_.empty() ? "GET" : "POST");
    request.timeoutSeconds = timeOutSeconds;
    request.keepAliveSeconds = persistentConnectionTimeoutSeconds;
    request.callName = callName;
    request.acceptCompressed = true;
    request.maxBodyBytes = kMaxReplyBytes;
    // A GET or HEAD carries no body, so fields and files are left out when either method was set
    // explicitly.
    if (request.method != "GET" && request.method != "HEAD") {
        if (files_.empty()) {
            request.addHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
            request.body = ns::formEncode(fields_);
        } else {
            std::vector<std::string> parts;
            for (const auto& [key, value] : fields_) parts.push_back(fieldPart(key, value));
            for (const auto& file : files_)
                parts.push_back(filePart(file.key, file.fileName, file.contentType, file.bytes));
            MultipartForm form = multipartForm(parts);
            // The content type names the boundary used in the body, so both must come from the
            // same form.
            request.addHeader("Content-Type", form.contentType);
            request.body = std::move(form.body);
        }
    }
    request.headers.insert(request.headers.end(), headers_.begin(), headers_.end());
    return request;
}

void FormDataRequest::startSynchronous() {
    // Built once, before the deadline, which depends on the body's size; each attempt sends this
    // same request.
    ns::UrlRequest request = build();
    // The deadline holds for the call as a whole: it is sent again only while there is time left to wait as long as
    // the time-out, so a reply that trickled up to the deadline is not asked for again.
    using Clock = std::chrono::steady_clock;
    const auto by = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(serviceDeadlineSeconds(request.body.size())));
    request.deadlineSeconds = std::chrono::duration<double>(by - Clock::now()).count();
    retryCount_ = 0;
    for (;;) {
        response_ = ns::UrlLoader::send(request);
        const double left = std::chrono::duration<double>(by - Clock::now()).count();
        // What the server took, or began to answer, is not posted twice.
        const bool takenAlready = response_.delivered && request.method != "GET" && request.method != "HEAD";
        // With a time-out of 10 and 60 seconds in all, an attempt that timed out after 45 leaves
        // 15 and is repeated with a deadline of 15; after 52 only 8 are left and the loop ends.
        // Zero permitted retries means a single attempt.
        if (response_.error != ns::UrlError::timedOut || takenAlready || retryCount_ >= numberOfTimesToRetryOnTimeout ||
            left <= timeOutSeconds)
            break;
        request.deadlineSeconds = left;
        ++retryCount_;
        ns::log::debug("{} {} timed out; sending again", request.method, ns::log::redactUrl(url_));
    }
    // A status such as 500 still counts as none here; callers look at the status themselves. Too
    // slow and timed out are told apart only by the loop above.
    switch (response_.error) {
        case ns::UrlError::none: error_ = RequestError::none; break;
        case ns::UrlError::timedOut:
        case ns::UrlError::tooSlow: error_ = RequestError::timedOut; break;
        case ns::UrlError::failed: error_ = RequestError::connectionFailure; break;
    }
    ns::log::debug("{} {} -> {}", request.method, ns::log::redactUrl(url_), response_.status);
}

void FormDataRequest::startAsynchronous() {
    auto self = shared_from_this();
    ns::startWorker([self] {
        self->startSynchronous();
        ns::performOnMain([self] {
            std::shared_ptr<FormDataRequestDelegate> delegate;
            {
                // The lock covers only taking the strong reference. The delegate is called without
                // it, so it may call setDelegate on this request without a deadlock.
                std::lock_guard lock(self->delegateMutex_);
                delegate = self->delegate_.lock();
            }
            if (!delegate) return;
            if (self->error_ == RequestError::none) delegate->requestFinished(*self);
            else delegate->requestFailed(*self);
        });
    });
}

std::optional<std::string> FormDataRequest::responseString() const {
    // The text is decoded afresh on each call, not kept.
    const std::string charset = response_.charset();
    return decodeCharset(response_.body, charset.empty() ? "ISO-8859-1" : charset);
}

}  // namespace kit
