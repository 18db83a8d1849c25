// Posting identities, the fans analysis, the install record and the version checks.
#include "Share_Logic/Service.h"

#include "Share_Logic/ServiceRequest.h"
#include "foundation/Json.h"
#include "foundation/Text.h"
#include "foundation/UrlLoader.h"
#include "services/DownloadLimits.h"

#include <cctype>

namespace {

using Test = ServiceReply::Test;

constexpr const char* kStoreId = "700000001";

// An identity call: the number "error" 0 decides, and every answer carries it; the result is "bindinfo" when asked
// for.
ServiceReply identityCall(const std::string& url, const ns::HeaderList& fields, std::string* errorMsg) {
    ServiceReply reply = ServiceRequest::post(url, fields);
    // A reply without the number cannot be judged, so it is reported as unreadable before the
    // outcome is. The reply is returned whatever the outcome, and callers therefore repeat the
    // errorIsZero test.
    if (!reply.hasErrorNumber()) reply.reportUnreadable();
    reply.report(reply.passes(Test::errorIsZero), errorMsg);
    return reply;
}

// A failed call gives an absent value. The shape of "bindinfo" is not checked here;
// getSourceList_Sync_ErrorMsg does that for itself.
ns::Value bindinfo(const ServiceReply& reply) {
    return reply.passes(Test::errorIsZero) ? reply["bindinfo"] : ns::Value();
}

bool isWebAddress(const std::string& address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

// A plain fetch of a whole resource no longer than `maxBytes`, without the product server's transport settings.
std::optional<std::string> fetched(const std::string& url, std::size_t maxBytes = kit::kMaxReplyBytes) {
    ns::UrlRequest request;
    request.url = url;
    request.maxBodyBytes = maxBytes;
    request.deadlineSeconds = kit::serviceDeadlineSeconds(0);
    const ns::UrlResponse response = ns::UrlLoader::send(request);
    // A transport error, a missing status and any status from 400 up all become nullopt, so the
    // caller cannot tell them apart. An empty body with status 200 is still a value, which is why
    // callers check the content separately.
    if (response.error != ns::UrlError::none || response.status == 0 || response.status >= 400) return std::nullopt;
    return response.body;
}

}  // namespace

// The integer argument has no effect, and the platform in the request is fixed to "tencent".
ns::Value Service::getSourceList_Sync_ErrorMsg(int /*unused*/, const std::string& sync, std::string* errorMsg) {
    const ServiceReply reply = identityCall(
        ServiceRequest::productUrl("/api/index.php?type=tencent&from=iphone&mod=member&action=bindinfo&inajax=1"
                                   "&sync=%@&from=iphone",
                                   {sync}),
        {}, errorMsg);
    ns::Value identities = bindinfo(reply);
    // The success test comes first so that a refusal is not also reported as unreadable. Reporting
    // does not change the result: a "bindinfo" of another type is still returned, and callers must
    // check its type.
    if (reply.passes(Test::errorIsZero) && !identities.isDictionary()) reply.reportUnreadable();
    return identities;
}

// Platform 0 is Tencent and any other value is Sina. The bind address is sent for Sina only and is
// ignored for Tencent.
bool Service::addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg(
    const std::string& appName, const std::string& appKey, const std::string& appSecret, int appId, int platform,
    const std::string& bindUrl, std::string* errorMsg) {
    ns::HeaderList fields = {{"appname", appName}, {"appkey", appKey}, {"appsecret", appSecret},
                             {"appid", std::to_string(appId)}, {"inajax", "1"}};
    if (platform != 0) fields.insert(fields.end(), {{"type", "sina"}, {"bindurl", bindUrl}});
    else fields.emplace_back("type", "tencent");
    fields.emplace_back("from", "iphone");
    return identityCall(ServiceRequest::productUrl("/api/index.php?from=iphone&mod=member&action=custombind"), fields, errorMsg)
        .passes(Test::errorIsZero);
}

// A type of 0 means Tencent, which alone sends the token secret; for any other type the request
// goes out as Sina and tokenSecret is ignored. An absent result means that the call failed or that
// the reply held no "bindinfo".
ns::Value Service::UsingSource_appSecret_Token_TokenSecret_Expires_Uid_nType_ErrorMsg(
    const std::string& appKey, const std::string& appSecret, const std::string& token, const std::string& tokenSecret,
    const std::string& expires, const std::string& uid, int nType, std::string* errorMsg) {
    ns::HeaderList fields = {{"appkey", appKey}, {"appsecret", appSecret}, {"token", token},
                             {"expires", expires}, {"openuid", uid}, {"inajax", "1"}};
    if (nType != 0) fields.emplace_back("type", "sina");
    else fields.insert(fields.end(), {{"type", "tencent"}, {"tokensecret", tokenSecret}});
    fields.emplace_back("from", "iphone");
    return bindinfo(identityCall(ServiceRequest::productUrl("/api/index.php?from=iphone&mod=member&action=customtoken&from=iphone"), fields, errorMsg));
}

// Returns 1 when the server's error number is 0, 2 when that number is 2, and 0 for everything
// else, including a reply that is not an object. The result is not a plain success flag, since 2
// is also non-zero.
int Service::setAccountSource_Appid_Bid_nType_ErrorMsg(const std::string& account, const std::string& appId,
                                                       const std::string& bid, const std::string& type,
                                                       std::string* errorMsg) {
    // Set in advance so that the early return below already has its text. Success does not clear
    // it, so the text has a meaning only when the result is not 1.
    if (errorMsg) *errorMsg = kNetworkErrorText;
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/api/index.php?&from=iphone&mod=member&action=customswitch&from=iphone"),
                             {{"account", account}, {"appid", appId}, {"bid", bid}, {"inajax", "1"}, {"type", type}});
    if (!reply.isObject()) return 0;
    const std::int64_t error = reply.number("error");
    if (error == 0) return 1;
    if (errorMsg) *errorMsg = reply.failureText();
    // Error 2 is passed through for the caller to handle on its own, while an error of 5, say,
    // gives 0. Both come with the server's text.
    return error == 2 ? 2 : 0;
}

