#pragma once

#include "WeiBoSDK/SinaWeibo/adt/Comment.h"
#include "WeiBoSDK/SinaWeibo/adt/FriendShip.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideError.h"

#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

// Turns the replies of the Sina API version 1 into the shared model. Every parseTo…
// operation gives its result, or nothing with `error` (when given) describing the failure:
// no reply, a reply that does not decode, the service's error object, or a reply of the
// wrong shape. The dicTo… operations never fail: a non-object gives an empty record.
class JsonStatusParser {
public:
    using Text = std::optional<std::string>;

    static std::optional<StatusList> parseToStatuses_Error(const Text& text, ServerSideError* error);
    static std::shared_ptr<Status> dicToStatus(const ns::Value& post);
    static std::shared_ptr<Status> parseToStatus_Error(const Text& text, ServerSideError* error);
    static std::shared_ptr<User> dicToUser(const ns::Value& user);
    static std::shared_ptr<Comment> dicToComment(const ns::Value& comment);
    static std::shared_ptr<Comment> parseToComment_Error(const Text& text, ServerSideError* error);
    static std::optional<CommentList> parseToComments_Error(const Text& text, ServerSideError* error);
    static std::shared_ptr<User> parseToUser_Error(const Text& text, ServerSideError* error);
    static std::shared_ptr<FriendShip> parseToFriendShip_Error(const Text& text, ServerSideError* error);
    static std::shared_ptr<FriendShip> dicToFriendShip(const ns::Value& page);
    static ServerSideError parsetoServerSideError(const Text& text);
    // A comment shown in a post cell: its post becomes the reposted post.
    static std::shared_ptr<Status> CommentToStatus(const std::shared_ptr<Comment>& comment);
};
