#pragma once

// The client of the product server: login and registration, bound accounts, timed posts and their records,
// the content and picture libraries, favourites, posting identities, analysis data, the install record and the
// version checks. Every call but the four favourites calls blocks its thread until the reply (at most one retry
// after a time-out) and hands back the decoded result. The server knows the user by the cookies its logins set
// in the shared cookie store.
//
// Results: a value that is absent means "nothing" (no reply, a refusal, or a reply that could not be read).
// Error texts: an out-parameter (may be null) receives the server's "msg", or "网络异常" when no usable reply
// arrived. A reply that is not JSON, an HTTP error status or a refusal by the server is a failure, never success.
//
// nType: 1 (any non-zero value) for a Sina account, 0 for a Tencent account.

#include <memory>
#include <optional>
#include <string>

#include "foundation/Value.h"
#include "services/FormDataRequest.h"

class Service {
public:
    Service() = delete;

    // -- The pending composer text: what one screen hands to the next composer it opens.
    static std::optional<std::string> getText();
    static void setText(std::optional<std::string> text);  // nothing clears it
    static void ClearText();

    // The network type by the reachability of the probe address: 2 Wi-Fi, 1 mobile data, 0 none. Sends nothing.
    static int isNetWork();
    // MD5 of the text's bytes up to its first NUL, as 32 lower-case hexadecimal digits.
    static std::string md5(const std::string& text);

    // -- Product account, bindings and account lists.
    // The account-list dictionary: "ST" (account records, Tencent ones first, then Sina), "163" and "sohu" (the
    // server's NetEase and Sohu lists as sent, when it sent them).
    static bool registrationAccount_Password_Email_ErrorMsg(const std::string& userName, const std::string& password,
                                                           const std::string& email, std::string* errorMsg);
    static bool loginAccount_Password_ErrorMsg(const std::string& userName, const std::string& password,
                                               std::string* errorMsg);
    static ns::Value getallaccount();
    static ns::Value loginWithAllAccount_Password_ErrorMsg(const std::string& userName, const std::string& password,
                                                           std::string* errorMsg);
    // Absent when the microblog account is bound to no product account, or when no reply came: then
    // `errorMsg` (when given) becomes "网络异常".
    static ns::Value weiboLoginAccount_Secret_Type_UID_ExpiresIn(const std::string& token, const std::string& secret,
                                                                 const std::string& type, const std::string& uid,
                                                                 const std::string& expiresIn,
                                                                 std::string* errorMsg = nullptr);
    // bindRecord: {"uid", "token", "secret", "type" ("QQ", "163", "sohu", else Sina)}. A refusal that gives its
    // reason (such as an account bound to another product user) writes it to `refusal` (when given); the server's
    // bare "error" is no reason.
    static bool binDingAccount(const ns::Value& bindRecord, std::string* refusal = nullptr);
    static ns::Value binDingAccountRefresh(const std::string& type);
    // type: 0 Tencent, 1 Sina, 2 NetEase, 3 Sohu.
    static bool cancelBinDingA_type(const std::string& ids, int type);