bool Service::deleteSource_nType_ErrorMsg(const std::string& appId, int platform, std::string* errorMsg) {
    return identityCall(ServiceRequest::productUrl("/api/index.php?from=iphone&mod=member&action=customunbind&from=iphone"),
                        {{"appid", appId}, {"inajax", "1"}, {"type", ServiceRequest::typeName(platform)}}, errorMsg)
        .passes(Test::errorIsZero);
}

// The three authorize calls belong together: this one yields an address, getSinaAccess sends a
// code, and saveSinaAccessToken_Expires_UID sends the token, its expiry and the uid back to the
// product server.
std::optional<std::string> Service::getSinaUrl() {
    const ServiceReply reply = ServiceRequest::get(ServiceRequest::productUrl("/tongji/sina/authorize/url?inajax=1&from=iPhone"));
    if (!reply.passes(Test::msgOkNoErrorCode)) return std::nullopt;
    return reply["data"].asString();
}

// Returns the whole reply and not its "data" member, so callers find the fields at the top level,
// beside "msg".
ns::Value Service::getSinaAccess(const std::string& code) {
    const ServiceReply reply = ServiceRequest::get(
        ServiceRequest::productUrl("/tongji/sina/authorize/token?inajax=1&code=%@&from=iphone", {code}));
    return reply.passes(Test::msgOkNoErrorCode) ? reply.json() : ns::Value();
}

bool Service::saveSinaAccessToken_Expires_UID(const std::string& accessToken, const std::string& expires,
                                              const std::string& uid) {
    return ServiceRequest::get(ServiceRequest::productUrl(
                                   "/tongji/sina/authorize/account?inajax=1&access=%@&expires_in=%@&uid=%@&from=iphone",
                                   {accessToken, expires, uid}))
        .passes(Test::msgOkNoErrorCode);
}

bool Service::setSinaUid(const std::string& uid) {
    return ServiceRequest::post(ServiceRequest::productUrl("/tongji/sina/account/change?type=sina&uid=%@&from=iPhone", {uid}))
        .passes(Test::msgOkNoErrorCode);
}

