#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"

#include "WeiBoSDK/SinaWeibo/httpClient/parts/FilePart.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/StringPart.h"
#include "WeiBoSDK/SinaWeibo/parser/JsonStatusParser.h"
#include "WeiBoSDK/SinaWeibo/parser/SinaReplyRules.h"

#include "Settings/BuildSettings.h"
#include "foundation/Json.h"
#include "foundation/Text.h"
#include "foundation/Log.h"
#include "foundation/UrlLoader.h"

#include <fmt/format.h>

std::string sinaWeibo20::baseUrl() { return BuildSettings::shared().string("sina_v2_host") + "/2/"; }

WeiboClientBase::Text sinaWeibo20::retrieveData_callMethod_body(const std::string& url, std::int32_t kind,
                                                                const HttpFields& parameters) {
    return send(url, kind, {}, parameters);
}

HttpFields sinaWeibo20::setAuthWithURL_HttpMethod_Parameters(const std::string&, std::int32_t, const HttpFields&) {
    return HttpFields{{"Authorization", "OAuth2 " + Keyaccess_token()}};
}

std::string sinaWeibo20::requiredToken() const {
    std::string token = Keyaccess_token();
    requireParameter(!token.empty());
    return token;
}

namespace {

// Told of a reply that came, empty or not the service's, that a parser could not read. A reply that never came is
// told as well; the request layer told of it first.
void tellUnreadable(const std::string& address, const ServerSideError& error) {
    if (error.error_code == ServerSideError::kBadReplyCode || error.error_code == ServerSideError::kNetErrorCode)
        ns::UrlLoader::reportUnreadableReply(address);
}

}  // namespace

sinaWeibo20::Reply sinaWeibo20::read(const std::string& path, HttpFields parameters) {
    parameters.set("access_token", requiredToken());
    const std::string address = baseUrl() + path + generateParameterString(parameters);
    return {address, retrieveData_callMethod_body(address, 1, parameters)};
}

sinaWeibo20::Reply sinaWeibo20::write(const std::string& path, HttpFields parameters) {
    parameters.set("access_token", requiredToken());
    const std::string address = baseUrl() + path;
    return {address, retrieveData_callMethod_body(address, 3, parameters)};
}

template <typename Result>
auto sinaWeibo20::parsed(Result (*parse)(const Text&, ServerSideError*), const Reply& reply) {
    ServerSideError error;
    auto result = parse(reply.text, &error);
    if (!result) tellUnreadable(reply.address, error);
    return resultOrRaise(std::move(result), error);
}

ns::Value sinaWeibo20::readValue(const std::string& path, HttpFields parameters, ns::Value::Kind kind,
                                 std::string_view list) {
    ServerSideError error;
    const Reply reply = read(path, std::move(parameters));
    auto decoded = sinarules::classify(reply.text, &error);
    // Any other shape is no answer to the question asked.
    if (decoded && (decoded->kind() != kind || (!list.empty() && !(*decoded)[list].isArray()))) {
        decoded.reset();
        error = ServerSideError::badReply();
    }
    if (!decoded) tellUnreadable(reply.address, error);
    return resultOrRaise(std::move(decoded), error);
}

std::shared_ptr<Status> sinaWeibo20::getStatusShow(std::uint64_t statusId) {
    return parsed(&JsonSinaWeiboParser::parseToStatus_Error, read("statuses/show.json", {{"id", signedId(statusId)}}));
}

std::shared_ptr<Status> sinaWeibo20::statusUpdate_inReplyToStatusId_latitude_longitude(const std::string& text,
                                                                                      std::uint64_t replyId,
                                                                                      double latitude,
                                                                                      double longitude) {
    HttpFields parameters{{"status", text}};
    if (replyId != 0) parameters.set("in_reply_to_status_id", std::to_string(replyId));
    if (latitude != kNoLocation) parameters.set("lat", coordinate(latitude));
    if (longitude != kNoLocation) parameters.set("long", coordinate(longitude));
    return parsed(&JsonSinaWeiboParser::parseToStatus_Error, write("statuses/update.json", parameters));
}

std::shared_ptr<Status> sinaWeibo20::statusUpload_pic_latitude_longitude(const std::string& text,
                                                                        const std::string& picture, double latitude,
                                                                        double longitude) {
    requireParameter(!picture.empty());
    requiredToken();  // the upload carries it in its header
    const std::string address = baseUrl() + "statuses/upload.json";
    return parsed(&JsonSinaWeiboParser::parseToStatus_Error,
                  {address, uploadData_url_picture_lat_log(text, address, picture, latitude, longitude)});
}

