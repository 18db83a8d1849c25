/*
 * Carries out blocking calls to the microblog service and turns the JSON replies into tweets,
 * users or a yes/no. The public methods mostly choose a path and parameters; request() adds the
 * shared part, signs with a snapshot of the credentials and waits for the text. Replies then go
 * through readList for most lists, write for posts and simple where "ret" alone decides, while
 * some methods decode the reply themselves because they need more of it. The credentials are the
 * one state kept between calls: the application pair must be set before requestToken, which fills
 * the token pair. getAddress stands apart, asking a map service without these credentials.
 */
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"

#include "WeiBoSDK/TencentWeibo/JsonSource.h"

#include "Settings/BuildSettings.h"
#include "foundation/CredentialStore.h"
#include "foundation/Json.h"
#include "foundation/Text.h"
#include "foundation/UrlLoader.h"
#include "services/FormDataRequest.h"
#include "services/TencentKit.h"

#include <fmt/format.h>

namespace {

// Names the group of entries that saveDefaultKey writes. Changing it, or an entry name there,
// would leave values saved earlier under the old name.
constexpr const char* kCredentialService = "TencentWeibo";
constexpr const char* kTextClientIp = "127.0.0.1";
constexpr const char* kPictureClientIp = "68.1.3.3";

std::string number(std::int32_t value) { return std::to_string(value); }
// Fixed notation with six decimals, so 116.397 becomes "116.397000" and 0.00001 becomes "0.000010"
// rather than "1e-05".
std::string coordinate(double value) { return fmt::format("{:f}", value); }

// Gives nothing both for text that is not JSON and for valid JSON of another shape, such as an
// array, so callers may index the result by name without a further check.
std::optional<ns::Value> decodeObject(const std::string& reply) {
    auto decoded = ns::parseJson(reply);
    if (!decoded || !decoded->isDictionary()) return std::nullopt;
    return decoded;
}

// A "msg" that is missing or not a string compares unequal to "ok", so it counts as failure even
// with "ret" 0.
bool writeSucceeded(const ns::Value& reply) { return JsonSource::retIsZero(reply) && reply["msg"].asString() == "ok"; }

std::string apiAddress(const std::string& path) {
    return BuildSettings::shared().string("tencent_api_host") + "/api/" + path;
}

// Whether a reply reads as the service's answer to a read: an object with its "ret"; saying success, with a "data"
// that is null (nothing there) or an object, whose "info" is a list when it has one. A reply that does not is told
// to the request layer as unreadable.
void checkReadReply(const std::string& path, const std::string& reply) {
    const auto decoded = decodeObject(reply);
    // Any "ret" will do here, zero or not: a refusal is still a proper answer, and only the
    // success case below has its "data" examined.
    bool answers = decoded && ((*decoded)["ret"].isNumber() || (*decoded)["ret"].isString());
    if (answers && JsonSource::retIsZero(*decoded)) {
        const ns::Value& data = (*decoded)["data"];
        const ns::Value& info = data["info"];
        // {"ret":0,"data":null} passes, and so does a "data" object without "info";
        // {"ret":0,"data":[]} and {"ret":0,"data":{"info":"x"}} do not. A new read whose "data"
        // has another shape must not be sent through this check.
        answers = data.isNull() || (data.isDictionary() && (info.isAbsent() || info.isNull() || info.isArray()));
    }
    if (!answers) ns::UrlLoader::reportUnreadableReply(apiAddress(path));
}

// "data" of a one-object read, when the reply counts.
std::optional<ns::Value> objectData(const std::string& reply) {
    // Failed request, refusal and wrong shape all end as nothing, and none of them is reported to
    // the request layer as checkReadReply would do.
    auto decoded = decodeObject(reply);
    if (!decoded || !JsonSource::retIsZero(*decoded) || !(*decoded)["data"].isDictionary()) return std::nullopt;
    return (*decoded)["data"];
}

}  // namespace

// Reads all fields in one get, so that a request is not signed with the key of one identity and
// the secret of another when a setter runs in between. The verifier and user id are not passed on.
kit::oauth::QueryCredentials QQWeibo::credentials() const {
    const Credentials now = credentials_.get();
    return {now.appKey, now.appSecret, now.tokenKey, now.tokenSecret, "", ""};
}