// Period 1 is today, 2 yesterday and 3 the month. An absent result stands for a bad period or a
// failed reply.
ns::Value Service::getSinaAnalysis(int period) {
    static const char* const kPaths[] = {"/tongji/sina/trend/todaydata&from=iphone",
                                         "/tongji/sina/trend/yesterdaydata&from=iphone",
                                         "/tongji/sina/trend/monthdata&from=iphone"};
    // This must precede the table access, which uses period - 1: period 0 would read before the
    // table and 4 past its end.
    if (period < 1 || period > 3) return {};
    const ServiceReply reply = ServiceRequest::get(ServiceRequest::productUrl(kPaths[period - 1]));
    if (!reply.passes(Test::msgOkNoErrorCode)) return {};
    // Today's figures are the third data point, yesterday's the second; a reply without them has no data.
    if (period == 3) return reply.json();
    // Period 1 reads index 2 and period 2 reads index 1. A missing point becomes an empty
    // dictionary, which keeps "no data" distinct from the absent value of a failure.
    const ns::Value day = reply["data"][period == 1 ? 2 : 1];
    return day.isAbsent() ? ns::Value::dictionary() : day;
}

ns::Value Service::getWeiboAnalysis(const ns::Value& params) {
    const ServiceReply reply = ServiceRequest::post(
        ServiceRequest::productUrl("/fenxi/index.php?mod=fans"),
        {{"account", params["account"].stringValue()}, {"do", params["doParam"].stringValue()}, {"random", "167"},
         {"json", "json"}, {"action", "growXML"}, {"from", "iphone"}});
    // An answer need not be an object here: an array is accepted as it is, and the error flag is
    // consulted only on an object.
    if (!reply.arrived() || reply.json().isAbsent() || (reply.isObject() && reply.errorFlag())) return {};
    return reply.json();
}

// This login posts the md5 digest of the password, while loginAccount_Password_ErrorMsg posts the
// password itself to another address, so the two request bodies are not interchangeable.
bool Service::LoginAccountForFan_Password_ErrorMsg(const std::string& userName, const std::string& password,
                                                   std::string* errorMsg) {
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/tongji/member/dologin?mod=login&action=dologin&inajax=1"),
                             {{"username", userName}, {"password", md5(password)}});
    const bool ok = reply.passes(Test::msgOk);
    reply.report(ok, errorMsg);
    return ok;
}

// The address arrives complete from the caller and is posted to as it stands, with no host added.
// Anything without a web prefix returns absent before a request is made.
ns::Value Service::CheckSinaUrl(const std::string& address) {
    if (!isWebAddress(address)) return {};
    const ServiceReply reply = ServiceRequest::post(address);
    return reply.passes(Test::msgOkNoErrorCode) ? reply["data"] : ns::Value();
}

bool Service::recordInst() {
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/client/index.php"),
                             {{"mod", "index"}, {"action", "install"}, {"from", "iphone"}, {"platform", "hfchannel"}});
    // The server's answer says by its flag, or in words, whether the install was recorded.
    if (reply["error"].isAbsent() && reply["msg"].isAbsent()) reply.reportUnreadable();
    // The report above does not affect the result, which depends on this test alone.
    return reply.passes(Test::errorNotSet);
}

// An absent result means the reply had the wrong shape, which is also reported. The dictionary may
// hold "ver", "updateInfo", both or neither, because each is copied only when it is text.
ns::Value Service::getItunesVersion() {
    const ServiceReply reply = ServiceRequest::post(ServiceRequest::url("appstore_host", "/lookup?id=%@", {kStoreId}));
    if (!reply.isObject() || !reply["results"].isArray()) {
        reply.reportUnreadable();
        return {};
    }
    const ns::Value& newest = reply["results"][0];
    ns::Value result = ns::Value::dictionary();
    if (newest["version"].isString()) result.set("ver", newest["version"]);
    if (newest["releaseNotes"].isString()) result.set("updateInfo", newest["releaseNotes"]);
    return result;
}