WeiboClientBase::Text sinaWeibo20::uploadData_url_picture_lat_log(const std::string& text, const std::string& url,
                                                                  const std::string& picture, double latitude,
                                                                  double longitude) {
    auto method = std::make_shared<HttpMethod>(HttpMethod::MultipartPost);
    method->setUrl(url);
    method->addPart(std::make_shared<StringPart>(text, "status"));
    method->addPart(std::make_shared<FilePart>(picture));
    if (latitude != kNoLocation) method->addPart(std::make_shared<StringPart>(coordinate(latitude), "lat"));
    if (longitude != kNoLocation) method->addPart(std::make_shared<StringPart>(coordinate(longitude), "long"));
    method->setHeaderFieldsWithDictionary(setAuthWithURL_HttpMethod_Parameters(url, HttpMethod::MultipartPost, {}));
    auto response = client.executeMethod(method);
    return response ? response->responseString() : Text("");
}

StatusList sinaWeibo20::getFriendsTimeline_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                            std::int32_t count, std::int32_t page) {
    HttpFields parameters;
    addPaging(parameters, sinceId, maxId, count, page);
    return parsed(&JsonSinaWeiboParser::parseToStatuses_Error, read("statuses/friends_timeline.json", parameters));
}

StatusList sinaWeibo20::getUserTimeline_sinceId_maxId_count_page_feature(
    std::uint64_t userId, std::uint64_t sinceId, std::uint64_t maxId, std::int32_t count, std::int32_t page,
    std::int32_t feature) {
    HttpFields parameters{{"uid", signedId(userId)}};
    addPaging(parameters, sinceId, maxId, count, page);
    parameters.set("feature", std::to_string(feature));
    try {
        return parsed(&JsonSinaWeiboParser::parseToStatuses_Error, read("statuses/user_timeline.json", parameters));
    } catch (const ServerSideException&) {
        ns::log::debug("异常> user timeline read failed");
        throw;
    }
}

StatusList sinaWeibo20::getMentions_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                     std::int32_t count, std::int32_t page) {
    HttpFields parameters;
    addPaging(parameters, sinceId, maxId, count, page);
    return parsed(&JsonSinaWeiboParser::parseToStatuses_Error, read("statuses/mentions.json", parameters));
}

StatusList sinaWeibo20::getRepostBymeTimeline_sinceId_maxId_count_page(std::uint64_t, std::uint64_t sinceId,
                                                                       std::uint64_t maxId,
                                                                       std::int32_t count,
                                                                       std::int32_t page) {
    HttpFields parameters;
    addPaging(parameters, sinceId, maxId, count, page);
    return parsed(&JsonSinaWeiboParser::parseToStatuses_Error, read("statuses/repost_by_me.json", parameters));
}

CommentList sinaWeibo20::getCommentsByMe_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                          std::int32_t count, std::int32_t page) {
    HttpFields parameters;
    addPaging(parameters, sinceId, maxId, count, page);
    return parsed(&JsonSinaWeiboParser::parseToComments_Error, read("comments/by_me.json", parameters));
}

CommentList sinaWeibo20::getCommentsToMe_maxId_count_page(std::uint64_t sinceId, std::uint64_t maxId,
                                                          std::int32_t count, std::int32_t page) {
    HttpFields parameters;
    addPaging(parameters, sinceId, maxId, count, page);
    return parsed(&JsonSinaWeiboParser::parseToComments_Error, read("comments/to_me.json", parameters));
}

CommentList sinaWeibo20::getComments_count_page(std::uint64_t statusId, std::int32_t count,
                                                std::int32_t page) {
    HttpFields parameters{{"id", signedId(statusId)}, {"count", std::to_string(count)}, {"page", std::to_string(page)}};
    return parsed(&JsonSinaWeiboParser::parseToComments_Error, read("comments/show.json", parameters));
}

ns::Value sinaWeibo20::getStatusCounts(const std::vector<std::uint64_t>& statusIds) {
    std::string ids;
    for (std::uint64_t id : statusIds) ids += signedId(id) + ",";
    return readValue("statuses/count.json", {{"ids", ids}}, ns::Value::Kind::Array);
}

std::shared_ptr<Comment> sinaWeibo20::comment_commentString(std::uint64_t statusId, const std::string& text) {
    requireParameter(statusId != 0);
    return parsed(&JsonSinaWeiboParser::parseToComment_Error,
                  write("comments/create.json", {{"id", signedId(statusId)}, {"comment", text}}));
}

