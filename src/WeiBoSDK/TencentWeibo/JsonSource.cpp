/*
 * Turns Tencent JSON replies into Source and qqUser objects, and Source objects into the Status,
 * User and Comment model. A list reply first passes a check of its "ret" and "data"; then its
 * items are read one by one, tweets with a name map built once for the reply. Tweet texts get
 * their mentions rewritten and then their links reduced to addresses. The conversions work on the
 * finished Source objects and follow the same rule on which types carry an earlier tweet. The
 * functions keep no state between calls.
 */
#include "WeiBoSDK/TencentWeibo/JsonSource.h"

#include "foundation/Json.h"

namespace {

// Gives nothing for a value that is not text, so a field such as "name":7 stays unset instead of
// becoming "7".
std::optional<std::string> text(const ns::Value& value) { return value.asString(); }

// An avatar address with the size the lists show.
std::optional<std::string> avatar(const ns::Value& value) {
    auto head = text(value);
    if (head) *head += "/50";
    return head;
}

// Shared by the reader and by SourceToStatus, so that both agree on when a nested tweet counts.
bool refersToEarlierTweet(std::int32_t type) { return type == 2 || type == 4 || type == 7; }

// Works on single bytes, so the first byte of a non-ASCII character ends a name just as a space
// does.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// 0 stands for a tweet without an id.
std::uint64_t tweetId(const std::optional<std::string>& id) {
    return id ? static_cast<std::uint64_t>(ns::Value(*id).longLongValue()) : 0;
}

// "data" of a reply that counts (decodes, "ret" 0, "data" not null), else nothing.
std::optional<ns::Value> replyData(const std::string& reply) {
    auto decoded = ns::parseJson(reply);
    if (!decoded || !JsonSource::retIsZero(*decoded)) return std::nullopt;
    const ns::Value& data = (*decoded)["data"];
    // Stricter than a null check: an array or a text as "data" is refused too, so callers can look
    // up keys in it.
    if (!data.isDictionary()) return std::nullopt;
    return data;
}

// Nothing means the reply does not count; an empty list means it counts but holds no tweets. A
// reply with "ret" 0 and a "data" without "info" gives the empty list.
std::optional<SourceList> readTweets(const std::string& reply, bool withoutComments, bool withNicks = true) {
    auto data = replyData(reply);
    if (!data) return std::nullopt;
    SourceList list;
    // Built before the loop because every item, and every tweet nested in one, looks its names up
    // here. Without nicks the map is empty, which leaves mentions alone while links are still
    // replaced.
    const NickMap names = withNicks ? NickMap((*data)["user"]) : NickMap();
    for (const ns::Value& item : (*data)["info"].items()) {
        if (!item.isDictionary() || (withoutComments && item["type"].intValue() == 7)) continue;
        list.push_back(JsonSource::dicToSource_userDic(item, names));
    }
    return list;
}

}  // namespace

// Names and nicks are copied into the map's own strings, so it does not depend on the reply once
// built. Should a name come twice, emplace keeps the first.
NickMap::NickMap(const ns::Value& names) {
    for (const auto& [name, nick] : names.members())
        if (const auto text = nick.asString()) nicks_.emplace(name, *text);
}

// Null when the name is unknown. Otherwise the pointer leads into the map and is good only while
// this NickMap exists.
const std::string* NickMap::nick(std::string_view name) const {
    const auto found = nicks_.find(std::string(name));
    return found == nicks_.end() ? nullptr : &found->second;
}

bool JsonSource::retIsZero(const ns::Value& reply) {
    // The kind is tested before the number, so that an absent or null "ret" is refused whatever
    // intValue would make of it.
    const ns::Value& ret = reply["ret"];
    return (ret.isNumber() || ret.isString()) && ret.intValue() == 0;
}

std::optional<SourceList> JsonSource::parseToSourceMention(const std::string& reply) { return readTweets(reply, true); }

std::optional<SourceList> JsonSource::parseToSource(const std::string& reply) { return readTweets(reply, false); }

std::optional<SourceList> JsonSource::parseToSourcePrMsg(const std::string& reply) {
    return readTweets(reply, false, false);
}

std::optional<qqUserList> JsonSource::parseToUser(const std::string& reply) {
    auto data = replyData(reply);
    // Here "info" must be an array, unlike for tweets: a "data" of {"hasnext":1} gives an empty
    // tweet list but no user list.
    if (!data || !(*data)["info"].isArray()) return std::nullopt;
    qqUserList list;
    for (const ns::Value& item : (*data)["info"].items())
        if (item.isDictionary()) list.push_back(dicToqqUser(item));
    return list;
}

std::shared_ptr<Topic> JsonSource::dicToTopic(const ns::Value& item) {
    auto topic = std::make_shared<Topic>();
    topic->name = text(item["name"]);
    topic->query = text(item["keywords"]);
    return topic;
}

