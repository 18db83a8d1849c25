#pragma once

#include "foundation/UrlLoader.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class FormDataRequest;

// Told on the main thread how an asynchronous request ended. The request holds its delegate weakly, so a
// delegate that has gone away is simply not told.
class FormDataRequestDelegate {
public:
    virtual ~FormDataRequestDelegate() = default;
    virtual void requestFinished(FormDataRequest& request) = 0;  // any reply arrived, whatever its status
    virtual void requestFailed(FormDataRequest& request) = 0;    // no reply: time-out or connection failure
};

enum class RequestError { none, timedOut, connectionFailure };

// An HTTP request with form fields and files. Without fields or files it is a GET; with fields only, a POST
// of the URL-encoded form (fields in the order added); with files, a POST of a multipart body (fields first,
// then the files). A request times out when the server takes none of it, or none of its reply comes, for
// timeOutSeconds (waiting for a reply to a request the server holds whole is not counted), and a timed-out request
// is sent again up to numberOfTimesToRetryOnTimeout times, unless it is a POST the server took or began to answer
// (one given up as too slow to come by its deadline is not sent again: it would be as slow);
// the whole call, its sending again included, fails once it ran past serviceDeadlineSeconds (DownloadLimits.h) of
// its body. Compressed replies are accepted; a reply longer than
// kMaxReplyBytes once decoded is a connection failure. Cookies come from and go to the shared cookie store.
class FormDataRequest : public std::enable_shared_from_this<FormDataRequest> {
public:
    static std::shared_ptr<FormDataRequest> requestWithURL(const std::string& url);

    const std::string& url() const { return url_; }
    void setURL(const std::string& url) { url_ = url; }
    void addPostValue(const std::string& key, const std::string& value);
    void addData(const std::string& key, const std::string& bytes, const std::string& fileName,
                 const std::string& contentType);
    // Reads the file now; false (and nothing added) when it cannot be read.
    bool addFile(const std::string& key, const std::string& path, const std::string& fileName,
                 const std::string& contentType);
    void setRequestMethod(const std::string& method) { method_ = method; }
    void addRequestHeader(const std::string& name, const std::string& value);

    double timeOutSeconds = 10.0;
    int numberOfTimesToRetryOnTimeout = 1;
    double persistentConnectionTimeoutSeconds = 60.0;  // how long an idle kept-alive connection is reused
    std::string callName;  // how a failure of the request is told (ns::UrlRequest::callName); empty: by its address

    void setDelegate(std::weak_ptr<FormDataRequestDelegate> delegate);

    // Blocks the calling thread until the reply or the failure (after the retries).
    void startSynchronous();
    // Sends on a worker thread and tells the delegate on the main thread; the request keeps itself alive
    // until then.
    void startAsynchronous();

    int responseStatusCode() const { return response_.status; }
    const ns::HeaderList& responseHeaders() const { return response_.headers; }
    std::optional<std::string> responseHeader(const std::string& name) const { return response_.header(name); }
    const std::string& responseData() const { return response_.body; }
    // The reply decoded from the character set its Content-Type names (ISO-8859-1 when it names none);
    // nothing when the bytes are not valid in that character set.
    std::optional<std::string> responseString() const;
    RequestError error() const { return error_; }
    int retryCount() const { return retryCount_; }

private:
    explicit FormDataRequest(std::string url) : url_(std::move(url)) {}
    struct FilePart {
        std::string key, bytes, fileName, contentType;
    };
    ns::UrlRequest build() const;

    std::string url_;
    std::string method_;
    ns::HeaderList headers_;
    ns::HeaderList fields_;
    std::vector<FilePart> files_;
    ns::UrlResponse response_;
    RequestError error_ = RequestError::none;
    int retryCount_ = 0;
    std::mutex delegateMutex_;
    std::weak_ptr<FormDataRequestDelegate> delegate_;
};

}  // namespace kit
