/*
 * Turns each API call into a set of form fields, sends it signed through get, post or the
 * multipart upload, and hands the reply text to a JSON parser. Most calls pass the parser to
 * parseOrRaise, which raises on failure; a few call the parser directly with a null error argument
 * and so do not raise that way. Adding an account runs in a fixed order: request token,
 * authorization page, access token. No state is kept here; the signing and sending come from the
 * base class.
 */
#include "WeiBoSDK/SinaWeibo/Weibo.h"

#include "WeiBoSDK/SinaWeibo/httpClient/parts/FilePart.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/StringPart.h"
#include "WeiBoSDK/SinaWeibo/parser/JsonStatusParser.h"

#include "Settings/BuildSettings.h"
#include "foundation/Json.h"
#include "foundation/Text.h"

#include <fmt/format.h>

// The slash is added here, so the setting holds the host without one. It is looked up on every
// call.
std::string Weibo::baseUrl() { return BuildSettings::shared().string("sina_v1_host") + "/"; }

// The parameters are used twice: written into the address and handed on as the last argument. Both
// must come from the same set; post passes them only as the argument.
WeiboClientBase::Text Weibo::get(const std::string& path, const HttpFields& parameters) {
    return retrieveData_callMethod_body(baseUrl() + path + generateParameterString(parameters), 1, parameters);
}

WeiboClientBase::Text Weibo::post(const std::string& path, const HttpFields& parameters) {
    return retrieveData_callMethod_body(baseUrl() + path, 3, parameters);
}

// Calls the parser directly, so a failure is not raised through parseOrRaise and the caller must
// check for null. The id is written as a plain unsigned decimal, without the signedId that
// statusDestroy uses.
std::shared_ptr<Status> Weibo::getStatusShow(std::uint64_t statusId) {
    return JsonStatusParser::parseToStatus_Error(get(fmt::format("statuses/show/{}.json", statusId), {}), nullptr);
}

std::shared_ptr<Status> Weibo::statusUpdate_inReplyToStatusId_latitude_longitude(const std::string& text,
                                                                                std::uint64_t replyId,
                                                                                double latitude, double longitude) {
    HttpFields parameters{{"status", text}};
    // A replyId of 0 means the post answers nothing, so the field is left out; 42 sends
    // in_reply_to_status_id=42.
    if (replyId != 0) parameters.set("in_reply_to_status_id", std::to_string(replyId));
    // Each coordinate is tested by itself against kNoLocation, so callers that want no location
    // must pass it for both.
    if (latitude != kNoLocation) parameters.set("lat", coordinate(latitude));
    if (longitude != kNoLocation) parameters.set("long", coordinate(longitude));
    return parseOrRaise(&JsonStatusParser::parseToStatus_Error, post("statuses/update.json", parameters));
}

std::shared_ptr<Status> Weibo::statusUpload_pic_latitude_longitude(const std::string& text,
                                                                  const std::string& picture, double latitude,
                                                                  double longitude) {
    // uploadData_url_picture_lat_log does not check the picture itself, so the check has to stand
    // here, ahead of the upload.
    requireParameter(!picture.empty());
    const Text reply = uploadData_url_picture_lat_log(text, baseUrl() + "statuses/upload.json", picture, latitude,
                                                      longitude);
    return parseOrRaise(&JsonStatusParser::parseToStatus_Error, reply);
}

WeiboClientBase::Text Weibo::uploadData_url_picture_lat_log(const std::string& text, const std::string& url,
                                                            const std::string& picture, double latitude,
                                                            double longitude) {
    auto method = std::make_shared<HttpMethod>(HttpMethod::MultipartPost);
    method->setUrl(url);
    method->addPart(std::make_shared<StringPart>(text, "status"));
    method->addPart(std::make_shared<FilePart>(picture));
    // Holds the text fields that are signed; the picture is left out. A text part added to the
    // body needs its twin here, as the two sets are kept in step by hand.
    HttpFields signedParameters{{"status", text}};
    auto addCoordinate = [&](const char* name, double value) {
        if (value == kNoLocation) return;
        // The number is formatted once and the same text goes into the part and the signature.
        // Formatting it separately could make the two differ.
        const std::string formatted = coordinate(value);
        method->addPart(std::make_shared<StringPart>(formatted, name));
        signedParameters.set(name, formatted);
    };
    addCoordinate("lat", latitude);
    addCoordinate("long", longitude);
    // Signing comes after both coordinates, since it reads signedParameters as they stand at this
    // point; a field set later would go out unsigned.
    method->setHeaderFieldsWithDictionary(setAuthWithURL_HttpMethod_Parameters(url, 3, signedParameters));
    auto response = client.executeMethod(method);
    // No response becomes an empty text, so callers meet it as a reply that cannot be parsed.
    return response ? response->responseString() : Text("");
}