std::shared_ptr<qqUser> JsonSource::dicToqqUser(const ns::Value& item) {
    auto user = std::make_shared<qqUser>();
    user->name = text(item["name"]);
    user->openid = text(item["openid"]);
    user->nick = text(item["nick"]);
    user->head = avatar(item["head"]);
    user->location = text(item["location"]);
    user->country_code = text(item["country_code"]);
    user->province_code = text(item["province_code"]);
    user->city_code = text(item["city_code"]);
    user->isvip = item["isvip"].intValue();
    user->isent = item["isent"].intValue();
    user->introduction = text(item["introduction"]);
    user->verifyinfo = text(item["verifyinfo"]);
    user->email = text(item["email"]);
    // The date parts are kept as text but pass through a number, so 1990 becomes "1990".
    user->birth_year = std::to_string(item["birth_year"].intValue());
    user->birth_month = std::to_string(item["birth_month"].intValue());
    user->birth_day = std::to_string(item["birth_day"].intValue());
    user->sex = item["sex"].intValue();
    user->fansnum = item["fansnum"].intValue();
    user->idolnum = item["idolnum"].intValue();
    user->tweetnum = item["tweetnum"].intValue();
    user->favnum = item["favnum"].intValue();
    user->ismyfans = item["ismyfans"].intValue();
    user->ismyidol = item["ismyidol"].intValue();
    user->send_private_flag = item["send_private_flag"].intValue();
    // Takes the text of the first tweet only, and looks for it only once the list is known to hold
    // something.
    if (!item["tweet"].empty()) user->tweet_text = text(item["tweet"][std::size_t{0}]["text"]);
    return user;
}

std::shared_ptr<Source> JsonSource::dicToSource_userDic(const ns::Value& item, const NickMap& names) {
    auto tweet = std::make_shared<Source>();
    tweet->origtext = text(item["origtext"]);
    // The mentions go first, so the growth limit is measured against the raw text with its anchors
    // still in it. origtext keeps the text as it came, and without one text stays unset too.
    if (tweet->origtext) tweet->text = replaceAnchors(nameToNick_User(*tweet->origtext, names));
    tweet->count = item["count"].intValue();
    tweet->mcount = item["mcount"].intValue();
    tweet->from = text(item["from"]);
    // A null or missing "image" leaves the field unset, while an empty array gives an empty list;
    // SourceToStatus has to allow for both. Entries that are not text are dropped.
    if (item["image"].isArray()) {
        std::vector<std::string> pictures;
        for (const ns::Value& picture : item["image"].items())
            if (auto address = text(picture)) pictures.push_back(*address);
        tweet->image = std::move(pictures);
    }
    tweet->name = text(item["name"]);
    tweet->openid = text(item["openid"]);
    tweet->nick = text(item["nick"]);
    // The id comes as digits in a text or as a JSON number.
    if (item["id"].isString() || item["id"].isInteger()) tweet->weiboid = item["id"].stringValue();
    tweet->weiboself = item["self"].intValue();
    tweet->toname = text(item["toname"]);
    tweet->toisviop = item["toisvip"].intValue();
    tweet->tonick = text(item["tonick"]);
    tweet->tohead = avatar(item["tohead"]);
    tweet->timestamp = std::to_string(item["timestamp"].intValue());
    tweet->type = item["type"].intValue();
    tweet->head = avatar(item["head"]);
    tweet->location = text(item["location"]);
    tweet->country_code = item["country_code"].intValue();
    tweet->province_code = item["province_code"].intValue();
    tweet->city_code = item["city_code"].intValue();
    tweet->isvip = item["isvip"].intValue();
    tweet->geo = text(item["geo"]);
    tweet->status = item["status"].intValue();
    // Reads the nested tweet with the same function and the same names. The item's own type
    // decides, so a type 2 tweet takes its "source", and if that one is of type 1, a further
    // "source" inside it is ignored.
    if (refersToEarlierTweet(tweet->type) && item["source"].isDictionary())
        tweet->source_tweet = dicToSource_userDic(item["source"], names);
    // The check keeps "music":null from producing an object with no fields set; the same goes for
    // the video.
    if (item["music"].isDictionary()) tweet->source_music = dicToMusic(item["music"]);
    if (item["video"].isDictionary()) tweet->source_video = dicToVideo(item["video"]);
    return tweet;
}

std::shared_ptr<Video> JsonSource::dicToVideo(const ns::Value& item) {
    auto video = std::make_shared<Video>();
    video->title = text(item["title"]);
    video->picurl = text(item["picurl"]);
    video->player = text(item["player"]);
    video->realurl = text(item["realurl"]);
    video->shorturl = text(item["shorturl"]);
    return video;
}

std::shared_ptr<Music> JsonSource::dicToMusic(const ns::Value& item) {
    auto music = std::make_shared<Music>();
    music->title = text(item["title"]);
    music->url = text(item["url"]);
    music->author = text(item["author"]);
    return music;
}

