#pragma once

#include "foundation/Guarded.h"
#include "foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QQWeibo;
class Weibo;
class sinaWeibo20;

// The process-wide session state: whether the product account is logged in, the bound microblog accounts per
// service, the current account and its service, the posting identities of every bound Sina and Tencent
// account, the timed-post interval of the current account and the display and download settings.
//
// The main thread and the workers share it. sharedOverallData() hands out the instance itself, so a worker
// that holds it keeps using the same state even when a logout replaces it (ClearOverallData); every field is
// read and replaced whole under the instance's lock, and the operations that change several fields at once
// (the switches, getWeiboAccount) do so in one step. The identity request runs outside the lock.
class OverallData {
public:
    static std::shared_ptr<OverallData> sharedOverallData();
    // Forgets the instance; the next access builds a fresh, empty one.
    static void ClearOverallData();

    enum class Platform { sina, tencent };

    OverallData();

    // Accounts. Account records and lists are ns::Value dictionaries and arrays; absent means none.
    ns::Value accountArray() const { return state_.get(&State::accountArray); }
    void setAccount(ns::Value list) { state_.set(&State::accountArray, std::move(list)); }
    ns::Value usedUserDic() const { return state_.get(&State::usedUserDic); }
    void setUsedUser(ns::Value record) { state_.set(&State::usedUserDic, std::move(record)); }
    ns::Value tencentAccountList() const { return state_.get(&State::tencentAccountList); }
    void setTencentAccountList(ns::Value list) { state_.set(&State::tencentAccountList, std::move(list)); }
    ns::Value sinaAccountList() const { return state_.get(&State::sinaAccountList); }
    void setSinaAccountList(ns::Value list) { state_.set(&State::sinaAccountList, std::move(list)); }
    ns::Value easeyAccountList() const { return state_.get(&State::easeyAccountList); }
    void setEaseAccount(ns::Value list) { state_.set(&State::easeyAccountList, std::move(list)); }
    ns::Value souhuAccountList() const { return state_.get(&State::souhuAccountList); }
    void setSohuAccount(ns::Value list) { state_.set(&State::souhuAccountList, std::move(list)); }
    int nUsedType() const { return state_.get(&State::nUsedType); }  // 1 Sina, 0 Tencent
    void setNUsedType(int type) { state_.set(&State::nUsedType, type); }
    bool bCheckHFAccount() const { return state_.get(&State::bCheckHFAccount); }
    void setBCheckHFAccount(bool loggedIn) { state_.set(&State::bCheckHFAccount, loggedIn); }
    bool bCheckSian2() const { return state_.get(&State::bCheckSian2); }
    void setBCheckSian2(bool value) { state_.set(&State::bCheckSian2, value); }
    bool bCheckSource() const { return state_.get(&State::bCheckSource); }
    void setBCheckSource(bool value) { state_.set(&State::bCheckSource, value); }

    // The microblog clients, made once with the instance. The chosen-identity pair (sinaWeibo2_tools,
    // tencentWeibo_tools) posts with the current account's selected posting identity; the built-in pair
    // (sinaREVodez2_tools, tencentREVodez_tools) reads with the product's own application. sinaWeibo_tools
    // is never configured here.
    std::shared_ptr<Weibo> sinaWeibo_tools() const { return sinaWeibo_tools_; }
    std::shared_ptr<sinaWeibo20> sinaWeibo2_tools() const { return sinaWeibo2_tools_; }
    std::shared_ptr<QQWeibo> tencentWeibo_tools() const { return tencentWeibo_tools_; }
    std::shared_ptr<sinaWeibo20> sinaREVodez2_tools() const { return sinaREVodez2_tools_; }
    std::shared_ptr<QQWeibo> tencentREVodez_tools() const { return tencentREVodez_tools_; }

    // Posting identities: account name → (identity name → posting-identity record). Readers get a copy; a
    // screen that changes a record (the identity chooser) writes the map back with its setter.
    ns::Value SinaAcountSourceDic() const { return state_.get(&State::sinaAcountSourceDic); }
    void setSinaAcountSourceDic(ns::Value map) { state_.set(&State::sinaAcountSourceDic, std::move(map)); }
    ns::Value TencentAcountSourceDic() const { return state_.get(&State::tencentAcountSourceDic); }
    void setTencentAcountSourceDic(ns::Value map) { state_.set(&State::tencentAcountSourceDic, std::move(map)); }

    // Changes the posting identities of one account (identity name → record) in one step under the state's lock,
    // so that threads sharing the session see one change at a time. Nothing happens when the account has none.
    void updateAccountSources(Platform platform, const std::string& accountName,
                              const std::function<void(ns::Value& identities)>& change);

    // What a login or an authorization left waiting in this session: the microblog login that found no product
    // account bound to it (held for the next product login to bind, WeibologinBinDingAccount) and the posting
    // identity that an authorization of the current account kept (setSourceFromeDic). A later session starts
    // without them.
    ns::Value heldWeiboLogin() const { return state_.get(&State::heldWeiboLogin); }
    void setHeldWeiboLogin(ns::Value record) { state_.set(&State::heldWeiboLogin, std::move(record)); }
    // Lets the held login go when it is still this one: another may have replaced it meanwhile.
    void releaseHeldWeiboLogin(const ns::Value& record);
    ns::Value sourceFromeDic() const { return state_.get(&State::sourceFromeDic); }
    void setSourceFromeDic(ns::Value identity) { state_.set(&State::sourceFromeDic, std::move(identity)); }
    // Lets go of both in one step, so a worker that still holds this session finds neither.
    void clearHeldLogins();

