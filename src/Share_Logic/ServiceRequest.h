#pragma once

// How the calls of Service speak to the product server: addresses with escaped values, the request kinds with
// their transport settings, and the decoded reply with the server's success tests.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/UrlLoader.h"
#include "foundation/Value.h"
#include "services/FormDataRequest.h"

// The error text of a call that got no usable reply.
inline constexpr const char* kNetworkErrorText = "网络异常";

// One reply of the product server, decoded as every call reads it: the text in the character set the reply
// names, then JSON. Keys read from a reply that is not a JSON object read as absent.
class ServiceReply {
public:
    explicit ServiceReply(const kit::FormDataRequest& request);

    enum class Test {
        errorNotSet,       // the flag "error" is not set
        msgOk,             // "msg" is "ok"
        msgSuccess,        // "msg" is "success"
        msgOkNoErrorCode,  // "msg" is "ok" and the number "error_code" is 0
        errorIsZero,       // the number "error" is 0 (a reply without it is no answer)
    };
    // Every test fails without a reply, on an HTTP error status and for a reply that is not a JSON object.
    bool passes(Test test) const;

    bool transportFailed() const { return transportFailed_; }
    bool arrived() const { return !transportFailed_ && status_ < 400; }  // a reply with a usable status
    bool isObject() const { return arrived() && json_.isDictionary(); }
    const std::optional<std::string>& text() const { return text_; }
    const ns::Value& json() const { return json_; }
    const ns::Value& operator[](std::string_view key) const { return json_[key]; }

    bool errorFlag() const { return json_["error"].boolValue(); }
    // Whether "error" is there as a number, or a text read as one.
    bool hasErrorNumber() const { return json_["error"].isNumber() || json_["error"].isString(); }
    std::int64_t number(std::string_view key) const { return json_[key].longLongValue(); }
    std::optional<std::string> msg() const { return json_["msg"].asString(); }
    bool msgIs(std::string_view text) const { return msg() == text; }
    // The server's "msg", or "网络异常" when it gave none.
    std::string failureText() const;
    // Writes the error text of a call: the server's "msg" after a success (empty when it sent none), the
    // failure text after a failure.
    void report(bool succeeded, std::string* errorMsg) const;
    // Tells the request layer, when the reply arrived, that it is not the call's answer (a page, nothing, another
    // shape); a reply that did not arrive was told of as it failed.
    void reportUnreadable() const;

private:
    std::string url_;
    std::string callName_;
    bool transportFailed_ = true;
    int status_ = 0;
    std::optional<std::string> text_;
    ns::Value json_;
};

class ServiceRequest {
public:
    // The host setting's address followed by the path and query; each "%@" is replaced by the next value,
    // percent-escaped in UTF-8, so no value can add or change a query key.
    static std::string url(const std::string& hostKey, std::string_view pathAndQuery,
                           std::initializer_list<std::string_view> values = {});
    static std::string productUrl(std::string_view pathAndQuery, std::initializer_list<std::string_view> values = {}) {
        return url("product_api_host", pathAndQuery, values);
    }
    // The one escaping of values placed into addresses; form fields are escaped the same way by the request kit.
    static std::string escaped(std::string_view value);

    // POST of the URL-encoded fields in their order; without fields the body is empty.
    static ServiceReply post(const std::string& url, const ns::HeaderList& fields = {});
    static ServiceReply get(const std::string& url);
    // POST of a multipart body: the fields, then one file part named "upload.jpg" of type "multipart/form-data".
    static ServiceReply upload(const std::string& url, const ns::HeaderList& fields, const std::string& fileField,
                               const ns::Bytes& data);
    // GET on a worker; the delegate hears on the main thread requestFinished when the server accepted (the flag
    // "error" not set), requestFailed otherwise.
    static void getInBackground(const std::string& url, std::weak_ptr<kit::FormDataRequestDelegate> delegate);

    // How a failed call is told: the address's host and path, and of its query and fields the ones that say what it
    // does (module, action, operation), e.g. "127.0.0.1/api/index.php?mod=picture&action=list". No other value, so
    // no secret, is in it.
    static std::string callName(const std::string& url, const ns::HeaderList& fields = {});

    // The timing application of a platform: "/time" for Sina (nType not 0), "/timer" for Tencent.
    static std::string timingApp(int nType) { return nType != 0 ? "/time" : "/timer"; }
    // The server's name of a platform: "sina" for nType not 0, "tencent" for 0.
    static std::string typeName(int nType) { return nType != 0 ? "sina" : "tencent"; }
};
