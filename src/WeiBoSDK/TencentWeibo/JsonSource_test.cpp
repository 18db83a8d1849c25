/*
 * Runs JsonSource on replies written out in the tests and compares the objects it gives. One
 * sample timeline serves the tweet, mention, letter and conversion tests, so a change to it
 * touches all of them. The text functions for mentions and anchors are also called directly, with
 * short inputs for their edge cases. The other tests use small replies of their own for refused
 * replies, topics and users.
 */
#include "WeiBoSDK/TencentWeibo/JsonSource.h"

#include "foundation/Json.h"

#include <gtest/gtest.h>

namespace {

// A home timeline: a repost of a tweet with a picture, a comment, and a tweet with a link.
const char* kTimeline = R"({"ret":0,"msg":"ok","errcode":0,"data":{
  "info":[
    {"id":"1234567890123456789","origtext":"转给@abc 和 @ab 看，@abcd 不在名单里","type":2,"timestamp":1382252400,
     "name":"linxiaoyu","nick":"林小雨","head":"http://t/head/1","self":1,"count":3,"mcount":"4","isvip":1,
     "from":"鹤帆助手","image":null,
     "source":{"id":42,"origtext":"原文","type":1,"name":"abc","image":["http://t/pic/9"],
               "source":{"id":1,"origtext":"ignored for type 1"}},
     "music":null,"video":{"title":"v","realurl":"http://v"}},
    {"id":"77","origtext":"评论","type":7,"timestamp":"1382252500","head":"","source":{"id":"42","origtext":"原文","type":1}},
    {"id":"78","origtext":"看这个 <a href=\"http://url.cn/abc\" target=\"_blank\">http://url.cn/abc</a> 不错","type":1}
  ],
  "user":{"abc":"阿北","ab":"阿贝","linxiaoyu":"林小雨"},"hasnext":0}})";

TEST(JsonSourceTest, ReadsATimelineWithNamesAndEarlierTweets) {
    auto list = JsonSource::parseToSource(kTimeline);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    const Source& repost = *(*list)[0];
    EXPECT_EQ(repost.weiboid, "1234567890123456789");
    EXPECT_EQ(repost.origtext, "转给@abc 和 @ab 看，@abcd 不在名单里");
    // "@abcd" stays although "abc" and "ab" are both in the map, since only a whole name is looked
    // up; origtext above still has the names.
    EXPECT_EQ(repost.text, "转给@阿北 和 @阿贝 看，@abcd 不在名单里");
    // The sample gives this timestamp as a number and the next item's as text.
    EXPECT_EQ(repost.timestamp, "1382252400");
    EXPECT_EQ(repost.head, "http://t/head/1/50");
    // "mcount" comes as the text "4" and is still read as a number.
    EXPECT_EQ(repost.mcount, 4);
    // A null "image" and a null "music" leave their fields unset.
    EXPECT_FALSE(repost.image);
    EXPECT_FALSE(repost.source_music);
    ASSERT_TRUE(repost.source_video);
    EXPECT_EQ(repost.source_video->realurl, "http://v");
    ASSERT_TRUE(repost.source_tweet);
    EXPECT_EQ(repost.source_tweet->weiboid, "42");  // a JSON number keeps its digits
    EXPECT_FALSE(repost.source_tweet->source_tweet);  // type 1 refers to nothing
    // The comment's "head" is an empty text, not a missing one, so the suffix is still added.
    EXPECT_EQ((*list)[1]->head, "/50");
    EXPECT_EQ((*list)[2]->text, "看这个 http://url.cn/abc 不错");

    auto mentions = JsonSource::parseToSourceMention(kTimeline);
    ASSERT_TRUE(mentions);
    // Of the three items, the comment of type 7 is left out.
    EXPECT_EQ(mentions->size(), 2u);
}

