#pragma once

#include "WeiBoSDK/SinaWeibo/WeiboClientBase.h"

#include "foundation/Guarded.h"
#include "foundation/Value.h"

#include <optional>
#include <string>

// The request machinery of the older Sina client with a settable base address: the
// authorization legs and signed requests that the NetEase and Sohu clients build on.
class multiPlatWeibo : public WeiboClientBase {
public:
    bool requestRequestToken();  // at baseUrl
    bool requestRequestToken(const std::string& base);
    // Opens the NetEase authorization page (callback "oob": the page shows a PIN); gives its address.
    std::string askUserForAuthorization();
    // The access-token leg at the whole address given.
    bool requestAccessToken(const std::string& url);

    std::string baseUrl() const { return baseUrl_.get(); }
    void setBaseUrl(const std::string& value) { baseUrl_.set(value); }

protected:
    // The decoded reply when it is an object that carries no service error, else nothing.
    static std::optional<ns::Value> successfulReply(const Text& reply);

private:
    ns::Guarded<std::string> baseUrl_;
};

// The NetEase client: own profile and posts, signed with the OAuth "Authorization" header.
class EaseWeibo : public multiPlatWeibo {
public:
    static std::string apiBase();

    // The account's profile ("id" and the rest), or nothing.
    std::optional<ns::Value> getUserShow();
    // Posts the text, after uploading the picture when there is one and appending its address.
    bool statusUpload_pic(const std::string& text, const std::string& picture);
};

// The Sohu client: own profile and posts, signed in the query.
class SohuWeibo : public multiPlatWeibo {
public:
    static std::string apiBase();

    std::optional<ns::Value> getUserShow();
    // Posts the text, with the picture as "sohu.png" when there is one. The caller hands the picture over as it
    // is to go out: upright, within the chosen picture quality, as JPEG.
    bool statusUpload_pic(const std::string& text, const std::string& picture);
    // The error of a reply: "网络异常" for no reply or one that is not JSON, the top-level
    // "error" when there is one, nothing for success.
    static std::optional<std::string> getErr(const Text& reply);
};
