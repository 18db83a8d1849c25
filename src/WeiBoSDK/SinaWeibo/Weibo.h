#pragma once

#include "WeiBoSDK/SinaWeibo/WeiboClientBase.h"
#include "WeiBoSDK/SinaWeibo/adt/Comment.h"
#include "WeiBoSDK/SinaWeibo/adt/FriendShip.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo/exception/InvalidParameterException.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideException.h"

#include "foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The blocking client of the Sina API version 1 (OAuth 1.0a). Every call blocks its
// thread; a failed call raises ServerSideException (the few reads that say so give
// nothing), a call that lacks its id or picture raises InvalidParameterException before
// anything is sent. Texts go out as given, empty ones too: the service answers them. An id
// with all bits set (-1) as since or max id means no bound.
class Weibo : public WeiboClientBase {
public:
    // The API base, ending in "/".
    static std::string baseUrl();

    std::shared_ptr<Status> getStatusShow(std::uint64_t statusId);
    std::shared_ptr<Status> statusUpdate_inReplyToStatusId_latitude_longitude(const std::string& text,
                                                                             std::uint64_t replyId, double latitude,
                                                                             double longitude);
    std::shared_ptr<Status> statusUpload_pic_latitude_longitude(const std::string& text, const std::string& picture,
                                                               double latitude, double longitude);
    StatusList getFriendsTimeline_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId, std::int32_t count,
                                                   std::int32_t page);
    StatusList getUserTimeline_sinceId_maxId_count_page_feature(std::uint64_t userId, std::uint64_t sinceId,
                                                                std::uint64_t maxId, std::int32_t count,
                                                                std::int32_t page, std::int32_t feature);
    StatusList getMentions_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId, std::int32_t count,
                                            std::int32_t page);
    StatusList getRepostBymeTimeline_sinceId_maxId_count_page(std::uint64_t userId, std::uint64_t sinceId,
                                                              std::uint64_t maxId, std::int32_t count,
                                                              std::int32_t page);
    CommentList getCommentsByMe_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId, std::int32_t count,
                                                 std::int32_t page);
    CommentList getCommentsToMe_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId, std::int32_t count,
                                                 std::int32_t page);
    CommentList getComments_count_page(std::uint64_t statusId, std::int32_t count, std::int32_t page);
    // The decoded array of {"id","comments","rt"}; nothing for no reply or any other reply.
    std::optional<ns::Value> getStatusCounts(const std::vector<std::uint64_t>& statusIds);
    std::shared_ptr<Comment> comment_commentString(std::uint64_t statusId, const std::string& text);
    // Never raises: nothing on failure.
    std::optional<StatusList> getTrends(const std::string& trendName);
    // Never raises: nothing on failure.
    std::shared_ptr<Status> statusDestroy(std::uint64_t statusId);
    std::shared_ptr<Status> statusRepost_status_withComment(std::uint64_t statusId, const std::string& text,
                                                            std::int32_t isComment);
    std::shared_ptr<Comment> commentDestroy(std::uint64_t commentId);
    std::shared_ptr<Comment> statusReply_comment_statusId(std::uint64_t commentId, const std::string& text,
                                                          std::uint64_t statusId);
    std::shared_ptr<User> getUserShow(std::uint64_t userId);
    std::shared_ptr<FriendShip> getUserFriends_cursor_count(std::uint64_t userId, std::int32_t cursor,
                                                            std::int32_t count);
    std::shared_ptr<FriendShip> getUserFollowers_cursor_count(std::uint64_t userId, std::int32_t cursor,
                                                              std::int32_t count);
    std::shared_ptr<User> friendshipsCreate(std::uint64_t userId);
    std::shared_ptr<User> friendshipsDestroy(std::uint64_t userId);
    std::shared_ptr<Status> favoritesCreate(std::uint64_t statusId);
    std::shared_ptr<Status> favoritesDestroy(std::uint64_t statusId);

    // The three legs of adding an account.
    bool requestRequestToken();
    bool requestRequestToken(const std::string& base);
    // Opens the authorization page of the request token in the browser; gives its address.
    std::string askUserForAuthorization();
    bool requestAccessToken();

    // A signed multipart upload of the text and picture; "lat"/"long" unless kNoLocation.
    Text uploadData_url_picture_lat_log(const std::string& text, const std::string& url, const std::string& picture,
                                        double latitude, double longitude);

private:
    Text get(const std::string& path, const HttpFields& parameters);
    Text post(const std::string& path, const HttpFields& parameters);
};