std::string JsonSource::nameToNick_User(const std::string& in, const NickMap& names) {
    // The largest size the result may reach. For 1000 times "@a ", which is 3000 bytes, it is 2 *
    // 3000 + 256 = 6256.
    const std::size_t limit = 2 * in.size() + kNickGrowthAllowance;
    std::string out;
    std::size_t pos = 0;
    while (pos < in.size()) {
        const std::size_t at = in.find('@', pos);
        if (at == std::string::npos) break;
        std::size_t end = at + 1;
        while (end < in.size() && isNameCharacter(in[end])) ++end;
        // Copies the text since the last name together with the "@" itself, which stays in front
        // of either the nick or the name.
        out.append(in, pos, at + 1 - pos);
        // Only the whole name after "@" counts, so "@ab" never rewrites part of "@abc".
        const std::string_view name(in.data() + at + 1, end - at - 1);
        const std::string* nick = name.empty() ? nullptr : names.nick(name);
        // Counts what is written, the nick and the whole unread rest, so keeping all later names
        // as they are is sure to fit. With a 100-byte nick for "a" in the 3000-byte text above,
        // each replacement adds 99 bytes, so the first 32 become nicks (3000 + 32 * 99 = 6168) and
        // the others stay. A shorter nick further on may still fit.
        if (nick && out.size() + nick->size() + (in.size() - end) <= limit) {
            out += *nick;
        } else {
            out += name;
        }
        // Goes on behind the name in the input, so an "@" inside an inserted nick is never looked
        // up, while one directly after a name, as in "@x-y@ab", starts the next mention.
        pos = end;
    }
    out.append(in, pos, std::string::npos);
    return out;
}

// One pass: each anchor's target is found after the previous one, and the search for the next "</a>" starts where
// the last one ended.
std::string JsonSource::replaceAnchors(const std::string& in) {
    static const std::string kOpen = "<a href=\"";
    std::string out;
    std::size_t copied = 0;
    std::size_t nextClose = 0;  // where the next "</a>" at or after the current target's end is
    for (std::size_t start; (start = in.find(kOpen, copied)) != std::string::npos;) {
        const std::size_t targetStart = start + kOpen.size();
        const std::size_t targetEnd = in.find('"', targetStart);
        // With no closing quote there is no target; everything from `copied` on is then added
        // unchanged after the loop.
        if (targetEnd == std::string::npos) break;
        // Searches again only when the known "</a>" lies before this target. Once a search finds
        // none, npos stays, since there can't be one further on either; this keeps many unclosed
        // anchors from each scanning the rest of the text.
        if (nextClose != std::string::npos && nextClose < targetEnd) nextClose = in.find("</a>", targetEnd);
        std::size_t end = nextClose;
        if (end != std::string::npos) {
            // Steps over the four bytes of "</a>".
            end += 4;
        } else {
            // An anchor that is never closed loses just its opening tag, and the text behind it
            // stays: `open <a href="U">` gives "open U".
            end = in.find('>', targetEnd);
            if (end == std::string::npos) break;
            ++end;
        }
        out.append(in, copied, start - copied);
        // Only the target is kept; the link's own words, and any anchor opened before the same
        // "</a>", are skipped by moving `copied` to `end`.
        out.append(in, targetStart, targetEnd - targetStart);
        copied = end;
    }
    out.append(in, copied, std::string::npos);
    return out;
}

// The author's fields as the tweet carries them; the picture address already has its size suffix
// from the reading, so none is added here.
std::shared_ptr<User> JsonSource::SourceToUser(const std::shared_ptr<Source>& source) {
    if (!source) return nullptr;
    auto user = std::make_shared<User>();
    user->profile_image_url = source->head;
    user->verified = source->isvip != 0;
    user->location = source->location;
    user->screen_name = source->nick;
    user->name = source->name;
    return user;
}

std::shared_ptr<Status> JsonSource::SourceToStatus(const std::shared_ptr<Source>& source) {
    if (!source) return nullptr;
    auto post = std::make_shared<Status>();
    post->user = SourceToUser(source);
    post->created_at = source->timestamp;
    post->source = source->from;
    post->text = source->text;
    post->aid = tweetId(source->weiboid);
    post->fcount = source->count;
    post->mcount = source->mcount;
    if (source->image && !source->image->empty()) {
        const std::string& base = source->image->front();
        post->thumbnail_pic = base + "/60";
        post->bmiddle_pic = base + "/160";
        post->original_pic = base + "/2000";
    }
    // The type is tested again because a Source can be changed after it was read. The earlier
    // tweet is converted by this same function, along its whole chain.
    if (refersToEarlierTweet(source->type) && source->source_tweet)
        post->retweeted_status = SourceToStatus(source->source_tweet);
    return post;
}

std::shared_ptr<Comment> JsonSource::SourceToComment(const std::shared_ptr<Source>& source) {
    if (!source) return nullptr;
    auto comment = std::make_shared<Comment>();
    comment->text = source->text;
    comment->source = source->from;
    comment->created_at = source->timestamp;
    comment->aid = tweetId(source->weiboid);
    // Narrower than refersToEarlierTweet: a type 4 item keeps no status here even when it has an
    // earlier tweet. A type 7 item without one gets null.
    if (source->type == 7) comment->status = SourceToStatus(source->source_tweet);
    comment->user = SourceToUser(source);
    return comment;
}
