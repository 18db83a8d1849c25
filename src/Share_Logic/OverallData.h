#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <memory>
#include <mutex>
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
    ns::Value accountArray() const;
    void setAccount(ns::Value list);
    ns::Value usedUserDic() const;
    void setUsedUser(ns::Value record);
    ns::Value tencentAccountList() const;
    void setTencentAccountList(ns::Value list);
    ns::Value sinaAccountList() const;
    void setSinaAccountList(ns::Value list);
    ns::Value easeyAccountList() const;
    void setEaseAccount(ns::Value list);
    ns::Value souhuAccountList() const;
    void setSohuAccount(ns::Value list);
    int nUsedType() const;  // 1 Sina, 0 Tencent
    void setNUsedType(int type);
    bool bCheckHFAccount() const;
    void setBCheckHFAccount(bool loggedIn);
    bool bCheckSian2() const;
    void setBCheckSian2(bool value);
    bool bCheckSource() const;
    void setBCheckSource(bool value);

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
    ns::Value SinaAcountSourceDic() const;
    void setSinaAcountSourceDic(ns::Value map);
    ns::Value TencentAcountSourceDic() const;
    void setTencentAcountSourceDic(ns::Value map);

    // Broadcast and timed posts.
    ns::Value sychronousAccountDic() const;
    void setSychronousAccountDic(ns::Value dictionary);
    int timeInterval() const;  // minutes
    // Sets the interval and stores it under the current account's "<name>_timeInterval_2.0".
    void setTimeInterval(int minutes);
    std::optional<double> sentDate() const;  // seconds since 1970
    void setSentDate(std::optional<double> date);
    int nChangelog() const;
    void setNChangelog(int value);

    // Display and download settings, 0 until getSetInfon has run.
    int nNetWorkType() const;
    void setNNetWorkType(int value);
    int nFontSize() const;
    void setNFontSize(int value);
    int nDowncount() const;
    void setNDowncount(int value);
    int nPicQuality_width() const;
    void setNPicQuality_width(int value);
    int nPicQuality_height() const;
    void setNPicQuality_height(int value);
    bool bCheckSet() const;
    void setBCheckSet(bool value);
    bool bCheckloadPic() const;
    void setBCheckloadPic(bool value);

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
    // (may be null) receives the name of each selected identity found.
    static ns::Value getPlatformSource_AccountArray_SourName(const ns::Value& apps, const ns::Value& accounts,
                                                             Platform platform, std::string* sourceName);
    // The built-in posting identity of an account: the product's application of the service and the
    // account's own token pair.
    static ns::Value builtInIdentity(Platform platform, const ns::Value& token, const ns::Value& tokenSecret,
                                     const ns::Value& uid, bool selected);

    bool getTimeInterval();    // loads the current account's stored interval; keeps the field when none
    bool clearTimeInterval();  // forgets sentDate and sets the interval to 0; the stored value stays
    bool getSetInfon();        // loads the five settings with their defaults and sets bCheckSet

private:
    template <typename T>
    T read(const T& field) const {
        std::lock_guard lock(mutex_);
        return field;
    }
    template <typename T, typename U>
    void write(T& field, U&& value) {
        std::lock_guard lock(mutex_);
        field = std::forward<U>(value);
    }
    std::string timeIntervalKeyLocked() const;

    const std::shared_ptr<Weibo> sinaWeibo_tools_;
    const std::shared_ptr<sinaWeibo20> sinaWeibo2_tools_;
    const std::shared_ptr<QQWeibo> tencentWeibo_tools_;
    const std::shared_ptr<sinaWeibo20> sinaREVodez2_tools_;
    const std::shared_ptr<QQWeibo> tencentREVodez_tools_;

    // Recursive: the compound operations call the simple ones while they hold it.
    mutable std::recursive_mutex mutex_;
    ns::Value accountArray_;
    ns::Value usedUserDic_;
    ns::Value tencentAccountList_;
    ns::Value sinaAccountList_;
    ns::Value easeyAccountList_;
    ns::Value souhuAccountList_;
    int nUsedType_ = 0;
    bool bCheckHFAccount_ = false;
    bool bCheckSian2_ = true;
    bool bCheckSource_ = false;
    ns::Value sinaAcountSourceDic_;
    ns::Value tencentAcountSourceDic_;
    ns::Value sychronousAccountDic_;
    int timeInterval_ = 0;
    std::optional<double> sentDate_;
    int nChangelog_ = 0;
    int nNetWorkType_ = 0;
    int nFontSize_ = 0;
    int nDowncount_ = 0;
    int nPicQuality_width_ = 0;
    int nPicQuality_height_ = 0;
    bool bCheckSet_ = false;
    bool bCheckloadPic_ = false;
};