TEST(JsonSourceTest, LettersKeepTheirMentionsAndTopicsTakeTheirKeywords) {
    auto letters = JsonSource::parseToSourcePrMsg(kTimeline);
    ASSERT_TRUE(letters);
    ASSERT_EQ(letters->size(), 3u);
    EXPECT_EQ((*letters)[0]->text, "转给@abc 和 @ab 看，@abcd 不在名单里");
    // Letters skip the nicks but not the links, so the anchor still becomes its address.
    EXPECT_EQ((*letters)[2]->text, "看这个 http://url.cn/abc 不错");
    // "data" is well formed here; the "ret" of 3 alone makes the reply not count.
    EXPECT_FALSE(JsonSource::parseToSourcePrMsg(R"({"ret":3,"data":{"info":[]}})"));

    auto topic = JsonSource::dicToTopic(*ns::parseJson(R"({"name":"双十一","keywords":"双十一 购物","id":5})"));
    EXPECT_EQ(topic->name, "双十一");
    EXPECT_EQ(topic->query, "双十一 购物");
    // A "name" that is a number is not taken as text, and "keywords" is missing, so both fields
    // stay unset.
    auto empty = JsonSource::dicToTopic(*ns::parseJson(R"({"name":7})"));
    EXPECT_FALSE(empty->name);
    EXPECT_FALSE(empty->query);
}

TEST(JsonSourceTest, RepliesThatDoNotCount) {
    const struct {
        const char* reply;
        bool tweets, users;
    } cases[] = {
        {R"({"ret":0,"data":null})", false, false},
        {R"({"ret":0,"data":{"hasnext":1}})", true, false},
        {R"({"ret":3,"msg":"check sign error","data":{"info":[]}})", false, false},
        {R"({"ret":0,"data":{"info":null}})", true, false},
        {"<html>502</html>", false, false},
        {"", false, false},
    };
    // The two readers differ where "data" is an object but "info" is missing or null: tweets give
    // an empty list, users give nothing.
    for (const auto& c : cases) {
        auto tweets = JsonSource::parseToSource(c.reply);
        EXPECT_EQ(tweets.has_value(), c.tweets) << c.reply;
        if (tweets) {
            EXPECT_TRUE(tweets->empty());
        }
        EXPECT_EQ(JsonSource::parseToUser(c.reply).has_value(), c.users) << c.reply;
    }
}

TEST(JsonSourceTest, MentionsChangeOnlyWholeNames) {
    // "n" has a number for a nick and is therefore not mapped, so "@n" stays below.
    const NickMap names(*ns::parseJson(R"({"ab":"B","abc":"C","x-y":"XY","n":1})"));
    // "a@ab," shows that a mention may follow a letter directly and ends at the comma; "@x-y@ab"
    // shows that "-" belongs to a name and a second "@" starts a new one.
    EXPECT_EQ(JsonSource::nameToNick_User("@abc @ab @abcd a@ab, @x-y@ab @n", names), "@C @B @abcd a@B, @XY@B @n");
    // A null value is no dictionary, so the map is empty.
    EXPECT_EQ(JsonSource::nameToNick_User("@ab", NickMap(ns::Value())), "@ab");
    // The name behind a lone "@" is empty and is not looked up.
    EXPECT_EQ(JsonSource::nameToNick_User("@", names), "@");
}

// A reply's nicks may be far longer than its names: a text grows by at most its own length and a small allowance,
// beyond which the names stay as written.
TEST(JsonSourceTest, MentionsGrowATextOnlySoFar) {
    const std::string nick(100, 'N');
    const NickMap names(ns::Value::dictionary({{"a", nick}}));
    std::string mentions;
    for (int i = 0; i < 1000; ++i) mentions += "@a ";
    const std::string text = JsonSource::nameToNick_User(mentions, names);
    // The input has 3000 bytes, so the limit is 6256. Each nick adds 99 bytes, so 32 of them fit
    // and the text ends up at 6168.
    EXPECT_LE(text.size(), 2 * mentions.size() + JsonSource::kNickGrowthAllowance);
    EXPECT_TRUE(text.starts_with("@" + nick + " @" + nick)) << "the first names still become nicks";
    EXPECT_TRUE(text.ends_with("@a @a ")) << "the last ones stay as written";

    // The same long text goes through a whole reply, followed by a short one, to show that the
    // first does not use up the second's allowance.
    const std::string reply = R"({"ret":0,"data":{"user":{"a":")" + nick + R"("},"info":[{"origtext":")" + mentions +
                              R"("},{"origtext":"@a"}]}})";
    const auto tweets = JsonSource::parseToSource(reply);
    ASSERT_TRUE(tweets);
    ASSERT_EQ(tweets->size(), 2u);
    EXPECT_EQ((*tweets)[0]->text, text);
    // "@a" may grow to 2 * 2 + 256 = 260 bytes, and the 101 bytes of the result fit.
    EXPECT_EQ((*tweets)[1]->text, "@" + nick) << "each text has its own allowance";
}