StatusList sinaWeibo20::getTrends_page_count(const std::string& topic, std::int32_t page,
                                             std::int32_t count) {
    requireParameter(!topic.empty());
    HttpFields parameters{{"q", topic}, {"count", std::to_string(count)}, {"page", std::to_string(page)}};
    return parsed(&JsonSinaWeiboParser::parseToStatuses_Error, read("search/topics.json", parameters));
}

std::shared_ptr<Status> sinaWeibo20::statusDestroy(std::uint64_t statusId) {
    return parsed(&JsonSinaWeiboParser::parseToStatus_Error,
                  write("statuses/destroy.json", {{"id", signedId(statusId)}}));
}

std::shared_ptr<Status> sinaWeibo20::statusRepost_status_withComment(std::uint64_t statusId, const std::string& text,
                                                                     std::int32_t isComment) {
    requireParameter(statusId != 0);
    HttpFields parameters{{"id", signedId(statusId)}, {"status", text}, {"is_comment", std::to_string(isComment)}};
    return parsed(&JsonSinaWeiboParser::parseToStatus_Error, write("statuses/repost.json", parameters));
}

std::shared_ptr<Comment> sinaWeibo20::commentDestroy(std::uint64_t commentId) {
    requireParameter(commentId != 0);
    return parsed(&JsonSinaWeiboParser::parseToComment_Error,
                  write("comments/destroy.json", {{"cid", signedId(commentId)}}));
}

std::shared_ptr<Comment> sinaWeibo20::statusReply_comment_statusId(std::uint64_t commentId, const std::string& text,
                                                                   std::uint64_t statusId) {
    HttpFields parameters{{"cid", signedId(commentId)}, {"comment", text}, {"id", signedId(statusId)}};
    return parsed(&JsonSinaWeiboParser::parseToComment_Error, write("comments/reply.json", parameters));
}

std::shared_ptr<User> sinaWeibo20::getUserShow(std::uint64_t userId) {
    return parsed(&JsonSinaWeiboParser::parseToUser_Error, read("users/show.json", {{"uid", signedId(userId)}}));
}

std::shared_ptr<FriendShip> sinaWeibo20::getUserFriends_cursor_count(std::uint64_t userId, std::int32_t cursor,
                                                                     std::int32_t count) {
    HttpFields parameters{{"uid", signedId(userId)}, {"cursor", std::to_string(cursor)}, {"count", std::to_string(count)}};
    return parsed(&JsonSinaWeiboParser::parseToFriendShip_Error, read("friendships/friends.json", parameters));
}

std::shared_ptr<FriendShip> sinaWeibo20::getUserFollowers_cursor_count(std::uint64_t userId, std::int32_t cursor,
                                                                       std::int32_t count) {
    HttpFields parameters{{"uid", signedId(userId)}, {"cursor", std::to_string(cursor)}, {"count", std::to_string(count)}};
    return parsed(&JsonSinaWeiboParser::parseToFriendShip_Error, read("friendships/followers.json", parameters));
}

ns::Value sinaWeibo20::searchFriend(const std::string& text) {
    requireParameter(!text.empty());
    return readValue("search/suggestions/users.json", {{"q", text}, {"count", "20"}}, ns::Value::Kind::Array);
}

std::shared_ptr<User> sinaWeibo20::friendshipsCreate(std::uint64_t userId) {
    return parsed(&JsonSinaWeiboParser::parseToUser_Error,
                  write("friendships/create.json", {{"uid", signedId(userId)}}));
}

std::shared_ptr<User> sinaWeibo20::friendshipsDestroy(std::uint64_t userId) {
    return parsed(&JsonSinaWeiboParser::parseToUser_Error,
                  write("friendships/destroy.json", {{"uid", signedId(userId)}}));
}

std::shared_ptr<Status> sinaWeibo20::favoritesCreate(std::uint64_t statusId) {
    return parsed(&JsonSinaWeiboParser::parseToStatus_Error,
                  write("favorites/create.json", {{"id", signedId(statusId)}}));
}

std::shared_ptr<Status> sinaWeibo20::favoritesDestroy(std::uint64_t statusId) {
    return parsed(&JsonSinaWeiboParser::parseToStatus_Error,
                  write("favorites/destroy.json", {{"id", signedId(statusId)}}));
}