std::string QQWeibo::request(const std::string& method, const std::string& path, kit::oauth::Parameters parameters,
                             const std::string& picturePath) {
    // The parameters came by value, so this insertion changes only this call's own copy. Callers
    // must not add "format" themselves, or it would be sent twice.
    parameters.insert(parameters.begin(), {"format", "json"});
    kit::oauth::Parameters files;
    // The picture's path travels apart from the text parameters. With an empty path the file list
    // stays empty and the request is an ordinary one.
    if (!picturePath.empty()) files.emplace_back("pic", picturePath);
    return kit::TencentKit::syncRequest(apiAddress(path), method, credentials(), parameters, files);
}

std::optional<SourceList> QQWeibo::readList(const std::string& path, kit::oauth::Parameters parameters) {
    const std::string reply = request("GET", path, std::move(parameters));
    auto list = JsonSource::parseToSource(reply);
    // An empty list may mean that there is nothing to show or that the reply was malformed, and
    // the check tells these apart. A list with entries has proved the reply readable, which saves
    // decoding it again. The check only reports; the caller gets the same list either way.
    if (!list || list->empty()) checkReadReply(path, reply);
    return list;
}

// For calls where "ret" 0 is not enough: {"ret":0,"msg":"x"} is false here but true in simple.
// False covers a refusal as well as a reply that could not be read.
bool QQWeibo::write(const std::string& path, kit::oauth::Parameters parameters, const std::string& picturePath) {
    auto reply = decodeObject(request("POST", path, std::move(parameters), picturePath));
    return reply && writeSucceeded(*reply);
}

// Ignores "msg" altogether. Moving a path between write and this method changes what its callers
// see as success.
bool QQWeibo::simple(const std::string& path, kit::oauth::Parameters parameters) {
    auto reply = decodeObject(request("POST", path, std::move(parameters)));
    return reply && JsonSource::retIsZero(*reply);
}

kit::TencentKit QQWeibo::tokenKit() {
    return kit::TencentKit(BuildSettings::shared().string("tencent_token_host"));
}

bool QQWeibo::requestToken() {
    const std::string reply = tokenKit().requestToken(credentials());
    // An empty reply leaves the stored token pair as it was.
    if (reply.empty()) return false;
    parseTokenKeyWithResponse(reply);
    return true;
}

// Takes the two fields in whatever order they come and skips all others; if a name is repeated,
// the last value wins.
void QQWeibo::parseTokenKeyWithResponse(const std::string& reply) {
    std::string key, secret;
    for (const auto& [name, value] : ns::parseQueryString(reply)) {
        if (name == "oauth_token") key = value;
        if (name == "oauth_token_secret") secret = value;
    }
    // Both halves are replaced in one update instead of through the two setters, so a call taking
    // its snapshot meanwhile does not pair a new key with an old secret.
    credentials_.update([&](Credentials& now) {
        now.tokenKey = key;
        now.tokenSecret = secret;
    });
}

void QQWeibo::saveDefaultKey() const {
    // One snapshot feeds all four entries, so the saved values belong together even if a setter
    // runs during the writes.
    const kit::oauth::QueryCredentials key = credentials();
    auto& store = ns::CredentialStore::shared();
    store.set(kCredentialService, "appKey", key.consumerKey);
    store.set(kCredentialService, "appSecret", key.consumerSecret);
    store.set(kCredentialService, "tokenKey", key.tokenKey);
    store.set(kCredentialService, "tokenSecret", key.tokenSecret);
}

std::optional<SourceList> QQWeibo::getHomeLine_pageTime_nReqNum(std::int32_t pageflag, const std::string& pagetime,
                                                                std::int32_t reqnum) {
    return readList("statuses/home_timeline", {{"pageflag", number(pageflag)}, {"reqnum", number(reqnum)},
                                               {"pagetime", pagetime}});
}

std::shared_ptr<Source> QQWeibo::getWeibo(const std::string& tweetId) {
    const std::string reply = request("GET", "t/show", {{"id", tweetId}});
    auto decoded = decodeObject(reply);
    // The reply is decoded here rather than by objectData because "user", needed for the
    // nicknames, lies beside "data" and would be lost. A null "data" gives a null result without a
    // report; an array there is reported as unreadable.
    if (!decoded || !JsonSource::retIsZero(*decoded) || !(*decoded)["data"].isDictionary()) {
        checkReadReply("t/show", reply);
        return nullptr;
    }
    return JsonSource::dicToSource_userDic((*decoded)["data"], NickMap((*decoded)["user"]));
}

