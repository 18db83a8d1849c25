#pragma once

#include "WeiBoSDK/TencentWeibo/Source.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"

#include "foundation/Guarded.h"
#include "foundation/Value.h"
#include "services/OAuthConsumer.h"
#include "services/TencentKit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The blocking client of the Tencent microblog API for one posting identity (application
// key pair) acting for one account (token pair). Lists come as tweets or users, writes as
// YES/NO: a post, comment, repost or letter counts with "ret" 0 and "msg" "ok", a follow,
// delete or favourite with "ret" 0 alone. Nothing raises. The credentials may be replaced
// from any thread while calls run.
class QQWeibo {
public:
    // The kit on the token host of the build's settings.
    static kit::TencentKit tokenKit();
    // The authorization's share: the request token into tokenKey/tokenSecret.
    bool requestToken();
    // "oauth_token" and "oauth_token_secret" of a form-encoded reply into tokenKey/tokenSecret.
    void parseTokenKeyWithResponse(const std::string& reply);
    // Keeps the four credentials in the secure credential store.
    void saveDefaultKey() const;

    std::optional<SourceList> getHomeLine_pageTime_nReqNum(std::int32_t pageflag, const std::string& pagetime,
                                                           std::int32_t reqnum);
    std::shared_ptr<Source> getWeibo(const std::string& tweetId);
    std::shared_ptr<qqUser> getUserInfo();
    std::shared_ptr<qqUser> getUserForId(const std::string& name);
    std::optional<SourceList> getCommentLine_rootid_pageflag_pagetime_reqnum_twitterid(
        std::int32_t flag, const std::string& rootid, std::int32_t pageflag, const std::string& pagetime,
        std::int32_t reqnum, const std::string& twitterid);
    // Type 0 comments, any other repost.
    bool sendComment_reid_type(const std::string& content, const std::string& reid, std::int32_t type);
    // Flag 0 unfollows, any other follows.
    bool addAndDelUser_flag(const std::string& name, std::int32_t flag);
    // Flag 0 lists the accounts followed, any other the followers.
    std::optional<qqUserList> getUserFanAndFriend_reqnum_startindex_flag(const std::string& name, std::int32_t reqnum,
                                                                         std::int32_t startindex, std::int32_t flag);
    std::optional<SourceList> getUserTimeLine_pageflag_pagetime_reqnum_lastid_type(
        const std::string& name, std::int32_t pageflag, const std::string& pagetime, std::int32_t reqnum,
        const std::string& lastid, const std::string& type);
    std::optional<SourceList> getUserRepostTimeLine_pageflag_pagetime_reqnum_lastid_type(
        const std::string& name, std::int32_t pageflag, const std::string& pagetime, std::int32_t reqnum,
        const std::string& lastid, const std::string& type);
    std::optional<SourceList> getPrivateMsg_Pagetime_Reqnum_Lastid(std::int32_t pageflag, const std::string& pagetime,
                                                                   std::int32_t reqnum, const std::string& lastid);
    std::optional<SourceList> getPrivateSentMsg_Pagetime_Reqnum_Lastid(std::int32_t pageflag,
                                                                       const std::string& pagetime,
                                                                       std::int32_t reqnum, const std::string& lastid);
    // On success `errorMsg` receives the whole reply (the letter's "data"."id" and "time"),
    // otherwise the service's "msg".
    bool sentPrivateMsg_Content_ErrorMsg(const std::string& name, const std::string& content, std::string* errorMsg);
    bool deletePrivateMsg_ErrorMsg(const std::string& letterId, std::string* errorMsg);
    // Type 0 leaves comments out.
    std::optional<SourceList> getMentionsTimeLine_Pagetime_Reqnum_Lastid_nType(std::int32_t pageflag,
                                                                               const std::string& pagetime,
                                                                               std::int32_t reqnum,
                                                                               const std::string& lastid,
                                                                               std::int32_t type);
    std::optional<SourceList> getTopic_Reqnum_Topic(std::int32_t pageflag, std::int32_t reqnum,
                                                    const std::string& topic);
    std::optional<SourceList> searchFriend_PageSize(const std::string& keyword, std::int32_t pagesize);
    std::optional<SourceList> getFavlist_t_pagetime_reqnum_lastid(std::int32_t pageflag, const std::string& pagetime,
                                                                  std::int32_t reqnum, const std::string& lastid);
    bool sendWeibo(const std::string& content);
    bool sendWeiboWithAddress_Longitude_Latitude(const std::string& content, double longitude, double latitude);
    // The picture is the file at the path (left out when the path is empty).
    bool sendWeibowithPic_Pic(const std::string& content, const std::string& picturePath);
    bool sendWeibowithPicAddress_Pic_Longitude_Latitude(const std::string& content, const std::string& picturePath,
                                                        double longitude, double latitude);
    bool delWeibo(const std::string& tweetId);
    // The place at "longitude,latitude": the map service's "detail", or nothing.
    std::optional<ns::Value> getAddress(const std::string& lngLat);
    // `pageinfo` is the cursor of this page; `nextPageInfo` receives the next one ("" when none).
    std::optional<SourceList> getNearByWeibo_Latitude_Page_PageSize_getInfo(double longitude, double latitude,
                                                                           const std::string& pageinfo,
                                                                           std::int32_t pagesize,
                                                                           std::string* nextPageInfo);
    // The raw "data"."info" array.
    std::optional<ns::Value> getHotTopic();
    std::optional<SourceList> getHotRepost(std::int32_t reqnum);
    bool favoritesCreate(const std::string& tweetId);
    bool favoritesDestroy(const std::string& tweetId);

    std::string appKey() const { return credentials_.get(&Credentials::appKey); }
    void setAppKey(const std::string& value) { credentials_.set(&Credentials::appKey, value); }
    std::string appSecret() const { return credentials_.get(&Credentials::appSecret); }
    void setAppSecret(const std::string& value) { credentials_.set(&Credentials::appSecret, value); }
    std::string tokenKey() const { return credentials_.get(&Credentials::tokenKey); }
    void setTokenKey(const std::string& value) { credentials_.set(&Credentials::tokenKey, value); }
    std::string tokenSecret() const { return credentials_.get(&Credentials::tokenSecret); }
    void setTokenSecret(const std::string& value) { credentials_.set(&Credentials::tokenSecret, value); }
    std::string verifier() const { return credentials_.get(&Credentials::verifier); }
    void setVerifier(const std::string& value) { credentials_.set(&Credentials::verifier, value); }
    std::string userId() const { return credentials_.get(&Credentials::userId); }
    void setUserId(const std::string& value) { credentials_.set(&Credentials::userId, value); }

private:
    // One signed request to "/api/" + path with "format" = "json"; the reply text or "".
    std::string request(const std::string& method, const std::string& path, kit::oauth::Parameters parameters,
                        const std::string& picturePath = "");
    std::optional<SourceList> readList(const std::string& path, kit::oauth::Parameters parameters);
    bool write(const std::string& path, kit::oauth::Parameters parameters, const std::string& picturePath = "");
    bool simple(const std::string& path, kit::oauth::Parameters parameters);
    kit::oauth::QueryCredentials credentials() const;

    struct Credentials {
        std::string appKey;
        std::string appSecret;
        std::string tokenKey;
        std::string tokenSecret;
        std::string verifier;
        std::string userId;
    };
    ns::Guarded<Credentials> credentials_;
};