StatusList sinaWeibo20::favoriteslist_count(std::int32_t page, std::int32_t count) {
    const std::string token = requiredToken();
    // The service takes this one query in exactly this form, starting with "?&".
    const std::string url = baseUrl() + "favorites.json?&access_token=" +
                            ns::percentEscape(token, ns::EscapeFlavour::Unreserved) +
                            fmt::format("&page={}&count={}", page, count);
    return parsed(&JsonSinaWeiboParser::parseToFavorites_Error, {url, retrieveData_callMethod_body(url, 1, {})});
}

UserList sinaWeibo20::getNearbyUser_Long_Count_Page_Range(double latitude, double longitude,
                                                          std::int32_t count, std::int32_t page,
                                                          std::int32_t range) {
    HttpFields parameters{{"lat", coordinate(latitude)}, {"long", coordinate(longitude)}, {"count", std::to_string(count)},
                          {"page", std::to_string(page)}, {"range", std::to_string(range)}};
    return parsed(&JsonSinaWeiboParser::parseToNearby_Error, read("place/nearby_users/list.json", parameters));
}

StatusList sinaWeibo20::getNearbyTimeline_Long_Count_Page_Range(double latitude, double longitude,
                                                                std::int32_t count, std::int32_t page,
                                                                std::int32_t range) {
    HttpFields parameters{{"lat", coordinate(latitude)}, {"long", coordinate(longitude)}, {"count", std::to_string(count)},
                          {"page", std::to_string(page)}, {"range", std::to_string(range)}};
    return parsed(&JsonSinaWeiboParser::parseToStatuses_Error, read("place/nearby_timeline.json", parameters));
}

StatusList sinaWeibo20::getHotReposByDay(std::int32_t count) {
    // This list comes as a bare array of posts, the shape the version-1 parser reads.
    return parsed(&JsonStatusParser::parseToStatuses_Error,
                  read("statuses/hot/repost_daily.json", {{"count", std::to_string(count)}}));
}

TopicList sinaWeibo20::getHotTopicByDay() {
    return parsed(&JsonSinaWeiboParser::parseToTopic_Error, read("trends/daily.json", {}));
}

ns::Value sinaWeibo20::getCountNumberOfUrl(const std::string& shortUrl) {
    requireParameter(!shortUrl.empty());
    return readValue("short_url/clicks.json", {{"url_short", shortUrl}}, ns::Value::Kind::Dictionary, "urls");
}

ns::Value sinaWeibo20::getUrlReferers(const std::string& shortUrl) {
    requireParameter(!shortUrl.empty());
    return readValue("short_url/referers.json", {{"url_short", shortUrl}}, ns::Value::Kind::Dictionary, "referers");
}

ns::Value sinaWeibo20::getUrllocations(const std::string& shortUrl) {
    requireParameter(!shortUrl.empty());
    return readValue("short_url/locations.json", {{"url_short", shortUrl}}, ns::Value::Kind::Dictionary, "locations");
}

ns::Value sinaWeibo20::getShareNumberOfURL(const std::string& shortUrl) {
    requireParameter(!shortUrl.empty());
    return readValue("short_url/share/counts.json", {{"url_short", shortUrl}}, ns::Value::Kind::Dictionary, "urls");
}

ns::Value sinaWeibo20::getCommentNumberOfURL(const std::string& shortUrl) {
    requireParameter(!shortUrl.empty());
    return readValue("short_url/comment/counts.json", {{"url_short", shortUrl}}, ns::Value::Kind::Dictionary, "urls");
}

ns::Value sinaWeibo20::getQueryId_Type_Is_batch_IsBase62(const std::string& mid, std::int32_t type,
                                                        std::int32_t isBatch, std::int32_t isBase62) {
    requireParameter(!mid.empty());
    HttpFields parameters{{"mid", mid}, {"type", std::to_string(type)}, {"is_batch", std::to_string(isBatch)},
                          {"isBase62", std::to_string(isBase62)}};
    return readValue("statuses/queryid.json", parameters, ns::Value::Kind::Dictionary);
}

bool sinaWeibo20::requestRequestToken() { return requestRequestTokenAt(baseUrl()); }

std::string sinaWeibo20::askUserForAuthorization() {
    return openAuthorizationPage(BuildSettings::shared().string("sina_v1_host") + "/oauth/authorize",
                                 BuildSettings::shared().string("sina_v2_callback"));
}

bool sinaWeibo20::requestAccessToken() { return requestAccessTokenAt(baseUrl() + "oauth/access_token"); }
