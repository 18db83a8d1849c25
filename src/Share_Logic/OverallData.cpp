/*
 * Holds the state of a session: the accounts, the one in use, the identities it can post through,
 * and the settings read from the user defaults. getWeiboAccount is the main path: it picks the
 * account used last, fetches the identities, then configures the platform clients and sorts the
 * accounts in one update. Changes go through state_.update; helpers that take a State& run inside
 * an update already begun and must not start another. The name of the account in use and its time
 * interval are also written to the user defaults, from which later runs take them up.
 */
#include "Share_Logic/OverallData.h"

#include "Share_Logic/Service.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "Settings/BuildSettings.h"
#include "foundation/TestingReset.h"
#include "foundation/UserDefaults.h"

#include <fmt/format.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kUsedAccountKey = "HFused_2.0";
constexpr const char* kBuiltInIdentityName = "鹤帆助手";

// The session state of the run; a testing reset clears it like ClearOverallData.
ns::Guarded<std::shared_ptr<OverallData>>& sharedInstance() {
    // Made on the first call, so the reset is registered once. The object is never deleted and
    // therefore stays usable while other statics are destroyed at exit.
    static auto* const made = [] {
        ns::registerTestingReset(OverallData::ClearOverallData);
        return new ns::Guarded<std::shared_ptr<OverallData>>;
    }();
    return *made;
}

// Only "QQ" means Tencent; a record of another type, or without one, is handled as Sina
// throughout.
bool isTencent(const ns::Value& record) { return record["type"].asString() == "QQ"; }

std::uint64_t accountId(const ns::Value& record) { return static_cast<std::uint64_t>(record["name"].longLongValue()); }

// The built-in identity made from an account record: the product's application and the account's own token.
ns::Value builtInIdentityOf(const ns::Value& record) {
    // The record's "key" and "secret" are the account's token and token secret, not those of the
    // application, which builtInIdentity takes from the build settings.
    return OverallData::builtInIdentity(isTencent(record) ? OverallData::Platform::tencent
                                                          : OverallData::Platform::sina,
                                        record["key"], record["secret"], record["name"], true);
}

// The key spellings "appSerice" and "tokenSerice" must match those written by builtInIdentity and
// getPlatformSource_AccountArray_SourName.
void configure(QQWeibo& client, const ns::Value& identity) {
    client.setAppKey(identity["appkey"].stringValue());
    client.setAppSecret(identity["appSerice"].stringValue());
    client.setTokenKey(identity["token"].stringValue());
    client.setTokenSecret(identity["tokenSerice"].stringValue());
}

// The user id comes from the account record through the caller, not from the identity's own "uid".
void configure(sinaWeibo20& client, const ns::Value& identity, std::uint64_t userId) {
    client.set_consumerKey(identity["appkey"].stringValue());
    client.set_consumerSecret(identity["appSerice"].stringValue());
    client.setKeyaccess_token(identity["token"].stringValue());
    client.set_userid(userId);
}

// Server values may come as texts or numbers; both are kept as text, anything else is left out.
void setText(ns::Value& record, const char* key, const ns::Value& value) {
    if (auto text = value.textOrNumber()) record.set(key, ns::Value(*text));
}

// An own app's bindings by account name; the first binding of a name counts.
std::unordered_map<std::string, const ns::Value*> bindingsOf(const ns::Value& app) {
    // The map points into `app` instead of copying the bindings, so the app value must outlive it.
    std::unordered_map<std::string, const ns::Value*> byName;
    for (const ns::Value& bind : app["bind"].items())
        if (const auto name = bind["bind_username"].textOrNumber()) byName.emplace(*name, &bind);
    return byName;
}

}  // namespace

std::shared_ptr<OverallData> OverallData::sharedOverallData() {
    // The check and the creation happen in one update, so two first callers get the same instance.
    // After a clear, the next call makes a new one.
    return sharedInstance().update([](std::shared_ptr<OverallData>& instance) {
        if (!instance) instance = std::make_shared<OverallData>();
        return instance;
    });
}

void OverallData::ClearOverallData() {
    // The old instance goes when the last holder lets it go, outside the lock.
    sharedInstance().update([](std::shared_ptr<OverallData>& instance) { return std::exchange(instance, nullptr); });
}

// The clients come in two sets. useIdentity sets up the "tools" pair with the chosen identity, and
// useAccount sets up the "REVodez" pair with the built-in one. Both reconfigure the existing
// objects and do not replace them.
OverallData::OverallData()
    : sinaWeibo_tools_(std::make_shared<Weibo>()),
      sinaWeibo2_tools_(std::make_shared<sinaWeibo20>()),
      tencentWeibo_tools_(std::make_shared<QQWeibo>()),
      sinaREVodez2_tools_(std::make_shared<sinaWeibo20>()),
      tencentREVodez_tools_(std::make_shared<QQWeibo>()) {}