    // Broadcast and timed posts.
    ns::Value sychronousAccountDic() const { return state_.get(&State::sychronousAccountDic); }
    void setSychronousAccountDic(ns::Value dictionary) {
        state_.set(&State::sychronousAccountDic, std::move(dictionary));
    }
    int timeInterval() const { return state_.get(&State::timeInterval); }  // minutes
    // Sets the interval and stores it under the current account's "<name>_timeInterval_2.0".
    void setTimeInterval(int minutes);
    std::optional<double> sentDate() const { return state_.get(&State::sentDate); }  // seconds since 1970
    void setSentDate(std::optional<double> date) { state_.set(&State::sentDate, date); }
    int nChangelog() const { return state_.get(&State::nChangelog); }
    void setNChangelog(int value) { state_.set(&State::nChangelog, value); }

    // Display and download settings, 0 until getSetInfon has run.
    int nNetWorkType() const { return state_.get(&State::nNetWorkType); }
    void setNNetWorkType(int value) { state_.set(&State::nNetWorkType, value); }
    int nFontSize() const { return state_.get(&State::nFontSize); }
    void setNFontSize(int value) { state_.set(&State::nFontSize, value); }
    int nDowncount() const { return state_.get(&State::nDowncount); }
    void setNDowncount(int value) { state_.set(&State::nDowncount, value); }
    int nPicQuality_width() const { return state_.get(&State::nPicQuality_width); }
    void setNPicQuality_width(int value) { state_.set(&State::nPicQuality_width, value); }
    int nPicQuality_height() const { return state_.get(&State::nPicQuality_height); }
    void setNPicQuality_height(int value) { state_.set(&State::nPicQuality_height, value); }
    bool bCheckSet() const { return state_.get(&State::bCheckSet); }
    void setBCheckSet(bool value) { state_.set(&State::bCheckSet, value); }
    bool bCheckloadPic() const { return state_.get(&State::bCheckloadPic); }
    void setBCheckloadPic(bool value) { state_.set(&State::bCheckloadPic, value); }

    // Makes the login result's "ST" list the bound accounts and one of them current: the one named by
    // "HFused_2.0", else the first. No list (absent) clears everything and answers false.
    bool getWeiboAccount(const ns::Value& list);
    // Splits the list into the Tencent records ("type" "QQ") and the Sina records (all others), in order.
    void getAccountClassification(const ns::Value& list);
    // Configures the built-in identity's client of the record's service with the account's own token.
    void setUsingAccount(const ns::Value& record);
    // Makes the record current with the posting identity. Without an identity (absent) the account posts
    // through the built-in identity with its own token.
    void setUsingAccount_AccountSourceDic(const ns::Value& record, const ns::Value& identity);
    // The position of the stored current account ("HFused_2.0") in the list; 0 when it is not there.
    int getUsedAccount(const ns::Value& list) const;
    // Fetches the posting identities of all bound accounts and rebuilds both maps; answers the record's
    // selected identity, or absent (and both maps unchanged when the fetch failed).
    ns::Value getSourceArray(const ns::Value& record);
    // The per-account identity maps of one service from its own-app map and its account list. `sourceName`
    // (may be null) receives the name of each selected identity found. Every account has its built-in identity;
    // own apps make at most kMaxOwnAppIdentities identities in all (in account order), as each account gets one
    // per app and a reply could otherwise ask for the square of its size.
    static ns::Value getPlatformSource_AccountArray_SourName(const ns::Value& apps, const ns::Value& accounts,
                                                             Platform platform, std::string* sourceName);
    static constexpr std::size_t kMaxOwnAppIdentities = 4096;
    // The built-in posting identity of an account: the product's application of the service and the
    // account's own token pair.
    static ns::Value builtInIdentity(Platform platform, const ns::Value& token, const ns::Value& tokenSecret,
                                     const ns::Value& uid, bool selected);

    bool getTimeInterval();    // loads the current account's stored interval; keeps the field when none
    bool clearTimeInterval();  // forgets sentDate and sets the interval to 0; the stored value stays
    bool getSetInfon();        // loads the five settings with their defaults and sets bCheckSet

private:
    struct State {
        ns::Value accountArray;
        ns::Value usedUserDic;
        ns::Value tencentAccountList;
        ns::Value sinaAccountList;
        ns::Value easeyAccountList;
        ns::Value souhuAccountList;
        int nUsedType = 0;
        bool bCheckHFAccount = false;
        bool bCheckSian2 = true;
        bool bCheckSource = false;
        ns::Value sinaAcountSourceDic;
        ns::Value tencentAcountSourceDic;
        ns::Value heldWeiboLogin;
        ns::Value sourceFromeDic;
        ns::Value sychronousAccountDic;
        int timeInterval = 0;
        std::optional<double> sentDate;
        int nChangelog = 0;
        int nNetWorkType = 0;
        int nFontSize = 0;
        int nDowncount = 0;
        int nPicQuality_width = 0;
        int nPicQuality_height = 0;
        bool bCheckSet = false;
        bool bCheckloadPic = false;
    };

    // The steps of the compound operations, on the state they already hold.
    void useAccount(State& state, const ns::Value& record) const;
    void useIdentity(State& state, const ns::Value& record, const ns::Value& identity) const;
    static void classify(State& state, const ns::Value& list);
    static void loadTimeInterval(State& state);
    static std::string timeIntervalKey(const State& state);

    const std::shared_ptr<Weibo> sinaWeibo_tools_;
    const std::shared_ptr<sinaWeibo20> sinaWeibo2_tools_;
    const std::shared_ptr<QQWeibo> tencentWeibo_tools_;
    const std::shared_ptr<sinaWeibo20> sinaREVodez2_tools_;
    const std::shared_ptr<QQWeibo> tencentREVodez_tools_;

    ns::Guarded<State> state_;
};
