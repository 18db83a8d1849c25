/*
 * Logs in with what an earlier session stored, keeps the microblog login record and clears it all
 * at logout. AutoLogin and accountRelsh prefer the product login and turn to the microblog record
 * only when no product login is stored; a usable reply goes through takeLogin or takeLists into
 * the shared OverallData. The microblog record lives in two places, its plain fields in the user
 * defaults and its secret ones in the credential store, and saveWeiboAccount, weiboAccount and
 * removeWeiboAccount have to keep the two halves together. The account's name links them.
 */
#include "Classes/StoredLogin.h"

#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Share_Logic/CurrentAccountSource.h"
#include "Share_Logic/FansAnalysisToken.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "foundation/CookieStore.h"
#include "foundation/CredentialStore.h"
#include "foundation/Json.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>

namespace {

constexpr const char* kWeiboLoginKey = "HFWeboAccount_2.0";
// The record's tokens and the product's application secret, which the credential store keeps.
constexpr const char* kSecretFields[] = {"token", "key", "secret", "appsecret"};

// An absent reply is the only sign of failure; the text the service left in error is then shown
// and the session state stays untouched.
bool productLogin(const OverallMsg::ProductLogin& login) {
    std::string error;
    const ns::Value result = Service::loginWithAllAccount_Password_ErrorMsg(login.userName, login.password, &error);
    if (result.isAbsent()) {
        OverallMsg::sharedOverallMsg().showPromptMain(error);
        return false;
    }
    StoredLogin::takeLogin(result);
    return true;
}

bool weiboLogin(const ns::Value& record) {
    std::string error;
    const ns::Value result = StoredLogin::weiboLoginAccount(record, &error);
    if (result.isAbsent()) {
        // An empty error means that weiboLoginAccount got no account list and no reason for it,
        // which is taken as a binding that no longer holds. A text from the service goes first.
        OverallMsg::sharedOverallMsg().showPromptMain(error.empty() ? "绑定账号信息过期，请重新登陆鹤帆账号！" : error);
        return false;
    }
    StoredLogin::takeLogin(result);
    return true;
}

}  // namespace

// A stored product login decides the outcome alone: when it is refused, the microblog record is
// not tried. An exception from reading the stores or from the requests is logged and counts as a
// failed login, so nothing is thrown at the caller.
bool StoredLogin::AutoLogin() {
    try {
        if (const auto login = OverallMsg::sharedOverallMsg().storedAccount()) return productLogin(*login);
        const ns::Value record = weiboAccount();
        if (record.isDictionary()) return weiboLogin(record);
        return false;
    } catch (const std::exception& e) {
        ns::log::debug("exception:{}", e.what());
    } catch (...) {
        ns::log::debug("exception:unknown");
    }
    return false;
}

bool StoredLogin::accountRelsh() {
    if (const auto login = OverallMsg::sharedOverallMsg().storedAccount()) {
        // The member login first: the product server keeps both sessions.
        Service::loginAccount_Password_ErrorMsg(login->userName, login->password, nullptr);
        std::string error;
        const ns::Value result =
            Service::loginWithAllAccount_Password_ErrorMsg(login->userName, login->password, &error);
        if (result.isAbsent()) {
            OverallMsg::sharedOverallMsg().showPromptMain(error);
            return false;
        }
        takeLists(result);
        return true;
    }
    const ns::Value record = weiboAccount();
    // The record is sent only when it is a dictionary, so without a stored login no request goes
    // out and no message appears.
    return record.isDictionary() && weiboLogin(record);
}

// Only the type "QQ" becomes "tencent"; any other type, or none, is sent as "sina". The token is
// preferred and the key stands in when the record has no token field. A record without "time"
// sends "123" as its expiry.
ns::Value StoredLogin::weiboLoginAccount(const ns::Value& record, std::string* errorMsg) {
    const std::string type = record["type"].asString() == "QQ" ? "tencent" : "sina";
    const std::string expires = record.contains("time") ? record["time"].stringValue() : "123";
    const std::string token = record.contains("token") ? record["token"].stringValue() : record["key"].stringValue();
    ns::Value result = Service::weiboLoginAccount_Secret_Type_UID_ExpiresIn(
        token, record["secret"].stringValue(), type, record["name"].stringValue(), expires, errorMsg);
    // Success is judged by the "ST" list alone. A reply without it becomes absent even if it
    // carries other fields, so callers need only one test.
    if (!result["ST"].isArray()) return {};
    return result;
}

void StoredLogin::takeLogin(const ns::Value& result) {
    OverallData::sharedOverallData()->setBCheckHFAccount(true);
    takeLists(result);
}

