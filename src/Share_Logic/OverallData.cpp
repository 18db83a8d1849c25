#include "Share_Logic/OverallData.h"

#include "Share_Logic/Service.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "Settings/BuildSettings.h"
#include "foundation/TestingReset.h"
#include "foundation/UserDefaults.h"

#include <fmt/format.h>

namespace {

constexpr const char* kUsedAccountKey = "HFused_2.0";
constexpr const char* kBuiltInIdentityName = "鹤帆助手";

// The session state of the run; a testing reset clears it like ClearOverallData.
struct Shared {
    std::mutex mutex;
    std::shared_ptr<OverallData> instance;
};

Shared& shared() {
    static Shared* const made = [] {
        ns::registerTestingReset(OverallData::ClearOverallData);
        return new Shared;
    }();
    return *made;
}

bool isTencent(const ns::Value& record) { return record["type"].asString() == "QQ"; }

std::uint64_t accountId(const ns::Value& record) { return static_cast<std::uint64_t>(record["name"].longLongValue()); }

// The built-in identity made from an account record: the product's application and the account's own token.
ns::Value builtInIdentityOf(const ns::Value& record) {
    return OverallData::builtInIdentity(isTencent(record) ? OverallData::Platform::tencent
                                                          : OverallData::Platform::sina,
                                        record["key"], record["secret"], record["name"], true);
}

void configure(QQWeibo& client, const ns::Value& identity) {
    client.setAppKey(identity["appkey"].stringValue());
    client.setAppSecret(identity["appSerice"].stringValue());
    client.setTokenKey(identity["token"].stringValue());
    client.setTokenSecret(identity["tokenSerice"].stringValue());
}

void configure(sinaWeibo20& client, const ns::Value& identity, std::uint64_t userId) {
    client.set_consumerKey(identity["appkey"].stringValue());
    client.set_consumerSecret(identity["appSerice"].stringValue());
    client.setKeyaccess_token(identity["token"].stringValue());
    client.set_userid(userId);
}

// Server values may come as texts or numbers; both are kept as text, anything else is left out.
void setText(ns::Value& record, const char* key, const ns::Value& value) {
    if (value.isString() || value.isNumber()) record.set(key, ns::Value(value.stringValue()));
}

}  // namespace

std::shared_ptr<OverallData> OverallData::sharedOverallData() {
    std::lock_guard lock(shared().mutex);
    if (!shared().instance) shared().instance = std::make_shared<OverallData>();
    return shared().instance;
}

void OverallData::ClearOverallData() {
    std::shared_ptr<OverallData> released;
    {
        std::lock_guard lock(shared().mutex);
        released.swap(shared().instance);
    }
}

OverallData::OverallData()
    : sinaWeibo_tools_(std::make_shared<Weibo>()),
      sinaWeibo2_tools_(std::make_shared<sinaWeibo20>()),
      tencentWeibo_tools_(std::make_shared<QQWeibo>()),
      sinaREVodez2_tools_(std::make_shared<sinaWeibo20>()),
      tencentREVodez_tools_(std::make_shared<QQWeibo>()) {}

ns::Value OverallData::accountArray() const { return read(accountArray_); }
void OverallData::setAccount(ns::Value list) { write(accountArray_, std::move(list)); }
ns::Value OverallData::usedUserDic() const { return read(usedUserDic_); }
void OverallData::setUsedUser(ns::Value record) { write(usedUserDic_, std::move(record)); }
ns::Value OverallData::tencentAccountList() const { return read(tencentAccountList_); }
void OverallData::setTencentAccountList(ns::Value list) { write(tencentAccountList_, std::move(list)); }
ns::Value OverallData::sinaAccountList() const { return read(sinaAccountList_); }
void OverallData::setSinaAccountList(ns::Value list) { write(sinaAccountList_, std::move(list)); }
ns::Value OverallData::easeyAccountList() const { return read(easeyAccountList_); }
void OverallData::setEaseAccount(ns::Value list) { write(easeyAccountList_, std::move(list)); }
ns::Value OverallData::souhuAccountList() const { return read(souhuAccountList_); }
void OverallData::setSohuAccount(ns::Value list) { write(souhuAccountList_, std::move(list)); }
int OverallData::nUsedType() const { return read(nUsedType_); }
void OverallData::setNUsedType(int type) { write(nUsedType_, type); }
bool OverallData::bCheckHFAccount() const { return read(bCheckHFAccount_); }
void OverallData::setBCheckHFAccount(bool loggedIn) { write(bCheckHFAccount_, loggedIn); }
bool OverallData::bCheckSian2() const { return read(bCheckSian2_); }
void OverallData::setBCheckSian2(bool value) { write(bCheckSian2_, value); }
bool OverallData::bCheckSource() const { return read(bCheckSource_); }
void OverallData::setBCheckSource(bool value) { write(bCheckSource_, value); }
ns::Value OverallData::SinaAcountSourceDic() const { return read(sinaAcountSourceDic_); }
void OverallData::setSinaAcountSourceDic(ns::Value map) { write(sinaAcountSourceDic_, std::move(map)); }
ns::Value OverallData::TencentAcountSourceDic() const { return read(tencentAcountSourceDic_); }
void OverallData::setTencentAcountSourceDic(ns::Value map) { write(tencentAcountSourceDic_, std::move(map)); }
ns::Value OverallData::sychronousAccountDic() const { return read(sychronousAccountDic_); }
void OverallData::setSychronousAccountDic(ns::Value dictionary) { write(sychronousAccountDic_, std::move(dictionary)); }
int OverallData::timeInterval() const { return read(timeInterval_); }
std::optional<double> OverallData::sentDate() const { return read(sentDate_); }
void OverallData::setSentDate(std::optional<double> date) { write(sentDate_, date); }
int OverallData::nChangelog() const { return read(nChangelog_); }
void OverallData::setNChangelog(int value) { write(nChangelog_, value); }
int OverallData::nNetWorkType() const { return read(nNetWorkType_); }
void OverallData::setNNetWorkType(int value) { write(nNetWorkType_, value); }
int OverallData::nFontSize() const { return read(nFontSize_); }
void OverallData::setNFontSize(int value) { write(nFontSize_, value); }
int OverallData::nDowncount() const { return read(nDowncount_); }
void OverallData::setNDowncount(int value) { write(nDowncount_, value); }
int OverallData::nPicQuality_width() const { return read(nPicQuality_width_); }
void OverallData::setNPicQuality_width(int value) { write(nPicQuality_width_, value); }
int OverallData::nPicQuality_height() const { return read(nPicQuality_height_); }
void OverallData::setNPicQuality_height(int value) { write(nPicQuality_height_, value); }
bool OverallData::bCheckSet() const { return read(bCheckSet_); }
void OverallData::setBCheckSet(bool value) { write(bCheckSet_, value); }
bool OverallData::bCheckloadPic() const { return read(bCheckloadPic_); }
void OverallData::setBCheckloadPic(bool value) { write(bCheckloadPic_, value); }