bool OverallData::getWeiboAccount(const ns::Value& list) {
    // An empty array is a valid answer and returns true; anything that is not an array is stored
    // as absent and returns false. Both leave no current account, and since an absent record
    // counts as Sina, nUsedType ends at 1.
    if (!list.isArray() || list.empty()) {
        state_.update([&](State& state) {
            state.accountArray = list.isArray() ? list : ns::Value();
            useAccount(state, ns::Value());
            classify(state, list);
            state.usedUserDic = ns::Value();
        });
        return list.isArray();
    }
    // For a list that is not empty, getUsedAccount gives an index inside it, 0 when the remembered
    // name is gone.
    const ns::Value current = list[static_cast<std::size_t>(getUsedAccount(list))];
    // Must stay ahead of the update below: it makes a synchronous service call and runs an update
    // of its own.
    const ns::Value identity = getSourceArray(current);
    state_.update([&](State& state) {
        state.accountArray = list;
        useIdentity(state, current, identity);
        useAccount(state, current);
        classify(state, list);
    });
    return true;
}

// Rebuilds the identity maps of both platforms from the service's answer, then returns the
// identity selected for this one account. An absent result makes useIdentity fall back to the
// built-in identity.
ns::Value OverallData::getSourceArray(const ns::Value& record) {
    const ns::Value info = Service::getSourceList_Sync_ErrorMsg(1, "7", nullptr);
    // On an unusable answer the maps fetched earlier stay as they are.
    if (!info.isDictionary()) return {};
    const ns::Value tencent = getPlatformSource_AccountArray_SourName(info["custom"]["tencent"], info["tencent"],
                                                                     Platform::tencent, nullptr);
    const ns::Value sina =
        getPlatformSource_AccountArray_SourName(info["custom"]["sina"], info["sina"], Platform::sina, nullptr);
    state_.update([&](State& state) {
        state.tencentAcountSourceDic = tencent;
        state.sinaAcountSourceDic = sina;
    });
    // An account of an unknown type is a Sina account here too, as for its clients.
    const ns::Value& identities = (isTencent(record) ? tencent : sina)[record["name"].stringValue()];
    // The first identity marked as selected wins. Own apps stand before the built-in one, which is
    // added last.
    for (const auto& [name, identity] : identities.members()) {
        if (identity["selectType"].intValue() != 0) return identity;
    }
    return {};
}

void OverallData::getAccountClassification(const ns::Value& list) {
    state_.update([&](State& state) { classify(state, list); });
}

// Builds both lists anew, so nothing is left from an earlier list, and keeps the order of the
// accounts within each platform.
void OverallData::classify(State& state, const ns::Value& list) {
    state.tencentAccountList = ns::Value::array();
    state.sinaAccountList = ns::Value::array();
    for (const ns::Value& record : list.items())
        (isTencent(record) ? state.tencentAccountList : state.sinaAccountList).append(record);
}

void OverallData::setUsingAccount(const ns::Value& record) {
    state_.update([&](State& state) { useAccount(state, record); });
}

// Sets up the built-in identity only. Unlike useIdentity, it changes neither the current user
// record nor the remembered account name.
void OverallData::useAccount(State& state, const ns::Value& record) const {
    state.bCheckSource = false;
    if (isTencent(record)) {
        configure(*tencentREVodez_tools_, builtInIdentityOf(record));
        state.nUsedType = 0;
    } else {
        configure(*sinaREVodez2_tools_, builtInIdentityOf(record), accountId(record));
        state.bCheckSian2 = true;
        state.nUsedType = 1;
    }
}

void OverallData::setUsingAccount_AccountSourceDic(const ns::Value& record, const ns::Value& identity) {
    state_.update([&](State& state) { useIdentity(state, record, identity); });
}

void OverallData::useIdentity(State& state, const ns::Value& record, const ns::Value& identity) const {
    // Without a chosen identity the account still posts: through the built-in one with its own token.
    const ns::Value chosen = identity.isDictionary() ? identity : builtInIdentityOf(record);
    state.bCheckSource = false;
    if (isTencent(record)) {
        configure(*tencentWeibo_tools_, chosen);
        state.nUsedType = 0;
    } else {
        configure(*sinaWeibo2_tools_, chosen, accountId(record));
        state.bCheckSian2 = true;
        state.nUsedType = 1;
    }
    // Must come before loadTimeInterval, which builds its key from this record's name.
    state.usedUserDic = record;
    // The name is kept and not the index, so the account is found again after the list changes its
    // order.
    ns::UserDefaults::standard().setObject(kUsedAccountKey, ns::Value(record["name"].stringValue()));
    loadTimeInterval(state);
}

