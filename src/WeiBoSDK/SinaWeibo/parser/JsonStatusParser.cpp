/*
 * Turns reply text into records in two steps. The parse functions call decode, which lets the
 * classifier sort out failures and then checks the outermost kind, an array for lists and an
 * object for single records. Only then do they pass the value to the dic functions or straight to
 * the shared rules, with the version-1 setting. No state is kept between calls, and a caller that
 * needs no failure details may pass a null error.
 */
#include "WeiBoSDK/SinaWeibo/parser/JsonStatusParser.h"

#include "WeiBoSDK/SinaWeibo/parser/SinaReplyRules.h"

using sinarules::Api;

namespace {

// The decoded reply when it has the expected kind; else a bad-reply failure.
std::optional<ns::Value> decode(const JsonStatusParser::Text& text, ServerSideError* error, ns::Value::Kind kind) {
    // A failure found here has already filled `error`, so the wrong-kind answer below applies only
    // to a reply that decoded.
    auto decoded = sinarules::classify(text, error);
    if (decoded && decoded->kind() != kind) {
        if (error) *error = ServerSideError::badReply();
        return std::nullopt;
    }
    return decoded;
}

}  // namespace

std::optional<StatusList> JsonStatusParser::parseToStatuses_Error(const Text& text, ServerSideError* error) {
    auto decoded = decode(text, error, ns::Value::Kind::Array);
    if (!decoded) return std::nullopt;
    StatusList list;
    // A stray item that is no object is skipped and does not fail the list, so the result can be
    // shorter than the array: four items with one string among them give three posts.
    for (const ns::Value& item : decoded->items())
        if (item.isDictionary()) list.push_back(sinarules::status(item, Api::V1));
    return list;
}

std::shared_ptr<Status> JsonStatusParser::dicToStatus(const ns::Value& post) { return sinarules::status(post, Api::V1); }

std::shared_ptr<Status> JsonStatusParser::parseToStatus_Error(const Text& text, ServerSideError* error) {
    auto decoded = decode(text, error, ns::Value::Kind::Dictionary);
    return decoded ? dicToStatus(*decoded) : nullptr;
}

std::shared_ptr<User> JsonStatusParser::dicToUser(const ns::Value& user) { return sinarules::user(user, Api::V1); }

std::shared_ptr<Comment> JsonStatusParser::dicToComment(const ns::Value& comment) {
    return sinarules::comment(comment, Api::V1);
}

std::shared_ptr<Comment> JsonStatusParser::parseToComment_Error(const Text& text, ServerSideError* error) {
    auto decoded = decode(text, error, ns::Value::Kind::Dictionary);
    return decoded ? dicToComment(*decoded) : nullptr;
}

std::optional<CommentList> JsonStatusParser::parseToComments_Error(const Text& text, ServerSideError* error) {
    auto decoded = decode(text, error, ns::Value::Kind::Array);
    if (!decoded) return std::nullopt;
    CommentList list;
    for (const ns::Value& item : decoded->items())
        if (item.isDictionary()) list.push_back(dicToComment(item));
    return list;
}

std::shared_ptr<User> JsonStatusParser::parseToUser_Error(const Text& text, ServerSideError* error) {
    auto decoded = decode(text, error, ns::Value::Kind::Dictionary);
    return decoded ? dicToUser(*decoded) : nullptr;
}

std::shared_ptr<FriendShip> JsonStatusParser::parseToFriendShip_Error(const Text& text, ServerSideError* error) {
    auto decoded = decode(text, error, ns::Value::Kind::Dictionary);
    return decoded ? dicToFriendShip(*decoded) : nullptr;
}

std::shared_ptr<FriendShip> JsonStatusParser::dicToFriendShip(const ns::Value& page) {
    return sinarules::friendShip(page, Api::V1);
}

ServerSideError JsonStatusParser::parsetoServerSideError(const Text& text) {
    ServerSideError error;
    // A reply that classifies as sound leaves the default-constructed error, as the decoded value
    // is dropped.
    sinarules::classify(text, &error);
    return error;
}

std::shared_ptr<Status> JsonStatusParser::CommentToStatus(const std::shared_ptr<Comment>& comment) {
    if (!comment) return nullptr;
    // Author and post records are shared with the comment, not copied, so a later change to either
    // shows in both.
    auto post = std::make_shared<Status>();
    post->user = comment->user;
    post->created_at = comment->created_at;
    post->source = comment->source;
    post->text = comment->text;
    post->aid = comment->aid;
    post->retweeted_status = comment->status;
    return post;
}