bool OverallData::getWeiboAccount(const ns::Value& list) {
    if (!list.isArray()) {
        std::lock_guard lock(mutex_);
        accountArray_ = ns::Value();
        setUsingAccount(ns::Value());
        getAccountClassification(ns::Value());
        usedUserDic_ = ns::Value();
        return false;
    }
    if (list.empty()) {
        std::lock_guard lock(mutex_);
        accountArray_ = list;
        setUsingAccount(ns::Value());
        usedUserDic_ = ns::Value();
        getAccountClassification(list);
        return true;
    }
    const ns::Value current = list[static_cast<std::size_t>(getUsedAccount(list))];
    const ns::Value identity = getSourceArray(current);
    std::lock_guard lock(mutex_);
    accountArray_ = list;
    setUsingAccount_AccountSourceDic(current, identity);
    setUsingAccount(current);
    getAccountClassification(list);
    return true;
}

ns::Value OverallData::getSourceArray(const ns::Value& record) {
    const ns::Value info = Service::getSourceList_Sync_ErrorMsg(1, "7", nullptr);
    if (!info.isDictionary()) return {};
    const ns::Value tencent = getPlatformSource_AccountArray_SourName(info["custom"]["tencent"], info["tencent"],
                                                                     Platform::tencent, nullptr);
    const ns::Value sina =
        getPlatformSource_AccountArray_SourName(info["custom"]["sina"], info["sina"], Platform::sina, nullptr);
    {
        std::lock_guard lock(mutex_);
        tencentAcountSourceDic_ = tencent;
        sinaAcountSourceDic_ = sina;
    }
    // An account of an unknown type is a Sina account here too, as for its clients.
    const ns::Value& identities = (isTencent(record) ? tencent : sina)[record["name"].stringValue()];
    for (const auto& [name, identity] : identities.members()) {
        if (identity["selectType"].intValue() != 0) return identity;
    }
    return {};
}

void OverallData::getAccountClassification(const ns::Value& list) {
    ns::Value tencent = ns::Value::array();
    ns::Value sina = ns::Value::array();
    for (const ns::Value& record : list.items()) (isTencent(record) ? tencent : sina).append(record);
    std::lock_guard lock(mutex_);
    tencentAccountList_ = std::move(tencent);
    sinaAccountList_ = std::move(sina);
}

void OverallData::setUsingAccount(const ns::Value& record) {
    const bool tencent = isTencent(record);
    const ns::Value identity = builtInIdentityOf(record);
    std::lock_guard lock(mutex_);
    bCheckSource_ = false;
    if (tencent) {
        configure(*tencentREVodez_tools_, identity);
        nUsedType_ = 0;
    } else {
        configure(*sinaREVodez2_tools_, identity, accountId(record));
        bCheckSian2_ = true;
        nUsedType_ = 1;
    }
}