// The first argument is the since bound, though the name starts at maxId: (100, 200, 20, 1) asks
// with since 100, max 200, a count of 20 and page 1. getMentions and the two comment lists by and
// to the account take theirs in the same order.
StatusList Weibo::getFriendsTimeline_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId, std::int32_t count,
                                                      std::int32_t page) {
    HttpFields parameters;
    addPaging(parameters, sinceId, maxId, count, page);
    return parseOrRaise(&JsonStatusParser::parseToStatuses_Error, get("statuses/friends_timeline.json", parameters));
}

StatusList Weibo::getUserTimeline_sinceId_maxId_count_page_feature(std::uint64_t userId, std::uint64_t sinceId,
                                                                   std::uint64_t maxId, std::int32_t count,
                                                                   std::int32_t page, std::int32_t feature) {
    HttpFields parameters{{"user_id", signedId(userId)}};
    addPaging(parameters, sinceId, maxId, count, page);
    // The feature is sent whatever its value, 0 included.
    parameters.set("feature", std::to_string(feature));
    return parseOrRaise(&JsonStatusParser::parseToStatuses_Error, get("statuses/user_timeline.json", parameters));
}

StatusList Weibo::getMentions_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId, std::int32_t count,
                                               std::int32_t page) {
    HttpFields parameters;
    addPaging(parameters, sinceId, maxId, count, page);
    return parseOrRaise(&JsonStatusParser::parseToStatuses_Error, get("statuses/mentions.json", parameters));
}

StatusList Weibo::getRepostBymeTimeline_sinceId_maxId_count_page(std::uint64_t userId, std::uint64_t sinceId,
                                                                 std::uint64_t maxId, std::int32_t count,
                                                                 std::int32_t page) {
    // The user id is sent even when it is 0, as no requireParameter guards this call.
    HttpFields parameters{{"user_id", signedId(userId)}};
    addPaging(parameters, sinceId, maxId, count, page);
    return parseOrRaise(&JsonStatusParser::parseToStatuses_Error, get("statuses/repost_by_me.json", parameters));
}

CommentList Weibo::getCommentsByMe_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId, std::int32_t count,
                                                    std::int32_t page) {
    HttpFields parameters;
    addPaging(parameters, sinceId, maxId, count, page);
    return parseOrRaise(&JsonStatusParser::parseToComments_Error, get("statuses/comments_by_me.json", parameters));
}

CommentList Weibo::getCommentsToMe_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId, std::int32_t count,
                                                    std::int32_t page) {
    HttpFields parameters;
    addPaging(parameters, sinceId, maxId, count, page);
    return parseOrRaise(&JsonStatusParser::parseToComments_Error, get("statuses/comments_to_me.json", parameters));
}

CommentList Weibo::getComments_count_page(std::uint64_t statusId, std::int32_t count, std::int32_t page) {
    // There is no since or max bound here, so count and page are set directly and not through
    // addPaging. The status id is not checked, unlike in comment_commentString.
    HttpFields parameters{{"id", signedId(statusId)}, {"count", std::to_string(count)}, {"page", std::to_string(page)}};
    return parseOrRaise(&JsonStatusParser::parseToComments_Error, get("statuses/comments.json", parameters));
}

std::optional<ns::Value> Weibo::getStatusCounts(const std::vector<std::uint64_t>& statusIds) {
    std::string ids;
    // Each id is followed by a comma, the last one too: ids 1 and 2 give "1,2,". An empty list
    // gives an empty "ids" and the request is still sent.
    for (std::uint64_t id : statusIds) ids += signedId(id) + ",";
    const Text reply = get("statuses/counts.json", HttpFields{{"ids", ids}});
    std::optional<ns::Value> decoded = reply ? ns::parseJson(*reply) : std::nullopt;
    // An object, such as one that carries an error, is not an array and so gives nothing instead
    // of raising.
    if (!decoded || !decoded->isArray()) return std::nullopt;
    return decoded;
}

std::shared_ptr<Comment> Weibo::comment_commentString(std::uint64_t statusId, const std::string& text) {
    // A zero id raises here, before post is reached; an empty comment text passes and is left to
    // the service.
    requireParameter(statusId != 0);
    HttpFields parameters{{"id", signedId(statusId)}, {"comment", text}};
    return parseOrRaise(&JsonStatusParser::parseToComment_Error, post("statuses/comment.json", parameters));
}

std::optional<StatusList> Weibo::getTrends(const std::string& trendName) {
    // An empty name returns before any request. Otherwise this read goes out by post, and the null
    // error argument keeps a parsing failure from being raised.
    if (trendName.empty()) return std::nullopt;
    return JsonStatusParser::parseToStatuses_Error(post("trends/statuses.json", HttpFields{{"trend_name", trendName}}),
                                                   nullptr);
}

// The id is part of the path and no fields are sent. It is not checked for 0, and the result must
// be checked for null because nothing goes through parseOrRaise.
std::shared_ptr<Status> Weibo::statusDestroy(std::uint64_t statusId) {
    return JsonStatusParser::parseToStatus_Error(post(fmt::format("statuses/destroy/{}.json", signedId(statusId)), {}),
                                                 nullptr);
}