std::shared_ptr<qqUser> QQWeibo::getUserInfo() {
    // No account is named in the request, so the answer depends on whose token pair signs it;
    // getUserForId names one.
    auto data = objectData(request("GET", "user/info", {}));
    return data ? JsonSource::dicToqqUser(*data) : nullptr;
}

std::shared_ptr<qqUser> QQWeibo::getUserForId(const std::string& name) {
    auto data = objectData(request("GET", "user/other_info", {{"name", name}}));
    return data ? JsonSource::dicToqqUser(*data) : nullptr;
}

std::optional<SourceList> QQWeibo::getCommentLine_rootid_pageflag_pagetime_reqnum_twitterid(
    std::int32_t flag, const std::string& rootid, std::int32_t pageflag, const std::string& pagetime,
    std::int32_t reqnum, const std::string& twitterid) {
    return readList("t/re_list", {{"flag", number(flag)}, {"rootid", rootid}, {"pageflag", number(pageflag)},
                                  {"pagetime", pagetime}, {"reqnum", number(reqnum)}, {"twitterid", twitterid}});
}

bool QQWeibo::sendComment_reid_type(const std::string& content, const std::string& reid, std::int32_t type) {
    // Comment and repost take the same parameters, so the type changes nothing but the path.
    return write(type != 0 ? "t/re_add" : "t/comment", {{"content", content}, {"reid", reid}, {"clientip", kTextClientIp}});
}

bool QQWeibo::addAndDelUser_flag(const std::string& name, std::int32_t flag) {
    return simple(flag != 0 ? "friends/add" : "friends/del", {{"name", name}});
}

std::optional<qqUserList> QQWeibo::getUserFanAndFriend_reqnum_startindex_flag(const std::string& name,
                                                                              std::int32_t reqnum,
                                                                              std::int32_t startindex,
                                                                              std::int32_t flag) {
    // An empty name ends here, before any request is made.
    if (name.empty()) return std::nullopt;
    // Yields users rather than tweets and so cannot use readList; an unreadable reply is therefore
    // not reported from here. Paging goes by a start index, not by time as in the timelines.
    return JsonSource::parseToUser(request("GET", flag != 0 ? "friends/user_fanslist" : "friends/user_idollist",
                                           {{"name", name}, {"startindex", number(startindex)}, {"reqnum", number(reqnum)}}));
}

std::optional<SourceList> QQWeibo::getUserTimeLine_pageflag_pagetime_reqnum_lastid_type(
    const std::string& name, std::int32_t pageflag, const std::string& pagetime, std::int32_t reqnum,
    const std::string& lastid, const std::string& type) {
    return readList("statuses/user_timeline", {{"name", name}, {"pageflag", number(pageflag)}, {"pagetime", pagetime},
                                               {"reqnum", number(reqnum)}, {"lastid", lastid}, {"type", type},
                                               {"contenttype", "0"}});
}

std::optional<SourceList> QQWeibo::getUserRepostTimeLine_pageflag_pagetime_reqnum_lastid_type(
    const std::string& name, std::int32_t pageflag, const std::string& pagetime, std::int32_t reqnum,
    const std::string& lastid, const std::string& type) {
    // Adds no filter of its own: the caller's type must select the reposts, and equal arguments
    // give the same request as the plain user timeline.
    return getUserTimeLine_pageflag_pagetime_reqnum_lastid_type(name, pageflag, pagetime, reqnum, lastid, type);
}

std::optional<SourceList> QQWeibo::getPrivateMsg_Pagetime_Reqnum_Lastid(std::int32_t pageflag,
                                                                        const std::string& pagetime,
                                                                        std::int32_t reqnum,
                                                                        const std::string& lastid) {
    return readList("private/recv", {{"pagetime", pagetime}, {"lastid", lastid}, {"pageflag", number(pageflag)},
                                     {"reqnum", number(reqnum)}});
}

std::optional<SourceList> QQWeibo::getPrivateSentMsg_Pagetime_Reqnum_Lastid(std::int32_t pageflag,
                                                                            const std::string& pagetime,
                                                                            std::int32_t reqnum,
                                                                            const std::string& lastid) {
    // Despite its path this is a read of letters already sent; sending one goes to "private/add".
    return readList("private/send", {{"pagetime", pagetime}, {"lastid", lastid}, {"pageflag", number(pageflag)},
                                     {"reqnum", number(reqnum)}});
}