std::optional<std::string> Service::getServiceVerson() {
    const std::string url = ServiceRequest::url("product_mobile_host", "/iphonewap/wer.txt");
    const auto body = fetched(url);
    // Stays empty when the fetch failed or when the bytes are not valid UTF-8. Only the second
    // case counts as an unreadable reply below.
    auto text = body ? ns::validUtf8(*body) : std::nullopt;
    // A text that reads as no number still counts (as version 0), but it is no version.
    const std::string read = body ? ns::trimWhitespace(*body) : "";
    // Only the first character after trimming is examined: "2.1" passes, while "v2.1" is reported
    // yet still returned. The cast is needed because isdigit is undefined for negative values,
    // which the bytes of non-ASCII text can have where char is signed.
    if (body && (!text || read.empty() || !std::isdigit(static_cast<unsigned char>(read.front()))))
        ns::UrlLoader::reportUnreadableReply(url);
    return text;
}

// The hash covers the id, a tab and the token, so id "7" with token "ab" hashes "7", tab, "ab". It
// must be built from the same strings as the query. The values follow the order of the %@ marks,
// which puts the token fourth.
bool Service::sentDriveToken_IDNum_Type_Vresion(const std::string& token, const std::string& idNum, int type,
                                                const std::string& version) {
    const ServiceReply reply = ServiceRequest::post(ServiceRequest::url(
        "product_push_host", "/s7/mobile/reg?idnum=%@&mtype=%@&v=%@&token=%@&uid=1&hash=%@&from=iphone",
        {idNum, std::to_string(type), version, token, md5(idNum + "\t" + token)}));
    return reply.passes(Test::msgSuccess);
}

// Builds one record per friend from a reply that may be either a list or an object with the
// friends as its members. Absent means the fetch or the parsing failed; an empty array means no
// friends were found.
ns::Value Service::getSpecialFriend() {
    const auto body = fetched(ServiceRequest::productUrl("/member.php?mod=friend&action=special"));
    const auto text = body ? ns::validUtf8(*body) : std::nullopt;
    const ns::Value reply = text ? ns::parseJson(*text).value_or(ns::Value()) : ns::Value();
    if (!reply.isArray() && !reply.isDictionary()) return {};
    ns::Value friends = ns::Value::array();
    auto add = [&friends](const ns::Value& entry) {
        // An entry of another shape is skipped and the rest are kept, unlike accountLists, where
        // one such entry rejects everything.
        if (!entry.isDictionary()) return;
        ns::Value friendRecord = ns::Value::dictionary();
        for (const auto& [to, from] : {std::pair{"nickname", "bind_nickname"}, std::pair{"username", "bind_username"},
                                       std::pair{"type", "bind_type"}, std::pair{"order", "bind_order"},
                                       std::pair{"bid", "bid"}}) {
            // Values keep the type the server gave them, and a missing field leaves its key out of
            // the record.
            if (!entry[from].isAbsent()) friendRecord.set(to, entry[from]);
        }
        const std::string head = entry["bind_head"].stringValue();
        if (isWebAddress(head)) {
            // Each picture is fetched in turn before the method returns, so ten friends with web
            // addresses mean up to eleven requests in a row. A failed picture only costs the
            // record its "head"; the friend is still appended.
            if (auto picture = fetched(head, kit::kMaxPictureBytes)) friendRecord.set("head", ns::Value::bytes(ns::Bytes(picture->begin(), picture->end())));
        }
        friends.append(friendRecord);
    };
    // Both loops run on the same reply, one for the list form and one for the object form. The
    // member names of the object form are dropped.
    for (const ns::Value& entry : reply.items()) add(entry);
    for (const auto& [key, entry] : reply.members()) add(entry);
    return friends;
}

ns::Value Service::getFollowlist() {
    // The follow list belongs to an account record that nothing in the application fills in, so the request
    // names no account and goes to the Sina timing application.
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::url("product_test_host", "/time/index.php?mod=relay&action=idolist"),
                             {{"account", ""}, {"offset", "10"}, {"page", "1"}, {"from", "iphone"}});
    // Any object is handed back without a look at its error flag or "msg", so the caller has to
    // tell a refusal from a list.
    return reply.isObject() ? reply.json() : ns::Value();
}
