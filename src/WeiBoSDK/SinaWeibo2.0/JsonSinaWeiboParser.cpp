#include "WeiBoSDK/SinaWeibo2.0/JsonSinaWeiboParser.h"

#include "WeiBoSDK/SinaWeibo/parser/JsonStatusParser.h"
#include "WeiBoSDK/SinaWeibo/parser/SinaReplyRules.h"

#include <algorithm>

using sinarules::Api;

namespace {

// Every version-2 reply that carries a model is an object.
std::optional<ns::Value> decodeObject(const JsonSinaWeiboParser::Text& text, ServerSideError* error) {
    auto decoded = sinarules::classify(text, error);
    if (decoded && !decoded->isDictionary()) {
        if (error) *error = ServerSideError::badReply();
        return std::nullopt;
    }
    return decoded;
}

// A list reply without its list is no answer, rather than an empty list.
std::nullopt_t listMissing(ServerSideError* error) {
    if (error) *error = ServerSideError::badReply();
    return std::nullopt;
}

}  // namespace

std::optional<StatusList> JsonSinaWeiboParser::parseToStatuses_Error(const Text& text, ServerSideError* error) {
    auto decoded = decodeObject(text, error);
    if (!decoded) return std::nullopt;
    const ns::Value& items = decoded->contains("statuses") ? (*decoded)["statuses"] : (*decoded)["reposts"];
    if (!items.isArray()) return listMissing(error);
    StatusList list;
    for (const ns::Value& item : items.items())
        if (item.isDictionary()) list.push_back(dicToStatus(item));
    return list;
}

std::shared_ptr<Status> JsonSinaWeiboParser::dicToStatus(const ns::Value& post) {
    return sinarules::status(post, Api::V2);
}

std::shared_ptr<Status> JsonSinaWeiboParser::parseToStatus_Error(const Text& text, ServerSideError* error) {
    auto decoded = decodeObject(text, error);
    return decoded ? dicToStatus(*decoded) : nullptr;
}

std::shared_ptr<User> JsonSinaWeiboParser::dicToUser(const ns::Value& user) { return sinarules::user(user, Api::V2); }

std::shared_ptr<Comment> JsonSinaWeiboParser::dicToComment(const ns::Value& comment) {
    return sinarules::comment(comment, Api::V2);
}

std::shared_ptr<Comment> JsonSinaWeiboParser::parseToComment_Error(const Text& text, ServerSideError* error) {
    auto decoded = decodeObject(text, error);
    return decoded ? dicToComment(*decoded) : nullptr;
}

std::optional<CommentList> JsonSinaWeiboParser::parseToComments_Error(const Text& text, ServerSideError* error) {
    auto decoded = decodeObject(text, error);
    if (!decoded) return std::nullopt;
    if (!(*decoded)["comments"].isArray()) return listMissing(error);
    CommentList list;
    for (const ns::Value& item : (*decoded)["comments"].items())
        if (item.isDictionary()) list.push_back(dicToComment(item));
    return list;
}

std::optional<TopicList> JsonSinaWeiboParser::parseToTopic_Error(const Text& text, ServerSideError* error) {
    auto decoded = decodeObject(text, error);
    if (!decoded) return std::nullopt;
    TopicList list;
    std::vector<std::string> names = (*decoded)["trends"].keys();
    if (names.empty()) return list;
    const std::string& first = *std::min_element(names.begin(), names.end());
    for (const ns::Value& item : (*decoded)["trends"][first].items())
        if (item.isDictionary()) list.push_back(dicToTopic(item));
    return list;
}

std::optional<StatusList> JsonSinaWeiboParser::parseToFavorites_Error(const Text& text, ServerSideError* error) {
    auto decoded = decodeObject(text, error);
    if (!decoded) return std::nullopt;
    StatusList list;
    for (const ns::Value& record : (*decoded)["favorites"].items()) list.push_back(dicToStatus(record["status"]));
    return list;
}

std::optional<UserList> JsonSinaWeiboParser::parseToNearby_Error(const Text& text, ServerSideError* error) {
    auto decoded = decodeObject(text, error);
    if (!decoded) return std::nullopt;
    UserList list;
    for (const ns::Value& item : (*decoded)["users"].items())
        if (item.isDictionary()) list.push_back(dicToUser(item));
    return list;
}

std::shared_ptr<Topic> JsonSinaWeiboParser::dicToTopic(const ns::Value& topic) {
    auto out = std::make_shared<Topic>();
    out->name = sinarules::text(topic["name"]);
    out->query = sinarules::text(topic["query"]);
    return out;
}

std::shared_ptr<User> JsonSinaWeiboParser::parseToUser_Error(const Text& text, ServerSideError* error) {
    auto decoded = decodeObject(text, error);
    return decoded ? dicToUser(*decoded) : nullptr;
}

std::shared_ptr<FriendShip> JsonSinaWeiboParser::parseToFriendShip_Error(const Text& text, ServerSideError* error) {
    auto decoded = decodeObject(text, error);
    return decoded ? dicToFriendShip(*decoded) : nullptr;
}

std::shared_ptr<FriendShip> JsonSinaWeiboParser::dicToFriendShip(const ns::Value& page) {
    return sinarules::friendShip(page, Api::V2);
}

ServerSideError JsonSinaWeiboParser::parsetoServerSideError(const Text& text) {
    return JsonStatusParser::parsetoServerSideError(text);
}
