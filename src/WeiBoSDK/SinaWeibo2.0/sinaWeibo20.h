#pragma once

#include "WeiBoSDK/SinaWeibo/WeiboClientBase.h"
#include "WeiBoSDK/SinaWeibo/adt/Comment.h"
#include "WeiBoSDK/SinaWeibo/adt/FriendShip.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo/adt/Topic.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo2.0/JsonSinaWeiboParser.h"

#include "foundation/Guarded.h"
#include "foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The blocking client of the Sina API version 2, authorized by an OAuth 2.0 access token
// ("access_token" in the query of a get and the form of a post; only the picture upload
// carries it in an "OAuth2" header). Every failure, a service error included, ends a call
// with nothing; no call raises. Without a token no request is sent.
class sinaWeibo20 : public WeiboClientBase {
public:
    // The API base, ending in "/".
    static std::string baseUrl();

    std::string Keyaccess_token() const { return accessToken_.get(); }
    void setKeyaccess_token(const std::string& token) { accessToken_.set(token); }

    // Posts, timelines and comments.
    std::shared_ptr<Status> getStatusShow(std::uint64_t statusId);
    std::shared_ptr<Status> statusUpdate_inReplyToStatusId_latitude_longitude(const std::string& text,
                                                                             std::uint64_t replyId, double latitude,
                                                                             double longitude);
    std::shared_ptr<Status> statusUpload_pic_latitude_longitude(const std::string& text, const std::string& picture,
                                                               double latitude, double longitude);
    std::optional<StatusList> getFriendsTimeline_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                                  std::int32_t count, std::int32_t page);
    std::optional<StatusList> getUserTimeline_sinceId_maxId_count_page_feature(std::uint64_t userId,
                                                                               std::uint64_t sinceId,
                                                                               std::uint64_t maxId, std::int32_t count,
                                                                               std::int32_t page, std::int32_t feature);
    std::optional<StatusList> getMentions_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                           std::int32_t count, std::int32_t page);
    // The user id is not sent: the service answers for the token's own account.
    std::optional<StatusList> getRepostBymeTimeline_sinceId_maxId_count_page(std::uint64_t userId,
                                                                             std::uint64_t sinceId,
                                                                             std::uint64_t maxId, std::int32_t count,
                                                                             std::int32_t page);
    std::optional<CommentList> getCommentsByMe_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                                std::int32_t count, std::int32_t page);
    std::optional<CommentList> getCommentsToMe_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                                std::int32_t count, std::int32_t page);
    std::optional<CommentList> getComments_count_page(std::uint64_t statusId, std::int32_t count, std::int32_t page);
    // The decoded array of {"id","comments","reposts"}.
    std::optional<ns::Value> getStatusCounts(const std::vector<std::uint64_t>& statusIds);
    std::shared_ptr<Comment> comment_commentString(std::uint64_t statusId, const std::string& text);
    std::optional<StatusList> getTrends_page_count(const std::string& topic, std::int32_t page, std::int32_t count);
    std::shared_ptr<Status> statusDestroy(std::uint64_t statusId);
    std::shared_ptr<Status> statusRepost_status_withComment(std::uint64_t statusId, const std::string& text,
                                                            std::int32_t isComment);
    std::shared_ptr<Comment> commentDestroy(std::uint64_t commentId);
    std::shared_ptr<Comment> statusReply_comment_statusId(std::uint64_t commentId, const std::string& text,
                                                          std::uint64_t statusId);

    // Users, friendships, favourites and search.
    std::shared_ptr<User> getUserShow(std::uint64_t userId);
    std::shared_ptr<FriendShip> getUserFriends_cursor_count(std::uint64_t userId, std::int32_t cursor,
                                                            std::int32_t count);
    std::shared_ptr<FriendShip> getUserFollowers_cursor_count(std::uint64_t userId, std::int32_t cursor,
                                                              std::int32_t count);
    // The decoded array of {"screen_name","uid"}.
    std::optional<ns::Value> searchFriend(const std::string& text);
    std::shared_ptr<User> friendshipsCreate(std::uint64_t userId);
    std::shared_ptr<User> friendshipsDestroy(std::uint64_t userId);
    std::shared_ptr<Status> favoritesCreate(std::uint64_t statusId);
    std::shared_ptr<Status> favoritesDestroy(std::uint64_t statusId);
    std::optional<StatusList> favoriteslist_count(std::int32_t page, std::int32_t count);

    // Places, hot lists, short-URL statistics and post ids.
    std::optional<UserList> getNearbyUser_Long_Count_Page_Range(double latitude, double longitude, std::int32_t count,
                                                                std::int32_t page, std::int32_t range);
    std::optional<StatusList> getNearbyTimeline_Long_Count_Page_Range(double latitude, double longitude,
                                                                      std::int32_t count, std::int32_t page,
                                                                      std::int32_t range);
    std::optional<StatusList> getHotReposByDay(std::int32_t count);
    std::optional<TopicList> getHotTopicByDay();
    // The decoded statistics object of a short URL; nothing for any failure.
    std::optional<ns::Value> getCountNumberOfUrl(const std::string& shortUrl);
    std::optional<ns::Value> getUrlReferers(const std::string& shortUrl);
    std::optional<ns::Value> getUrllocations(const std::string& shortUrl);
    std::optional<ns::Value> getShareNumberOfURL(const std::string& shortUrl);
    std::optional<ns::Value> getCommentNumberOfURL(const std::string& shortUrl);
    // The decoded {"id": …} of a post's id text.
    std::optional<ns::Value> getQueryId_Type_Is_batch_IsBase62(const std::string& mid, std::int32_t type,
                                                              std::int32_t isBatch, std::int32_t isBase62);

    // What is left of the OAuth 1.0 exchange on this API.
    bool requestRequestToken();
    bool requestAccessToken();

    // Sends a get or form post without any header: the token travels in the parameters.
    Text retrieveData_callMethod_body(const std::string& url, std::int32_t kind, const HttpFields& parameters) override;
    // The upload's multipart post: parts "status", "pic", then "lat" and "long" unless no location.
    Text uploadData_url_picture_lat_log(const std::string& text, const std::string& url, const std::string& picture,
                                        double latitude, double longitude);
    // The single header "Authorization: OAuth2 <token>".
    HttpFields setAuthWithURL_HttpMethod_Parameters(const std::string& url, std::int32_t kind,
                                                   const HttpFields& parameters) override;

private:
    // A read of the path with these parameters and the token; nothing without a token.
    std::optional<std::string> read(const std::string& path, HttpFields parameters);
    std::optional<std::string> write(const std::string& path, HttpFields parameters);
    // A read whose reply the caller takes as decoded JSON of the given kind.
    std::optional<ns::Value> readValue(const std::string& path, HttpFields parameters, ns::Value::Kind kind);

    ns::Guarded<std::string> accessToken_;
};
