/*
 * Talks to two microblog services on one OAuth base: NetEase requests are signed into header
 * fields and go through the inherited client, Sohu requests are signed into the query and go
 * through MicroBlogSyncHttp. In both, a reply is judged here by its JSON: it must be an object
 * without an error, and a post must also carry an id. The access token has to be obtained before
 * posting, by way of the request token and the authorization page.
 */
#include "WeiBoSDK/MultiPlat/multiPlatWeibo.h"

#include "WeiBoSDK/MultiPlat/MicroBlogOauth.h"
#include "WeiBoSDK/MultiPlat/MicroBlogSyncHttp.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/FilePart.h"

#include "Settings/BuildSettings.h"
#include "foundation/Json.h"
#include "foundation/Text.h"

namespace {

// A service confirms a post by giving back the post with its id; a reply without one did not post anything.
bool confirmsPost(const std::optional<ns::Value>& reply) {
    // An id of 12 or "12" confirms the post; an empty text, a missing id or an array does not.
    if (!reply || !reply->isDictionary()) return false;
    const auto id = (*reply)["id"].textOrNumber();
    return id && !id->empty();
}

}  // namespace

bool multiPlatWeibo::requestRequestToken() { return requestRequestTokenAt(baseUrl()); }

bool multiPlatWeibo::requestRequestToken(const std::string& base) { return requestRequestTokenAt(base); }

// The page's address comes from the NetEase setting, not from baseUrl, so setBaseUrl does not move
// it.
std::string multiPlatWeibo::askUserForAuthorization() {
    return openAuthorizationPage(EaseWeibo::apiBase() + "oauth/authenticate", "oob");
}

bool multiPlatWeibo::requestAccessToken(const std::string& url) { return requestAccessTokenAt(url); }

std::optional<ns::Value> multiPlatWeibo::successfulReply(const Text& reply) {
    auto decoded = reply ? ns::parseJson(*reply) : std::nullopt;
    // Either key marks a failure by being present, whatever its value, so {"id":1,"error":""}
    // gives nothing.
    if (!decoded || !decoded->isDictionary() || decoded->contains("error_code") || decoded->contains("error"))
        return std::nullopt;
    return decoded;
}

std::string EaseWeibo::apiBase() { return BuildSettings::shared().string("netease_host") + "/"; }

std::optional<ns::Value> EaseWeibo::getUserShow() {
    const std::string url = apiBase() + "account/verify_credentials.json";
    return successfulReply(send(url, 1, setAuthWithURL_HttpMethod_Parameters(url, 1, {}), {}));
}

bool EaseWeibo::statusUpload_pic(const std::string& text, const std::string& picture) {
    std::string status = text;
    if (!picture.empty()) {
        const std::string url = apiBase() + "statuses/upload.json";
        auto upload = std::make_shared<HttpMethod>(HttpMethod::MultipartPost);
        upload->setUrl(url);
        upload->addPart(std::make_shared<FilePart>(picture));
        upload->setHeaderFieldsWithDictionary(setAuthWithURL_HttpMethod_Parameters(url, 3, {}));
        // No response is treated as an empty text, which does not parse, so the post stops before
        // its second request.
        auto response = client.executeMethod(upload);
        auto uploaded = successfulReply(response ? response->responseString() : Text(""));
        // Without the picture's address the post would go out without its picture.
        auto address = uploaded ? (*uploaded)["upload_image_url"].asString() : std::nullopt;
        if (!address || address->empty()) return false;
        // The address follows the text with no separator: "hi" and the address "X" are posted as
        // "hiX".
        status += *address;
    }
    return confirmsPost(
        successfulReply(retrieveData_callMethod_body(apiBase() + "statuses/update.json", 3, {{"status", status}})));
}

std::string SohuWeibo::apiBase() { return BuildSettings::shared().string("sohu_host") + "/"; }

std::optional<std::string> SohuWeibo::getErr(const Text& reply) {
    if (!reply || reply->empty()) return "网络异常";
    auto decoded = ns::parseJson(*reply);
    if (!decoded || !decoded->isDictionary()) return "网络异常";
    const ns::Value& error = (*decoded)["error"];
    // An "error" of null counts as success, and so does the reply {}; it is confirmsPost that then
    // refuses a post without an id.
    if (error.isAbsent() || error.isNull()) return std::nullopt;
    const std::string text = error.stringValue();
    // An error that gives no text of its own is written out as JSON, so the caller still gets a
    // message to show.
    return text.empty() ? ns::toJson(error) : text;
}

std::optional<ns::Value> SohuWeibo::getUserShow() {
    const auto token = _accessToken().value_or(kit::OAuthToken{});
    std::string query;
    const std::string url = MicroBlogOauth().
        getOauthUrl_httpMethod_consumerKey_consumerSecret_tokenKey_tokenSecret_verify_callbackUrl_parameters_queryString(
            apiBase() + "users/show.json", "GET", _consumerKey(), _consumerSecret(), token.key, token.secret, "", "",
            {}, &query);
    const Text reply = MicroBlogSyncHttp().httpGet_queryString(url, query);
    // getErr reports an error for a missing reply, so it must run before the reply is dereferenced
    // below.
    if (getErr(reply)) return std::nullopt;
    return ns::parseJson(*reply);
}

bool SohuWeibo::statusUpload_pic(const std::string& text, const std::string& picture) {
    const auto token = _accessToken().value_or(kit::OAuthToken{});
    // The service decodes the status once more than the form: it is encoded before signing.
    const kit::oauth::Parameters parameters{{"status", kit::oauth::encode(text)}};
    std::string query;
    // The call also fills query, so query may be read only after it and has to be sent with the
    // url returned here.
    const std::string url = MicroBlogOauth().
        getOauthUrl_httpMethod_consumerKey_consumerSecret_tokenKey_tokenSecret_verify_callbackUrl_parameters_queryString(
            apiBase() + (picture.empty() ? "statuses/update.json" : "statuses/upload.json"), "POST", _consumerKey(),
            _consumerSecret(), token.key, token.secret, "", "", parameters, &query);
    MicroBlogSyncHttp http;
    // The picture goes out from memory; no copy of it is left on disk.
    const Text reply = picture.empty() ? http.httpPost_queryString(url, query)
                                       : http.httpPostWithFile_url_queryString({"pic", "sohu.png", picture}, url, query);
    return !getErr(reply) && confirmsPost(ns::parseJson(*reply));
}