bool QQWeibo::sentPrivateMsg_Content_ErrorMsg(const std::string& name, const std::string& content,
                                              std::string* errorMsg) {
    const std::string reply =
        request("POST", "private/add", {{"content", content}, {"name", name}, {"clientip", kTextClientIp}});
    auto decoded = decodeObject(reply);
    // Leaves errorMsg untouched, so a caller who shows it after a failure should clear it
    // beforehand.
    if (!decoded) return false;
    if (errorMsg) *errorMsg = (*decoded)["msg"].stringValue();
    if (!writeSucceeded(*decoded)) return false;
    // Replaces the "ok" stored just above with the whole reply text. After {"ret":1,"msg":"x"} the
    // method has already returned, and errorMsg stays "x".
    if (errorMsg) *errorMsg = reply;
    return true;
}

bool QQWeibo::deletePrivateMsg_ErrorMsg(const std::string& letterId, std::string* errorMsg) {
    auto decoded = decodeObject(request("POST", "private/del", {{"id", letterId}}));
    if (!decoded) {
        // Used for any reply that is not a JSON object, not only for a failed connection.
        if (errorMsg) *errorMsg = "网络异常";
        return false;
    }
    if (errorMsg) *errorMsg = (*decoded)["msg"].stringValue();
    // Unlike the deletion of a tweet, this needs "msg" to be "ok" as well. errorMsg is then "ok"
    // too, so callers must judge by the return value and not by whether a message is present.
    return writeSucceeded(*decoded);
}

std::optional<SourceList> QQWeibo::getMentionsTimeLine_Pagetime_Reqnum_Lastid_nType(std::int32_t pageflag,
                                                                                    const std::string& pagetime,
                                                                                    std::int32_t reqnum,
                                                                                    const std::string& lastid,
                                                                                    std::int32_t type) {
    const std::string reply = request("GET", "statuses/mentions_timeline",
                                      {{"pagetime", pagetime}, {"lastid", lastid}, {"type", number(type)},
                                       {"contenttype", "0"}, {"pageflag", number(pageflag)}, {"reqnum", number(reqnum)}});
    // The type is sent to the service and also picks the parser, which is why readList, tied to
    // one parser, is not used. Unreadable replies are not reported from here.
    return type != 0 ? JsonSource::parseToSource(reply) : JsonSource::parseToSourceMention(reply);
}

std::optional<SourceList> QQWeibo::getTopic_Reqnum_Topic(std::int32_t pageflag, std::int32_t reqnum,
                                                         const std::string& topic) {
    return readList("statuses/ht_timeline", {{"pageflag", number(pageflag)}, {"reqnum", number(reqnum)}, {"httext", topic}});
}

std::optional<SourceList> QQWeibo::searchFriend_PageSize(const std::string& keyword, std::int32_t pagesize) {
    // The page is fixed, so a larger pagesize is the only way to get further matches.
    return readList("search/user", {{"keyword", keyword}, {"pagesize", number(pagesize)}, {"page", "1"}});
}

std::optional<SourceList> QQWeibo::getFavlist_t_pagetime_reqnum_lastid(std::int32_t pageflag,
                                                                       const std::string& pagetime,
                                                                       std::int32_t reqnum, const std::string& lastid) {
    return readList("fav/list_t", {{"pageflag", number(pageflag)}, {"pagetime", pagetime}, {"lastid", lastid},
                                   {"reqnum", number(reqnum)}});
}

bool QQWeibo::sendWeibo(const std::string& content) {
    return write("t/add", {{"content", content}, {"clientip", kTextClientIp}, {"jing", ""}, {"wei", ""}, {"syncflag", "0"}});
}

// Longitude comes before latitude. Both are plain doubles, so the compiler will not notice if a
// caller swaps them.
bool QQWeibo::sendWeiboWithAddress_Longitude_Latitude(const std::string& content, double longitude, double latitude) {
    return write("t/add", {{"content", content}, {"clientip", kTextClientIp}, {"longitude", coordinate(longitude)},
                           {"latitude", coordinate(latitude)}, {"syncflag", "0"}});
}