void OverallData::setUsingAccount_AccountSourceDic(const ns::Value& record, const ns::Value& identity) {
    const bool tencent = isTencent(record);
    // Without a chosen identity the account still posts: through the built-in one with its own token.
    const ns::Value chosen = identity.isDictionary() ? identity : builtInIdentityOf(record);
    {
        std::lock_guard lock(mutex_);
        bCheckSource_ = false;
        if (tencent) {
            configure(*tencentWeibo_tools_, chosen);
            nUsedType_ = 0;
        } else {
            configure(*sinaWeibo2_tools_, chosen, accountId(record));
            bCheckSian2_ = true;
            nUsedType_ = 1;
        }
        usedUserDic_ = record;
    }
    ns::UserDefaults::standard().setObject(kUsedAccountKey, ns::Value(record["name"].stringValue()));
    getTimeInterval();
}

int OverallData::getUsedAccount(const ns::Value& list) const {
    const auto used = ns::UserDefaults::standard().stringForKey(kUsedAccountKey);
    if (!used) return 0;
    const auto& records = list.items();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i]["name"].stringValue() == *used) return static_cast<int>(i);
    }
    return 0;
}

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
    identity.set("sourceappid", ns::Value("0"));
    identity.set("sourceuid", ns::Value("0"));
    identity.set("accountbid", ns::Value("0"));
    identity.set("sourceType", ns::Value("1"));
    identity.set("selectType", ns::Value(selected ? "1" : "0"));
    identity.set("binUrl", ns::Value(settings.string("product_api_host")));
    return identity;
}

ns::Value OverallData::getPlatformSource_AccountArray_SourName(const ns::Value& apps, const ns::Value& accounts,
                                                               Platform platform, std::string* sourceName) {
    ns::Value result = ns::Value::dictionary();
    for (const ns::Value& account : accounts.items()) {
        const auto accountName = account["bind_username"].asString();
        if (!accountName) continue;
        const std::string myBid = account["mybid"].stringValue();
        ns::Value identities = ns::Value::dictionary();
        for (const auto& [appId, app] : apps.members()) {
            ns::Value identity = ns::Value::dictionary();
            setText(identity, "appkey", app["appkey"]);
            setText(identity, "appSerice", app["appsecret"]);
            setText(identity, "sourceName", app["appname"]);
            setText(identity, "sourceappid", app["appid"]);
            setText(identity, "sourceuid", app["uid"]);
            identity.set("sourceType", ns::Value("0"));
            setText(identity, "binUrl", app["bindurl"]);
            for (const ns::Value& bind : app["bind"].items()) {
                if (bind["bind_username"].asString() != accountName) continue;
                identity.set("sourceType", ns::Value("1"));
                setText(identity, "accountbid", bind["bid"]);
                setText(identity, "uid", bind["bind_username"]);
                setText(identity, "token", bind["bind_access_token"]);
                setText(identity, "expires", bind["expires"]);
                setText(identity, "tokenSerice", bind["bind_token_secret"]);
                if (myBid == bind["bid"].stringValue()) {
                    identity.set("selectType", ns::Value("1"));
                    if (sourceName) *sourceName = app["appname"].stringValue();
                }
                break;
            }
            // Apps of the same name leave one record: the later one.
            identities.set(app["appname"].stringValue(), std::move(identity));
        }
        const bool builtInSelected = account["mybid"].intValue() == 0;
        if (builtInSelected && sourceName) *sourceName = kBuiltInIdentityName;
        identities.set(kBuiltInIdentityName,
                       builtInIdentity(platform, account["bind_access_token"], account["bind_token_secret"],
                                       account["bind_username"], builtInSelected));
        result.set(*accountName, std::move(identities));
    }
    return result;
}

std::string OverallData::timeIntervalKeyLocked() const {
    const auto name = usedUserDic_["name"];
    if (name.isAbsent()) return {};
    return fmt::format("{}_timeInterval_2.0", name.stringValue());
}

void OverallData::setTimeInterval(int minutes) {
    std::string key;
    {
        std::lock_guard lock(mutex_);
        timeInterval_ = minutes;
        key = timeIntervalKeyLocked();
    }
    if (!key.empty()) ns::UserDefaults::standard().setInteger(key, minutes);
}

bool OverallData::getTimeInterval() {
    std::lock_guard lock(mutex_);
    const std::string key = timeIntervalKeyLocked();
    if (key.empty()) return true;
    const ns::Value stored = ns::UserDefaults::standard().objectForKey(key);
    if (!stored.isAbsent()) timeInterval_ = stored.intValue();
    return true;
}

bool OverallData::clearTimeInterval() {
    std::lock_guard lock(mutex_);
    sentDate_.reset();
    timeInterval_ = 0;
    return true;
}

bool OverallData::getSetInfon() {
    const auto& defaults = ns::UserDefaults::standard();
    auto setting = [&](const char* key, int fallback) {
        const ns::Value stored = defaults.objectForKey(key);
        return stored.isAbsent() ? fallback : stored.intValue();
    };
    const bool qualityStored = !defaults.objectForKey("imagequality_width").isAbsent();
    std::lock_guard lock(mutex_);
    nNetWorkType_ = setting("picdownloads", 1);
    nFontSize_ = setting("fondsize", 15);
    nDowncount_ = setting("downloadcount", 20);
    nPicQuality_width_ = qualityStored ? setting("imagequality_width", 0) : 3000;
    nPicQuality_height_ = qualityStored ? setting("imagequality_height", 0) : 3000;
    bCheckSet_ = true;
    return true;
}