// Applies the change to a copy of the account's identities and puts the copy back in the map. For
// an account without identities, `change` is not called and no entry is added.
void OverallData::updateAccountSources(Platform platform, const std::string& accountName,
                                       const std::function<void(ns::Value& identities)>& change) {
    state_.update([&](State& state) {
        ns::Value& map = platform == Platform::sina ? state.sinaAcountSourceDic : state.tencentAcountSourceDic;
        ns::Value identities = map[accountName];
        if (!identities.isDictionary()) return;
        change(identities);
        map.set(accountName, std::move(identities));
    });
}

void OverallData::releaseHeldWeiboLogin(const ns::Value& record) {
    state_.update([&](State& state) {
        // Clears the login only if it is still the given one, so a newer login held in the
        // meantime stays.
        if (state.heldWeiboLogin == record) state.heldWeiboLogin = {};
    });
}

void OverallData::clearHeldLogins() {
    state_.update([](State& state) {
        state.heldWeiboLogin = {};
        state.sourceFromeDic = {};
    });
}

// Finds the remembered account by name. Index 0 stands for "nothing remembered", "not found" and
// the first account alike, so for an empty list the result is not a valid index.
int OverallData::getUsedAccount(const ns::Value& list) const {
    const auto used = ns::UserDefaults::standard().stringForKey(kUsedAccountKey);
    if (!used) return 0;
    const auto& records = list.items();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i]["name"].stringValue() == *used) return static_cast<int>(i);
    }
    return 0;
}

// Joins the product's application key and secret for the platform with the account's own token, in
// the same record form as the identities of own apps.
ns::Value OverallData::builtInIdentity(Platform platform, const ns::Value& token, const ns::Value& tokenSecret,
                                       const ns::Value& uid, bool selected) {
    const auto& settings = BuildSettings::shared();
    const bool tencent = platform == Platform::tencent;
    ns::Value identity = ns::Value::dictionary({
        {"appkey", ns::Value(settings.string(tencent ? "tencent_app_key" : "sina_app_key"))},
        {"appSerice", ns::Value(settings.string(tencent ? "tencent_app_secret" : "sina_app_secret"))},
    });
    setText(identity, "token", token);
    setText(identity, "tokenSerice", tokenSecret);
    setText(identity, "uid", uid);
    identity.set("sourceName", ns::Value(kBuiltInIdentityName));
    // Zeros stand where an own app would give its ids; getPlatformSource_AccountArray_SourName
    // likewise reads a "mybid" of 0 as the choice of the built-in identity.
    identity.set("sourceappid", ns::Value("0"));
    identity.set("sourceuid", ns::Value("0"));
    identity.set("accountbid", ns::Value("0"));
    // Own apps get "1" only when the account is bound to them; the built-in identity needs no such
    // binding.
    identity.set("sourceType", ns::Value("1"));
    identity.set("selectType", ns::Value(selected ? "1" : "0"));
    identity.set("binUrl", ns::Value(settings.string("product_api_host")));
    return identity;
}