std::shared_ptr<Status> Weibo::statusRepost_status_withComment(std::uint64_t statusId, const std::string& text,
                                                               std::int32_t isComment) {
    requireParameter(statusId != 0);
    // isComment is passed on as the number given, with no check of its range.
    HttpFields parameters{{"id", signedId(statusId)}, {"status", text}, {"is_comment", std::to_string(isComment)}};
    return parseOrRaise(&JsonStatusParser::parseToStatus_Error, post("statuses/repost.json", parameters));
}

std::shared_ptr<Comment> Weibo::commentDestroy(std::uint64_t commentId) {
    // The id goes into the path, so a zero would otherwise ask for comment_destroy/0.json.
    requireParameter(commentId != 0);
    return parseOrRaise(&JsonStatusParser::parseToComment_Error, 
                       post(fmt::format("statuses/comment_destroy/{}.json", signedId(commentId)), {}));
}

std::shared_ptr<Comment> Weibo::statusReply_comment_statusId(std::uint64_t commentId, const std::string& text,
                                                             std::uint64_t statusId) {
    // "cid" is the comment being answered and "id" the status it belongs to. Both are 64-bit
    // numbers, so swapped arguments would compile unnoticed; neither is checked for 0.
    HttpFields parameters{{"cid", signedId(commentId)}, {"comment", text}, {"id", signedId(statusId)}};
    return parseOrRaise(&JsonStatusParser::parseToComment_Error, post("statuses/reply.json", parameters));
}

std::shared_ptr<User> Weibo::getUserShow(std::uint64_t userId) {
    return parseOrRaise(&JsonStatusParser::parseToUser_Error,
                        get("users/show.json", HttpFields{{"user_id", signedId(userId)}}));
}

std::shared_ptr<FriendShip> Weibo::getUserFriends_cursor_count(std::uint64_t userId, std::int32_t cursor,
                                                               std::int32_t count) {
    // This list moves by cursor instead of by page and id bounds, so addPaging is not used; a
    // cursor of 0 is sent like any other.
    HttpFields parameters{
        {"user_id", signedId(userId)}, {"cursor", std::to_string(cursor)}, {"count", std::to_string(count)}};
    return parseOrRaise(&JsonStatusParser::parseToFriendShip_Error, get("/statuses/friends.json", parameters));
}

std::shared_ptr<FriendShip> Weibo::getUserFollowers_cursor_count(std::uint64_t userId, std::int32_t cursor,
                                                                 std::int32_t count) {
    HttpFields parameters{
        {"user_id", signedId(userId)}, {"cursor", std::to_string(cursor)}, {"count", std::to_string(count)}};
    return parseOrRaise(&JsonStatusParser::parseToFriendShip_Error, get("/statuses/followers.json", parameters));
}

// The reply is read as a user, not as a FriendShip, which here is the type of the friend and
// follower lists.
std::shared_ptr<User> Weibo::friendshipsCreate(std::uint64_t userId) {
    return parseOrRaise(&JsonStatusParser::parseToUser_Error, 
                       post("/friendships/create.json", HttpFields{{"user_id", signedId(userId)}}));
}

std::shared_ptr<User> Weibo::friendshipsDestroy(std::uint64_t userId) {
    return parseOrRaise(&JsonStatusParser::parseToUser_Error, 
                       post("/friendships/destroy.json", HttpFields{{"user_id", signedId(userId)}}));
}

// Favorites take the status id as "id" in the form, where statusDestroy puts it in the path; the
// reply is read as a status.
std::shared_ptr<Status> Weibo::favoritesCreate(std::uint64_t statusId) {
    return parseOrRaise(&JsonStatusParser::parseToStatus_Error, 
                       post("/favorites/create.json", HttpFields{{"id", signedId(statusId)}}));
}

std::shared_ptr<Status> Weibo::favoritesDestroy(std::uint64_t statusId) {
    return parseOrRaise(&JsonStatusParser::parseToStatus_Error, 
                       post("/favorites/destroy.json", HttpFields{{"id", signedId(statusId)}}));
}

bool Weibo::requestRequestToken() { return requestRequestTokenAt(baseUrl()); }

// Only this leg moves to the given base: the authorization page and the access token still use
// baseUrl().
bool Weibo::requestRequestToken(const std::string& base) { return requestRequestTokenAt(base); }

// The callback comes from the settings, where the NetEase client passes the fixed "oob". The
// request token must have been obtained first, as the page is opened for it.
std::string Weibo::askUserForAuthorization() {
    return openAuthorizationPage(baseUrl() + "oauth/authorize", BuildSettings::shared().string("sina_v1_callback"));
}

bool Weibo::requestAccessToken() { return requestAccessTokenAt(baseUrl() + "oauth/access_token"); }
