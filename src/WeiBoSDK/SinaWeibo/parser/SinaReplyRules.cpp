#include "WeiBoSDK/SinaWeibo/parser/SinaReplyRules.h"

#include "foundation/Json.h"

namespace sinarules {

std::optional<std::string> text(const ns::Value& value) { return value.asString(); }

std::uint64_t id64(const ns::Value& value) {
    if (auto exact = value.asUInt64()) return *exact;
    return static_cast<std::uint64_t>(value.longLongValue());
}

bool isServiceError(const ns::Value& value) { return value.isDictionary() && value.contains("error_code"); }

ServerSideError errorFromValue(const ns::Value& value) {
    ServerSideError error;
    error.request = text(value["request"]);
    error.error_code = value["error_code"].intValue();
    error.error = text(value["error"]);
    return error;
}

std::optional<ns::Value> classify(const std::optional<std::string>& reply, ServerSideError* error) {
    auto fail = [error](ServerSideError why) -> std::optional<ns::Value> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (reply && reply->empty()) return fail(ServerSideError::netError());
    std::optional<ns::Value> decoded = reply ? ns::parseJson(*reply) : std::nullopt;
    if (!decoded) return fail(ServerSideError::badReply());
    if (isServiceError(*decoded)) return fail(errorFromValue(*decoded));
    return decoded;
}

std::shared_ptr<User> user(const ns::Value& in, Api api) {
    auto out = std::make_shared<User>();
    if (!in.isDictionary()) return out;
    out->uid = id64(in["id"]);
    out->screen_name = text(in["screen_name"]);
    out->name = text(in["name"]);
    out->province = text(in["provice"]);  // the services spell it so
    out->city = text(in["city"]);
    out->location = text(in["location"]);
    out->description = text(in["description"]);
    out->url = text(in["url"]);
    out->profile_image_url = text(in["profile_image_url"]);
    out->domain = text(in["domain"]);
    out->gender = text(in["gender"]);
    out->followers_count = in["followers_count"].intValue();
    out->friends_count = in["friends_count"].intValue();
    out->statuses_count = in["statuses_count"].intValue();
    out->favourites_count = in["favourites_count"].intValue();
    out->created_at = text(in["created_at"]);
    out->following = in["following"].boolValue();
    out->followme = in["follow_me"].boolValue();
    out->allowmsg = in["allow_all_act_msg"].boolValue();
    out->verified = in["verified"].boolValue();
    out->allow_all_act_msg = in["allow_all_act_msg"].boolValue();
    out->geo_enabled = in["geo_enabled"].boolValue();
    if (in["status"].isDictionary()) out->status = status(in["status"], api);
    if (api == Api::V2) {
        out->verified_reason = text(in["verified_reason"]);
        const ns::Value& distance = in["distance"];
        if (!distance.isAbsent() && !distance.isNull()) {
            out->distance = distance.intValue();
            out->last_at = text(in["last_at"]);
            out->lon = text(in["lon"]);
            out->lat = text(in["lat"]);
        }
    }
    return out;
}

std::shared_ptr<Status> status(const ns::Value& in, Api api) {
    auto out = std::make_shared<Status>();
    if (!in.isDictionary()) return out;
    out->text = text(in["text"]);
    out->created_at = text(in["created_at"]);
    out->aid = id64(in["id"]);
    out->source = text(in["source"]);
    out->favorited = in["favorited"].boolValue();
    out->truncated = in["truncated"].boolValue();
    out->in_reply_to_status_id = id64(in["in_reply_to_status_id"]);
    out->in_reply_to_user_id = static_cast<std::int64_t>(id64(in["in_reply_to_user_id"]));
    out->in_reply_to_screen_name = text(in["in_reply_to_screen_name"]);
    out->thumbnail_pic = text(in["thumbnail_pic"]);
    out->bmiddle_pic = text(in["bmiddle_pic"]);
    out->original_pic = text(in["original_pic"]);
    out->latitude = in["latitude"].doubleValue();
    out->longitude = in["longitude"].doubleValue();
    out->fcount = in["reposts_count"].intValue();
    out->mcount = in["comments_count"].intValue();
    if (in["retweeted_status"].isDictionary()) out->retweeted_status = status(in["retweeted_status"], api);
    // Version 1 always gives a post an author, empty when the reply had none.
    if (api == Api::V1 || in["user"].isDictionary()) out->user = user(in["user"], api);
    return out;
}

std::shared_ptr<Comment> comment(const ns::Value& in, Api api) {
    auto out = std::make_shared<Comment>();
    out->created_at = text(in["created_at"]);
    out->aid = id64(in["id"]);
    out->text = text(in["text"]);
    out->source = text(in["source"]);
    out->user = user(in["user"], api);
    out->status = status(in["status"], api);
    if (in["reply_comment"].isDictionary()) out->reply_comment = comment(in["reply_comment"], api);
    return out;
}

std::shared_ptr<FriendShip> friendShip(const ns::Value& in, Api api) {
    auto out = std::make_shared<FriendShip>();
    for (const ns::Value& item : in["users"].items())
        if (item.isDictionary()) out->userList.push_back(user(item, api));
    out->nextCursor = in["next_cursor"].intValue();
    out->previousCursor = in["previous_cursor"].intValue();
    return out;
}

}  // namespace sinarules