// Builds a dictionary from account name to identities, and within it from application name to
// identity. Every named account gets an entry for each own app, bound or not, until the limit is
// reached, and then the built-in one.
ns::Value OverallData::getPlatformSource_AccountArray_SourName(const ns::Value& apps, const ns::Value& accounts,
                                                               Platform platform, std::string* sourceName) {
    // Indexed once per app, so each account is looked up by name without going through the
    // bindings again. Entry i belongs to the i-th member of `apps`; the loop below relies on that
    // order.
    std::vector<std::unordered_map<std::string, const ns::Value*>> bindings;
    bindings.reserve(apps.size());
    for (const auto& [appId, app] : apps.members()) bindings.push_back(bindingsOf(app));
    // Counts over all accounts together, not per account. Once the limit is reached, later
    // accounts get no own apps but still their built-in identity, which is not counted.
    std::size_t ownIdentities = 0;
    // A later account or app of the same name replaces the earlier one in its place.
    ns::Value::Members result;
    for (const ns::Value& account : accounts.items()) {
        const auto accountName = account["bind_username"].textOrNumber();
        if (!accountName) continue;
        const std::string myBid = account["mybid"].stringValue();
        ns::Value::Members identities;
        for (std::size_t index = 0; index < bindings.size() && ownIdentities < kMaxOwnAppIdentities; ++index) {
            const ns::Value& app = apps.members()[index].second;
            ns::Value identity = ns::Value::dictionary();
            setText(identity, "appkey", app["appkey"]);
            setText(identity, "appSerice", app["appsecret"]);
            setText(identity, "sourceName", app["appname"]);
            setText(identity, "sourceappid", app["appid"]);
            setText(identity, "sourceuid", app["uid"]);
            // Stays "0" unless a binding is found below; an unbound app is listed without token or
            // "selectType".
            identity.set("sourceType", ns::Value("0"));
            setText(identity, "binUrl", app["bindurl"]);
            if (const auto bound = bindings[index].find(*accountName); bound != bindings[index].end()) {
                const ns::Value& bind = *bound->second;
                identity.set("sourceType", ns::Value("1"));
                setText(identity, "accountbid", bind["bid"]);
                setText(identity, "uid", bind["bind_username"]);
                setText(identity, "token", bind["bind_access_token"]);
                setText(identity, "expires", bind["expires"]);
                setText(identity, "tokenSerice", bind["bind_token_secret"]);
                // An account with "mybid" 12 selects the app whose binding has "bid" 12. Its
                // built-in identity then gets "0", because 12 is not zero.
                if (myBid == bind["bid"].stringValue()) {
                    identity.set("selectType", ns::Value("1"));
                    // Each selected identity overwrites the name, so with several accounts the
                    // caller receives that of the last one.
                    if (sourceName) *sourceName = app["appname"].stringValue();
                }
            }
            identities.emplace_back(app["appname"].stringValue(), std::move(identity));
            ++ownIdentities;
        }
        const bool builtInSelected = account["mybid"].intValue() == 0;
        if (builtInSelected && sourceName) *sourceName = kBuiltInIdentityName;
        identities.emplace_back(kBuiltInIdentityName,
                                builtInIdentity(platform, account["bind_access_token"], account["bind_token_secret"],
                                                account["bind_username"], builtInSelected));
        result.emplace_back(*accountName, ns::Value::dictionary(std::move(identities)));
    }
    return ns::Value::dictionary(std::move(result));
}

// Each account has its own entry: the name "123" gives "123_timeInterval_2.0". An empty key means
// that there is no account to store for, and callers then leave the defaults alone.
std::string OverallData::timeIntervalKey(const State& state) {
    const auto name = state.usedUserDic["name"];
    if (name.isAbsent()) return {};
    return fmt::format("{}_timeInterval_2.0", name.stringValue());
}

void OverallData::setTimeInterval(int minutes) {
    // Value and key come out of one update, so the minutes are stored under the account that was
    // current when they were set, even if it changes right after.
    const std::string key = state_.update([&](State& state) {
        state.timeInterval = minutes;
        return timeIntervalKey(state);
    });
    if (!key.empty()) ns::UserDefaults::standard().setInteger(key, minutes);
}

bool OverallData::getTimeInterval() {
    state_.update([](State& state) { loadTimeInterval(state); });
    return true;
}

void OverallData::loadTimeInterval(State& state) {
    const std::string key = timeIntervalKey(state);
    if (key.empty()) return;
    const ns::Value stored = ns::UserDefaults::standard().objectForKey(key);
    // A missing entry is told apart from a stored 0, which does replace the interval.
    if (!stored.isAbsent()) state.timeInterval = stored.intValue();
}

// Clears the session's values only. The minutes stored for the account stay, and getTimeInterval
// can bring them back.
bool OverallData::clearTimeInterval() {
    state_.update([](State& state) {
        state.sentDate.reset();
        state.timeInterval = 0;
    });
    return true;
}

bool OverallData::getSetInfon() {
    const auto& defaults = ns::UserDefaults::standard();
    // The fallback serves only for a key that is absent; a stored 0 is taken as the user's value.
    auto setting = [&](const char* key, int fallback) {
        const ns::Value stored = defaults.objectForKey(key);
        return stored.isAbsent() ? fallback : stored.intValue();
    };
    // The width alone decides for both limits, so they are either both read or both 3000, the
    // value at which rotateImage lets a picture 3000 or more high keep its size.
    const bool qualityStored = !defaults.objectForKey("imagequality_width").isAbsent();
    state_.update([&](State& state) {
        state.nNetWorkType = setting("picdownloads", 1);
        state.nFontSize = setting("fondsize", 15);
        state.nDowncount = setting("downloadcount", 20);
        state.nPicQuality_width = qualityStored ? setting("imagequality_width", 0) : 3000;
        state.nPicQuality_height = qualityStored ? setting("imagequality_height", 0) : 3000;
        // Set in the same update as the values, so whoever sees it set also sees the settings
        // loaded.
        state.bCheckSet = true;
    });
    return true;
}