bool QQWeibo::sendWeibowithPic_Pic(const std::string& content, const std::string& picturePath) {
    // An empty picturePath still posts to this path, only without the file part; it does not fall
    // back to sendWeibo.
    return write("t/add_pic",
                 {{"content", content}, {"clientip", kPictureClientIp}, {"jing", ""}, {"wei", ""}, {"syncflag", "0"}},
                 picturePath);
}

bool QQWeibo::sendWeibowithPicAddress_Pic_Longitude_Latitude(const std::string& content,
                                                             const std::string& picturePath, double longitude,
                                                             double latitude) {
    return write("t/add_pic",
                 {{"content", content}, {"clientip", kPictureClientIp}, {"longitude", coordinate(longitude)},
                  {"latitude", coordinate(latitude)}, {"syncflag", "0"}},
                 picturePath);
}

bool QQWeibo::delWeibo(const std::string& tweetId) { return simple("t/del", {{"id", tweetId}}); }

std::optional<ns::Value> QQWeibo::getAddress(const std::string& lngLat) {
    // This address is assembled by hand, so the value must be escaped here: "116.4,39.9" goes out
    // as "116.4%2C39.9".
    auto lookup = kit::FormDataRequest::requestWithURL(BuildSettings::shared().string("map_host") +
                                                       "/rgeoc/?&lnglat=" +
                                                       ns::percentEscape(lngLat, ns::EscapeFlavour::Unreserved) +
                                                       "&reqsrc=wb");
    lookup->timeOutSeconds = 15.0;
    // With one retry, two attempts of 15 seconds may pass before this returns, so it should not
    // run on a thread that must stay responsive.
    lookup->numberOfTimesToRetryOnTimeout = 1;
    lookup->startSynchronous();
    if (lookup->error() != kit::RequestError::none) return std::nullopt;
    auto decoded = decodeObject(lookup->responseData());
    // "info" is an object here, not a list as in the microblog replies. The test for "error" comes
    // first so that a missing code is not taken for the zero that means success.
    if (!decoded || !(*decoded)["info"].contains("error") || (*decoded)["info"]["error"].intValue() != 0)
        return std::nullopt;
    // Handed over without a look at its type, so the caller has to check it before use.
    return (*decoded)["detail"];
}

// Longitude is the first argument although the method's name mentions only latitude. To page on,
// pass the text received in nextPageInfo as the next call's pageinfo.
std::optional<SourceList> QQWeibo::getNearByWeibo_Latitude_Page_PageSize_getInfo(double longitude, double latitude,
                                                                                const std::string& pageinfo,
                                                                                std::int32_t pagesize,
                                                                                std::string* nextPageInfo) {
    const std::string reply = request("POST", "lbs/get_around_new",
                                      {{"longitude", coordinate(longitude)}, {"latitude", coordinate(latitude)},
                                       {"pageinfo", pageinfo}, {"pagesize", number(pagesize)}});
    auto decoded = decodeObject(reply);
    // On this return nextPageInfo is not written, so it still holds whatever the caller had in it.
    if (!decoded || !JsonSource::retIsZero(*decoded)) return std::nullopt;
    if (nextPageInfo) *nextPageInfo = (*decoded)["data"]["pageinfo"].asString().value_or("");
    // The parser takes the reply text, so the reply is decoded a second time; the first decoding
    // served the status and the cursor.
    return JsonSource::parseToSource(reply);
}

std::optional<ns::Value> QQWeibo::getHotTopic() {
    auto data = objectData(request("GET", "trends/ht", {{"reqnum", "20"}, {"pos", "0"}}));
    // Stricter than checkReadReply: a missing "info" gives nothing, while an empty array is
    // returned as a result.
    if (!data || !(*data)["info"].isArray()) return std::nullopt;
    return (*data)["info"];
}

std::optional<SourceList> QQWeibo::getHotRepost(std::int32_t reqnum) {
    // There is no cursor, so asking for more entries means raising reqnum.
    return readList("trends/t", {{"reqnum", number(reqnum)}});
}

bool QQWeibo::favoritesCreate(const std::string& tweetId) { return simple("fav/addt", {{"id", tweetId}}); }

bool QQWeibo::favoritesDestroy(const std::string& tweetId) { return simple("fav/delt", {{"id", tweetId}}); }
