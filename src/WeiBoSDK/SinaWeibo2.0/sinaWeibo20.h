#pragma once

#include "WeiBoSDK/SinaWeibo/WeiboClientBase.h"
#include "WeiBoSDK/SinaWeibo/adt/Comment.h"
#include "WeiBoSDK/SinaWeibo/adt/FriendShip.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo/adt/Topic.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo/exception/InvalidParameterException.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideException.h"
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
// carries it in an "OAuth2" header). As the version-1 client, every call gives its result
// or raises: ServerSideException for a failed call, with the service's error code and text
// (-999 when no reply came, -998 for a reply that is not the service's), and
// InvalidParameterException before anything is sent when it lacks a value it needs (the
// token, an id, a picture, the key of a lookup). Texts go out as given, empty ones too.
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
    StatusList getFriendsTimeline_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                   std::int32_t count, std::int32_t page);
    StatusList getUserTimeline_sinceId_maxId_count_page_feature(std::uint64_t userId,
                                                                std::uint64_t sinceId,
                                                                std::uint64_t maxId, std::int32_t count,
                                                                std::int32_t page, std::int32_t feature);
    StatusList getMentions_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                            std::int32_t count, std::int32_t page);
    // The user id is not sent: the service answers for the token's own account.
    StatusList getRepostBymeTimeline_sinceId_maxId_count_page(std::uint64_t userId,
                                                              std::uint64_t sinceId,
                                                              std::uint64_t maxId, std::int32_t count,
                                                              std::int32_t page);
    CommentList getCommentsByMe_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                 std::int32_t count, std::int32_t page);
    CommentList getCommentsToMe_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                 std::int32_t count, std::int32_t page);
    CommentList getComments_count_page(std::uint64_t statusId, std::int32_t count, std::int32_t page);
    // The decoded array of {"id","comments","reposts"}.
    ns::Value getStatusCounts(const std::vector<std::uint64_t>& statusIds);
    std::shared_ptr<Comment> comment_commentString(std::uint64_t statusId, const std::string& text);
    StatusList getTrends_page_count(const std::string& topic, std::int32_t page, std::int32_t count);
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
    ns::Value searchFriend(const std::string& text);
    std::shared_ptr<User> friendshipsCreate(std::uint64_t userId);
    std::shared_ptr<User> friendshipsDestroy(std::uint64_t userId);
    std::shared_ptr<Status> favoritesCreate(std::uint64_t statusId);
    std::shared_ptr<Status> favoritesDestroy(std::uint64_t statusId);
    StatusList favoriteslist_count(std::int32_t page, std::int32_t count);

    // Places, hot lists, short-URL statistics and post ids.
    UserList getNearbyUser_Long_Count_Page_Range(double latitude, double longitude, std::int32_t count,
                                                 std::int32_t page, std::int32_t range);
    StatusList getNearbyTimeline_Long_Count_Page_Range(double latitude, double longitude,
                                                       std::int32_t count, std::int32_t page,
                                                       std::int32_t range);
    StatusList getHotReposByDay(std::int32_t count);
    TopicList getHotTopicByDay();
    // The decoded statistics object of a short URL.
    ns::Value getCountNumberOfUrl(const std::string& shortUrl);
    ns::Value getUrlReferers(const std::string& shortUrl);
    ns::Value getUrllocations(const std::string& shortUrl);
    ns::Value getShareNumberOfURL(const std::string& shortUrl);
    ns::Value getCommentNumberOfURL(const std::string& shortUrl);
    // The decoded {"id": …} of a post's id text.
    ns::Value getQueryId_Type_Is_batch_IsBase62(const std::string& mid, std::int32_t type,
                                               std::int32_t isBatch, std::int32_t isBase62);

    // What is left of the OAuth 1.0 exchange on this API.
    bool requestRequestToken();
    // Opens the OAuth 1.0 authorization page on the version-1 host, with the product's callback; gives its address.
    std::string askUserForAuthorization();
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
    // A reply with the address it came from.
    struct Reply {
        std::string address;
        Text text;
    };
    // A get or a form post of the path with these parameters and the token.
    Reply read(const std::string& path, HttpFields parameters);
    Reply write(const std::string& path, HttpFields parameters);
    // What the parser makes of a reply, or the exception that carries why there is none. A reply that came but is
    // no answer of the service is told to the request layer as unreadable.
    template <typename Result>
    static auto parsed(Result (*parse)(const Text&, ServerSideError*), const Reply& reply);
    // A read whose reply the caller takes as decoded JSON of the given kind; an object then carries the list
    // `list` when one is named.
    ns::Value readValue(const std::string& path, HttpFields parameters, ns::Value::Kind kind,
                        std::string_view list = {});
    std::string requiredToken() const;

    ns::Guarded<std::string> accessToken_;
};
