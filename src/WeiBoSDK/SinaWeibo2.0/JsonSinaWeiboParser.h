#pragma once

#include "WeiBoSDK/SinaWeibo/adt/Comment.h"
#include "WeiBoSDK/SinaWeibo/adt/FriendShip.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo/adt/Topic.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideError.h"

#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using TopicList = std::vector<std::shared_ptr<Topic>>;
using UserList = std::vector<std::shared_ptr<User>>;

// Turns the replies of the Sina API version 2 into the shared model. Failures as in the
// version-1 parser: no reply, a reply that does not decode, the service's error object or
// a reply that is not an object give nothing and `error` (when given).
class JsonSinaWeiboParser {
public:
    using Text = std::optional<std::string>;

    // The posts of "statuses", or of "reposts" when there is no "statuses".
    static std::optional<StatusList> parseToStatuses_Error(const Text& text, ServerSideError* error);
    static std::shared_ptr<Status> dicToStatus(const ns::Value& post);
    static std::shared_ptr<Status> parseToStatus_Error(const Text& text, ServerSideError* error);
    static std::shared_ptr<User> dicToUser(const ns::Value& user);
    static std::shared_ptr<Comment> dicToComment(const ns::Value& comment);
    static std::shared_ptr<Comment> parseToComment_Error(const Text& text, ServerSideError* error);
    static std::optional<CommentList> parseToComments_Error(const Text& text, ServerSideError* error);
    // The topics of the first member of "trends", in ascending name order.
    static std::optional<TopicList> parseToTopic_Error(const Text& text, ServerSideError* error);
    // The "status" of every record of "favorites" (an empty post for a record without one).
    static std::optional<StatusList> parseToFavorites_Error(const Text& text, ServerSideError* error);
    static std::optional<UserList> parseToNearby_Error(const Text& text, ServerSideError* error);
    static std::shared_ptr<Topic> dicToTopic(const ns::Value& topic);
    static std::shared_ptr<User> parseToUser_Error(const Text& text, ServerSideError* error);
    static std::shared_ptr<FriendShip> parseToFriendShip_Error(const Text& text, ServerSideError* error);
    static std::shared_ptr<FriendShip> dicToFriendShip(const ns::Value& page);
    static ServerSideError parsetoServerSideError(const Text& text);
};