void StoredLogin::takeLists(const ns::Value& result) {
    const auto data = OverallData::sharedOverallData();
    data->getWeiboAccount(result["ST"]);
    data->setEaseAccount(result["163"]);
    data->setSohuAccount(result["sohu"]);
}

// The credential store is written first and the defaults only after it accepted, so a refusal
// leaves the defaults as they were, including any secrets still in them.
bool StoredLogin::saveWeiboAccount(const ns::Value& record) {
    ns::Value tokens = ns::Value::dictionary();
    ns::Value plain = record;
    // Each secret field present is copied to the tokens, and it is taken out of the plain copy in
    // any case. The caller's record stays whole.
    for (const char* field : kSecretFields) {
        if (record.contains(field)) tokens.set(field, record[field]);
        plain.remove(field);
    }
    const std::string name = record["name"].stringValue();
    auto& credentials = ns::CredentialStore::shared();
    if (!credentials.set(kWeiboLoginKey, name, ns::toJson(tokens))) {
        ns::log::warn("the microblog login could not be kept in the credential store");
        return false;
    }
    auto& defaults = ns::UserDefaults::standard();
    // Has to be read before the new record replaces the old one under the same key, as the old
    // name is the only way to find the old credential.
    const auto earlier = defaults.objectForKey(kWeiboLoginKey)["name"];
    // Saving "b" over "a" drops the credential of "a". With the same name there is nothing to
    // drop, and removing it would delete the tokens just stored.
    if (!earlier.isAbsent() && earlier.stringValue() != name) credentials.remove(kWeiboLoginKey, earlier.stringValue());
    defaults.setObject(kWeiboLoginKey, plain);
    return true;
}

ns::Value StoredLogin::weiboAccount() {
    ns::Value record = ns::UserDefaults::standard().objectForKey(kWeiboLoginKey);
    if (!record.isDictionary()) return {};
    const auto secret = ns::CredentialStore::shared().get(kWeiboLoginKey, record["name"].stringValue());
    const auto tokens = secret ? ns::parseJson(*secret) : std::nullopt;
    // Worked out before the tokens are merged in. Afterwards the record would contain them in the
    // usual case too, and every read would write both stores again.
    const bool secretsInDefaults = std::any_of(std::begin(kSecretFields), std::end(kSecretFields),
                                               [&](const char* field) { return record.contains(field); });
    if (tokens) {
        // Where both stores hold a field, the credential store's value wins.
        for (const auto& [field, value] : tokens->members()) record.set(field, value);
    }
    // A record kept before these fields moved has them in the defaults: they move now, and stay where they are
    // while the credential store refuses them.
    if (secretsInDefaults) saveWeiboAccount(record);
    return record;
}

// The credential is filed under the record's name, so the name is read and used before the record
// itself goes.
void StoredLogin::removeWeiboAccount() {
    auto& defaults = ns::UserDefaults::standard();
    const ns::Value record = defaults.objectForKey(kWeiboLoginKey);
    if (record.isDictionary()) ns::CredentialStore::shared().remove(kWeiboLoginKey, record["name"].stringValue());
    defaults.removeObject(kWeiboLoginKey);
}

// Removes what hangs on the bound accounts first, then the session state, then the stored logins.
// The order matters, because the per-account keys are built from the account list that the session
// state holds.
bool StoredLogin::logOut() {
    ns::CookieStore::shared().deleteAll();
    auto& defaults = ns::UserDefaults::standard();
    auto& credentials = ns::CredentialStore::shared();
    bool removed = true;
    for (const ns::Value& account : OverallData::sharedOverallData()->accountArray().items()) {
        // The removal stands left of && throughout, so it runs even after an earlier one failed;
        // removed only remembers that something did.
        removed = defaults.removeObject("topicContent_" + account["name"].textOrNumber().value_or("")) && removed;
        removed = defaults.removeObject(SynchronousAccountList::key(account)) && removed;
        removed = CurrentAccountSource::remove(account["name"].stringValue()) && removed;
    }
    removed = FansAnalysisToken::removeAll() && removed;
    OverallData::sharedOverallData()->clearHeldLogins();
    OverallData::ClearOverallData();
    // The shared state is fetched again instead of being held across the clearing, so the settings
    // are read into the fresh one.
    OverallData::sharedOverallData()->getSetInfon();
    for (const char* login : {kWeiboLoginKey, "HFAccount_2.0", "WeiBoAccount"}) {
        removed = credentials.removeServicesWithPrefix(login) && removed;
        removed = defaults.removeObject(login) && removed;
    }
    for (const char* key : {"HFused_2.0", "Defaultmenu", "DefaultsourceMenu"})
        removed = defaults.removeObject(key) && removed;
    // synchronize also comes first here, so the removals are written out even when one of them
    // failed.
    return defaults.synchronize() && removed;
}
