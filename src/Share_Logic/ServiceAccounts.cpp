// Product account, bindings and the lists of bound microblog accounts.
#include "Share_Logic/Service.h"

#include "Share_Logic/ServiceRequest.h"
#include "Settings/BuildSettings.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"

namespace {

using Test = ServiceReply::Test;

// Sets the key only when the value reads as text or a number. Otherwise the key stays out of the
// record, so a reader finds an absent field and not an empty one.
void setText(ns::Value& record, const char* key, const ns::Value& value) {
    if (auto text = value.textOrNumber()) record.set(key, *text);
}

// An account record of a Sina ("SINA") or Tencent ("QQ") entry of the server.
ns::Value accountRecord(const ns::Value& entry, const std::string& type) {
    ns::Value record = ns::Value::dictionary();
    setText(record, "bid", entry["bid"]);
    setText(record, "name", entry["bind_username"]);
    setText(record, "nickname", entry["bind_nickname"]);
    // A Tencent head gets a "/50" suffix, so "h/abc" is stored as "h/abc/50", while a Sina head is
    // kept as it came. A head that is neither text nor number leaves the record without the key.
    if (auto head = entry["bind_head"].textOrNumber()) record.set("head", type == "QQ" ? *head + "/50" : *head);
    record.set("type", type);
    setText(record, "key", entry["bind_access_token"]);
    const ns::Value& secret = entry["bind_token_secret"];
    // The key is set in every case: an absent or null secret becomes "2.0", text or a number is
    // kept, and a value of another shape, such as an object, becomes an empty string.
    record.set("secret", secret.isAbsent() || secret.isNull() ? std::string("2.0") : secret.textOrNumber().value_or(""));
    const ns::Value& extra = entry["bind_extra"];
    // The uid is read as an integer and written back as decimal text. Without a dictionary under
    // "bind_extra" the fixed text fills the field, so the key exists in every record.
    record.set("bind_uid", extra.isDictionary() ? std::to_string(extra["bind_uid"].longLongValue())
                                                : std::string("123456789"));
    return record;
}

// The account-list dictionary from the server's "tencent", "sina", "163" and "sohu" lists; absent when a list
// or an entry has the wrong shape.
ns::Value accountLists(const ns::Value& lists) {
    ns::Value st = ns::Value::array();
    // The order of the pairs fixes the order in "ST": Tencent records come before Sina ones. Two
    // Tencent entries and one Sina entry give three records, the Sina one last.
    for (const auto& [key, type] : {std::pair{"tencent", "QQ"}, std::pair{"sina", "SINA"}}) {
        const ns::Value& list = lists[key];
        // A missing or null list just means no accounts of that kind, whereas a list of any other
        // type rejects the whole result on the next line.
        if (list.isAbsent() || list.isNull()) continue;
        if (!list.isArray()) return {};
        for (const ns::Value& entry : list.items()) {
            // One malformed entry also discards the records gathered so far, so a caller gets the
            // complete lists or an absent value, never a part of them.
            if (!entry.isDictionary()) return {};
            st.append(accountRecord(entry, type));
        }
    }
    // "ST" is set even when both lists were missing. An empty array there means no accounts; an
    // absent result means a wrong shape.
    ns::Value result = ns::Value::dictionary({{"ST", st}});
    for (const char* key : {"163", "sohu"}) {
        // These lists are passed on in the server's own shape, without accountRecord, so their
        // entries have other field names than those in "ST".
        if (lists.contains(key)) result.set(key, lists[key]);
    }
    return result;
}

// The lists inside the reply's "bindinfo" object; absent when there is none.
ns::Value bindinfoLists(const ServiceReply& reply) {
    if (!reply.passes(Test::errorNotSet) || !reply["bindinfo"].isDictionary()) return {};
    return accountLists(reply["bindinfo"]);
}

// The product web site as the member login's texts name it: the API host's scheme and authority.
std::string siteAddress() {
    const std::string host = BuildSettings::shared().string("product_api_host");
    const std::size_t authority = host.find("://");
    const std::size_t path = host.find('/', authority == std::string::npos ? 0 : authority + 3);
    return host.substr(0, path);
}

}  // namespace

// The one password fills both password fields, so comparing a repeated entry is up to the caller.
// The error text is written on failure only.
bool Service::registrationAccount_Password_Email_ErrorMsg(const std::string& userName, const std::string& password,
                                                         const std::string& email, std::string* errorMsg) {
    const ServiceReply reply = ServiceRequest::post(ServiceRequest::productUrl("/member.php?mod=login&action=doregister"),
                                                    {{"username", userName},
                                                     {"password", password},
                                                     {"pwdconfirm", password},
                                                     {"email", email},
                                                     {"from", "iphone"}});
    const bool ok = reply.passes(Test::errorNotSet);
    if (!ok && errorMsg) *errorMsg = reply.failureText();
    return ok;
}