TEST(JsonSourceTest, AnchorsBecomeTheirTargetsAndTheRestStays) {
    EXPECT_EQ(JsonSource::replaceAnchors(R"(a <a href="U1">x</a> b <a href="U2">y</a>)"), "a U1 b U2");
    // There is no "</a>", so only the opening tag goes.
    EXPECT_EQ(JsonSource::replaceAnchors(R"(open <a href="U">)"), "open U");
    // Without `="` after href the opening does not match, and the text is left alone.
    EXPECT_EQ(JsonSource::replaceAnchors("<a href U> no quote"), "<a href U> no quote");
    EXPECT_EQ(JsonSource::replaceAnchors(R"(<a href="unterminated)"), R"(<a href="unterminated)");
    // The first "</a>" ends both U1 and the U2 inside it, so U2 disappears. U3 has no "</a>" after
    // it and is cut at its ">".
    EXPECT_EQ(JsonSource::replaceAnchors(R"(<a href="U1"><a href="U2">x</a> <a href="U3">)"), "U1 U3");
    // The second anchor has a target but neither "</a>" nor ">" behind it, so it stays as written,
    // while the first is already replaced.
    EXPECT_EQ(JsonSource::replaceAnchors(R"(<a href="U1">x</a><a href="U2" no end)"), R"(U1<a href="U2" no end)");
}

TEST(JsonSourceTest, ConvertsToTheSharedModel) {
    auto list = JsonSource::parseToSource(kTimeline);
    ASSERT_TRUE(list);
    auto post = JsonSource::SourceToStatus((*list)[0]);
    // All 19 digits must survive, which a detour through a double would not allow.
    EXPECT_EQ(post->aid, 1234567890123456789ull);
    EXPECT_EQ(post->created_at, "1382252400");
    EXPECT_EQ(post->source, "鹤帆助手");
    EXPECT_EQ(post->fcount, 3);
    // The repost itself has no picture; the addresses checked below belong to the tweet it
    // repeats.
    EXPECT_FALSE(post->thumbnail_pic);
    EXPECT_EQ(post->user->screen_name, "林小雨");
    EXPECT_TRUE(post->user->verified);
    EXPECT_EQ(post->user->profile_image_url, "http://t/head/1/50");
    ASSERT_TRUE(post->retweeted_status);
    EXPECT_EQ(post->retweeted_status->thumbnail_pic, "http://t/pic/9/60");
    EXPECT_EQ(post->retweeted_status->bmiddle_pic, "http://t/pic/9/160");
    EXPECT_EQ(post->retweeted_status->original_pic, "http://t/pic/9/2000");

    auto comment = JsonSource::SourceToComment((*list)[1]);
    EXPECT_EQ(comment->aid, 77u);
    ASSERT_TRUE(comment->status);
    EXPECT_EQ(comment->status->aid, 42u);
    // Works on a copy, and only the type changes: the earlier tweet is still there, so the missing
    // status is due to type 4 alone.
    auto reply = std::make_shared<Source>(*(*list)[1]);
    reply->type = 4;
    EXPECT_FALSE(JsonSource::SourceToComment(reply)->status);
}

TEST(JsonSourceTest, ReadsUsers) {
    auto users = JsonSource::parseToUser(R"({"ret":0,"data":{"info":[
        {"name":"zhangwei88","nick":"张伟","head":"http://t/h/2","fansnum":12,"birth_year":1990,
         "province_code":"31","isvip":0,"tweet":[{"text":"最新"}]},
        {"name":"empty"}]}})");
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 2u);
    EXPECT_EQ((*users)[0]->head, "http://t/h/2/50");
    // The reply has the number 1990; the field holds text.
    EXPECT_EQ((*users)[0]->birth_year, "1990");
    EXPECT_EQ((*users)[0]->province_code, "31");
    EXPECT_EQ((*users)[0]->tweet_text, "最新");
    EXPECT_FALSE((*users)[1]->tweet_text);
    // Without a "head" no suffix is added, unlike for the empty text in the timeline.
    EXPECT_FALSE((*users)[1]->head);
}

}  // namespace