    // -- Timed posts and their records. Dates are "yyyy-MM-dd"; hour and minute two-digit texts; nTime the
    // "istimer" value.
    // The stored picture's address, to be passed as the post's picture; nothing when the upload failed.
    static std::optional<std::string> sentPic_nType(const ns::Bytes& jpegData, int nType);
    // A new timed post is stored when the server confirms it in words; a reply that is not JSON is a failure with
    // its text as the error text.
    static bool sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
        const std::string& account, const std::string& content, const std::string& imageUrl, const std::string& date,
        const std::string& hour, const std::string& minute, int nType, const std::string& nTime,
        std::string* errorMsg);
    static bool sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_Mypid_ErrorMsg(
        const std::string& account, const std::string& content, const std::string& imageUrl, const std::string& date,
        const std::string& hour, const std::string& minute, int nType, const std::string& nTime,
        const std::string& mypid, std::string* errorMsg);
    static bool eidtWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_CID_ErrorMsg(
        const std::string& account, const std::string& content, const std::string& imageUrl, const std::string& date,
        const std::string& hour, const std::string& minute, int nType, const std::string& nTime,
        const std::string& cid, std::string* errorMsg);
    static bool replayWeibo_Content_Date_Hour_Minute_nType_nTime_RelayNickname_RelayUserkname_Relayid_ErrorMsg(
        const std::string& account, const std::string& content, const std::string& date, const std::string& hour,
        const std::string& minute, int nType, const std::string& nTime, const std::string& relayNickname,
        const std::string& relayUserName, const std::string& relayId, std::string* errorMsg);
    static bool editBoardWeibo_Content_Relay_nickname_Relay_username_Relay_wid_Date_Hour_Minute_nType_nTime_CID_ErrorMsg(
        const std::string& account, const std::string& content, const std::string& relayNickname,
        const std::string& relayUserName, const std::string& relayWid, const std::string& date,
        const std::string& hour, const std::string& minute, int nType, const std::string& nTime,
        const std::string& cid, std::string* errorMsg);
    // Rows {"cid", "picture", "content", "sendtime" ("yyyy-MM-dd HH:mm:ss", local), "status" ("待发送",
    // "发送成功", "发送失败")}.
    static ns::Value getSendRecords_nType_nPage_Date_ErrorMsg(const std::string& account, int nType,
                                                             const std::string& page, const std::string& date,
                                                             std::string* errorMsg);
    static ns::Value getUnSendRecords_nType_nPage_Date_ErrorMsg(const std::string& account, int nType,
                                                               const std::string& page, const std::string& date,
                                                               std::string* errorMsg);
    // Pending reposts only: {"relay_url", "relay_username", "relay_nickname", "content", "sendtime", "status",
    // "wid" (the reposted status's id), "cid"}.
    static ns::Value getUnRepostRecords_nType_nPage_Date_ErrorMsg(const std::string& account, int nType,
                                                                 const std::string& page, const std::string& date,
                                                                 std::string* errorMsg);
    static ns::Value getRepostRecords_nType_nPage_Date_ErrorMsg(const std::string& account, int nType,
                                                               const std::string& page, const std::string& date,
                                                               std::string* errorMsg);
    // deleteType: "1" the record alone, "0" the record and the post it made.
    static bool deleteSenDRecords_RecordID_DeleteType_nType_ErrorMsg(const std::string& account,
                                                                     const std::string& recordId,
                                                                     const std::string& deleteType, int nType,
                                                                     std::string* errorMsg);
    static bool deleteRelayRecords_RecordID_DeleteType_nType_ErrorMsg(const std::string& account,
                                                                      const std::string& recordId,
                                                                      const std::string& deleteType, int nType,
                                                                      std::string* errorMsg);
    // The send times (dates) of the account's pending timed posts.
    static ns::Value getTimingWeiboWithType_Account(int type, const std::string& account);

    // -- Content and picture libraries and favourites.
    static ns::Value getTypeList(int nType);
    static ns::Value getContentLibrary_Tid_Page_Offset_nType_ErrorMsg(const std::string& account,
                                                                      const std::string& tid, const std::string& page,
                                                                      const std::string& offset, int nType,
                                                                      std::string* errorMsg);
    static ns::Value getNewContentLibrary_Tid_Page_Offset_nType_ErrorMsg(const std::string& account,
                                                                         const std::string& tid,
                                                                         const std::string& page,
                                                                         const std::string& pageSize, int nType,
                                                                         std::string* errorMsg);
    // The whole reply; its "rowset" holds the items. nType 1 asks the Tencent timing application.
    static ns::Value getMyFavContentList_nType_ErrorMsg(const std::string& page, int nType, std::string* errorMsg);
    static ns::Value searchLibrary_KeyWord_PageSize_nType_Page_ErrorMsg(const std::optional<std::string>& account,
                                                                       const std::string& keyWord, int pageSize,
                                                                       int nType, int page, std::string* errorMsg);
    static bool sentContentLibrary_nType_ErrorMsg(const ns::Value& item, int nType, std::string* errorMsg);
    static ns::Value getNewTypeList(int nType);
    // The favourites calls send in the background and tell the delegate on the main thread: requestFinished when
    // the server accepted, requestFailed otherwise. The delegate is held weakly. errorMsg is never written.
    static void saveFavoriteContent_Tager_ErrorMsg(const std::string& contentId,
                                                   const std::weak_ptr<kit::FormDataRequestDelegate>& tager,
                                                   std::string* errorMsg);
    static void DeleFavoriteContent_Tager(const std::string& favouriteId,
                                          const std::weak_ptr<kit::FormDataRequestDelegate>& tager);
    static void saveFavPic_Tager(const std::string& pictureId,
                                 const std::weak_ptr<kit::FormDataRequestDelegate>& tager);
    static void deleteFavPic_Tager(const std::string& pictureId,
                                   const std::weak_ptr<kit::FormDataRequestDelegate>& tager);
    static ns::Value getPicLibarary_tId_pageSize_nPage(const std::string& type, const std::string& tid,
                                                       const std::string& pageSize, const std::string& page);
    static ns::Value SearchPicLibarary_keyWord_pageSize_nPage(const std::string& type, const std::string& keyWord,
                                                              const std::string& pageSize, const std::string& page);
    static ns::Value getPicLibararyClassification_pageSize_nPage(const std::string& type,
                                                                 const std::string& pageSize,
                                                                 const std::string& page);
    static ns::Value getMyFavPicList_pageSize_ErrorMsg(const std::string& page, const std::string& pageSize,
                                                       std::string* errorMsg);
    static ns::Value getMyPicList(const std::string& account);
    static bool UploadToMyPic_ntype_withData(const std::string& account, const std::string& type,
                                             const ns::Bytes& jpegData);

    // -- Posting identities.
    // The "bindinfo" object: "custom" (the user's own applications per service) and the bound accounts.
    static ns::Value getSourceList_Sync_ErrorMsg(int unused, const std::string& sync, std::string* errorMsg);
    static bool addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg(
        const std::string& appName, const std::string& appKey, const std::string& appSecret, int appId, int platform,
        const std::string& bindUrl, std::string* errorMsg);
    static ns::Value UsingSource_appSecret_Token_TokenSecret_Expires_Uid_nType_ErrorMsg(
        const std::string& appKey, const std::string& appSecret, const std::string& token,
        const std::string& tokenSecret, const std::string& expires, const std::string& uid, int nType,
        std::string* errorMsg);
    // 1 switched, 2 the identity is not authorized for the account, 0 failed.
    static int setAccountSource_Appid_Bid_nType_ErrorMsg(const std::string& account, const std::string& appId,
                                                         const std::string& bid, const std::string& type,
                                                         std::string* errorMsg);
    static bool deleteSource_nType_ErrorMsg(const std::string& appId, int platform, std::string* errorMsg);

    // -- Fans analysis.
    static std::optional<std::string> getSinaUrl();
    static ns::Value getSinaAccess(const std::string& code);  // the whole reply: "access", "expires_in", "uid"
    static bool saveSinaAccessToken_Expires_UID(const std::string& accessToken, const std::string& expires,
                                                const std::string& uid);
    static bool setSinaUid(const std::string& uid);
    // period: 1 today, 2 yesterday (that day's figures, an empty dictionary when the reply has none), 3 the month
    // (the whole reply); absent when no reply passed.
    static ns::Value getSinaAnalysis(int period);
    // params: {"account", "doParam" ("today", "yesterday" or "week")}.
    static ns::Value getWeiboAnalysis(const ns::Value& params);
    static bool LoginAccountForFan_Password_ErrorMsg(const std::string& userName, const std::string& password,
                                                     std::string* errorMsg);
    static ns::Value CheckSinaUrl(const std::string& address);

    // -- Install record, versions and the rest.
    static bool recordInst();
    // {"ver", "updateInfo"} of the store's newest version; empty when the store knows none.
    static ns::Value getItunesVersion();
    static std::optional<std::string> getServiceVerson();  // the mobile host's version text
    static bool sentDriveToken_IDNum_Type_Vresion(const std::string& token, const std::string& idNum, int type,
                                                  const std::string& version);
    static ns::Value getSpecialFriend();
    static ns::Value getFollowlist();
};