bool Service::loginAccount_Password_ErrorMsg(const std::string& userName, const std::string& password,
                                             std::string* errorMsg) {
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/member.php?mod=login&action=dologin&inajax=1"),
                             {{"username", userName}, {"password", password}, {"from", "iphone"}});
    const bool ok = reply.passes(Test::msgOk);
    // This must run before the branches below, which replace its text for two particular refusals.
    reply.report(ok, errorMsg);
    // The text is refined only for a login that failed with a reply in hand; without a reply the
    // text from report stands.
    if (ok || !errorMsg || !reply.arrived()) return ok;
    const std::string msg = reply.msg().value_or("");
    // The refusal is recognised by its wording inside "msg". If the server words it differently,
    // neither branch applies and the text from report remains.
    if (ns::findText(msg, "用户不存在")) {
        *errorMsg = "用户不存在，如果您忘记了用户名请点击, " + siteAddress() + "找回账号!";
    } else if (ns::findText(msg, "密码错误")) {
        *errorMsg = "密码错误，如果您忘记了密码, " + siteAddress() + "找回密码!";
    }
    return ok;
}

// Here the lists lie at the top level of the reply, not under "bindinfo", so it calls accountLists
// directly.
ns::Value Service::getallaccount() {
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/member.php?mod=account&action=select&inajax=1&type=1&from=iphone"));
    if (!reply.passes(Test::errorNotSet)) return {};
    return accountLists(reply.json());
}

// Has three outcomes: absent when the login fails or the lists are malformed, an empty dictionary
// when the login succeeds without "bindinfo", and otherwise a dictionary with "ST". Callers must
// test for absence, not emptiness, to detect failure.
ns::Value Service::loginWithAllAccount_Password_ErrorMsg(const std::string& userName, const std::string& password,
                                                         std::string* errorMsg) {
    const ServiceReply reply = ServiceRequest::post(
        ServiceRequest::productUrl("/api/index.php?action=login&mod=member&from=iphone&more=1&type=tencent&inajax=1"),
        {{"username", userName}, {"password", password}});
    if (!reply.passes(Test::msgSuccess)) {
        reply.report(false, errorMsg);
        return {};
    }
    if (!reply["bindinfo"].isDictionary()) {
        reply.report(true, errorMsg);
        return ns::Value::dictionary();
    }
    ns::Value lists = accountLists(reply["bindinfo"]);
    // The login has succeeded by now, but malformed lists still return an absent value, so the
    // caller gets an error text to go with it.
    if (errorMsg) *errorMsg = lists.isAbsent() ? kNetworkErrorText : reply.msg().value_or("");
    return lists;
}

// The values in braces follow the order of the %@ marks, which is not the order of the parameters.
// The error text is written only when no reply arrived; after a refusal the result is absent and
// the text unchanged.
ns::Value Service::weiboLoginAccount_Secret_Type_UID_ExpiresIn(const std::string& token, const std::string& secret,
                                                               const std::string& type, const std::string& uid,
                                                               const std::string& expiresIn, std::string* errorMsg) {
    const ServiceReply reply = ServiceRequest::post(ServiceRequest::productUrl(
        "/api/index.php?action=isbind&mod=member&inajax=1&from=iphone&type=%@&token=%@&secret=%@&appuid=%@"
        "&expires_in=%@",
        {type, token, secret, uid, expiresIn}));
    if (errorMsg && !reply.arrived()) *errorMsg = kNetworkErrorText;
    return bindinfoLists(reply);
}

bool Service::binDingAccount(const ns::Value& bindRecord, std::string* refusal) {
    const std::string recordType = bindRecord["type"].stringValue();
    // These defaults serve "SINA" and any type not named below. "QQ" turns into "tencent" with
    // "timer", while "163" and "sohu" keep their names and also take "timer".
    std::string type = "sina", app = "time";
    if (recordType == "QQ") type = "tencent", app = "timer";
    else if (recordType == "163" || recordType == "sohu") type = recordType, app = "timer";
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/member.php?mod=bind&action=clientbind"),
                             {{"account", bindRecord["uid"].stringValue()},
                              {"oauth_token", bindRecord["token"].stringValue()},
                              {"oauth_token_secret", bindRecord["secret"].stringValue()},
                              {"type", type},
                              {"app", app},
                              {"from", "iphone"}});
    // The server marks a Sina binding made through the OAuth 2.0 interface.
    if (reply.isObject() && reply.number("v") == 1) ns::UserDefaults::standard().setObject("sina2.0", "2.0");
    if (reply.passes(Test::msgOk)) return true;
    // An empty "msg" or the bare word "error" tells the user nothing, so the caller's text is left
    // as it was. A caller that wants a message in every case must set a default beforehand.
    if (const auto reason = reply.isObject() ? reply.msg() : std::nullopt;
        refusal && reason && !reason->empty() && *reason != "error")
        *refusal = *reason;
    return false;
}

ns::Value Service::binDingAccountRefresh(const std::string& type) {
    return bindinfoLists(ServiceRequest::post(
        ServiceRequest::productUrl("/api/index.php?action=sync&mod=member&from=iphone&inajax=1&more=1&type=%@", {type})));
}

// The type is an index into the name table: 0 is "tencent", 1 "sina", 2 "163" and 3 "sohu". Any
// other number returns false before a request is sent, which also keeps the table access in range.
bool Service::cancelBinDingA_type(const std::string& ids, int type) {
    static const char* const kTypeNames[] = {"tencent", "sina", "163", "sohu"};
    if (type < 0 || type > 3) return false;
    const ServiceReply reply = ServiceRequest::post(ServiceRequest::productUrl(
        "/api/index.php?action=unbind&mod=member&type=%@&inajax=1&from=iphone&ids=%@", {kTypeNames[type], ids}));
    return reply.passes(Test::msgSuccess);
}
