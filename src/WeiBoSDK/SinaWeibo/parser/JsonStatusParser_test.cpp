/*
 * Feeds literal replies through the static parse functions and checks both the records and the
 * error that comes with a failure. The timeline mixes number, string, boolean and null values to
 * show how loosely typed input is read. Later cases cover failed replies, comments turned into
 * posts, pages of users and records made from no object. Several calls pass a null error, and one
 * of them must still report its failure.
 */
#include "WeiBoSDK/SinaWeibo/parser/JsonStatusParser.h"

#include "foundation/Json.h"

#include <gtest/gtest.h>

namespace {

// A version-1 timeline: a repost of a repost, ids above 2^53, a post without author, nulls.
const char* kTimeline = R"([
  {"id": 3600000000000000123, "text": "转发 error_code 只是文字", "created_at": "Sun Oct 20 15:00:00 +0800 2013",
   "source": "<a href=\"http://app\">鹤帆助手</a>", "favorited": true, "truncated": "yes",
   "in_reply_to_status_id": "9007199254740993", "in_reply_to_user_id": 5000000001,
   "reposts_count": 7, "comments_count": "12", "latitude": 39.9, "longitude": null,
   "user": {"id": 9007199254740993, "screen_name": "林小雨", "provice": "11", "province": "99",
            "allow_all_act_msg": true, "followers_count": 42, "verified": 0},
   "retweeted_status": {"id": 2, "text": "middle", "user": {"id": 3},
                        "retweeted_status": {"id": 1, "text": "origin", "thumbnail_pic": "http://p/t.jpg"}}},
  {"id": 5, "text": "no author", "user": null},
  "garbage",
  {"id": 6, "text": "x", "thumbnail_pic": null}
])";

TEST(JsonStatusParserTest, ReadsARealisticTimeline) {
    ServerSideError error;
    error.error_code = 1234;
    auto list = JsonStatusParser::parseToStatuses_Error(std::string(kTimeline), &error);
    ASSERT_TRUE(list);
    EXPECT_EQ(error.error_code, 1234);  // untouched on success
    // Four items go in and three come out: the bare string is skipped, so index 2 is the post with
    // id 6.
    ASSERT_EQ(list->size(), 3u);
    const Status& post = *(*list)[0];
    // A double holds every integer only up to 2^53 = 9007199254740992, so an id read through
    // floating point would come back altered here.
    EXPECT_EQ(post.aid, 3600000000000000123ull);
    EXPECT_EQ(post.text, "转发 error_code 只是文字");
    EXPECT_EQ(post.source, "<a href=\"http://app\">鹤帆助手</a>");
    EXPECT_TRUE(post.favorited);
    // The reply holds the string "yes", which counts as true.
    EXPECT_TRUE(post.truncated);
    EXPECT_EQ(post.in_reply_to_status_id, 9007199254740993ull);
    EXPECT_EQ(post.in_reply_to_user_id, 5000000001);  // wider than 32 bits, kept whole
    EXPECT_EQ(post.fcount, 7);
    EXPECT_EQ(post.mcount, 12);
    EXPECT_DOUBLE_EQ(post.latitude, 39.9);
    // A null number reads as zero, whereas a null or absent text stays unset.
    EXPECT_DOUBLE_EQ(post.longitude, 0.0);
    EXPECT_FALSE(post.thumbnail_pic);
    ASSERT_TRUE(post.user);
    EXPECT_EQ(post.user->uid, 9007199254740993ull);
    // Both spellings are in the reply, and the value under "provice" wins over the "99" under
    // "province".
    EXPECT_EQ(post.user->province, "11");
    EXPECT_TRUE(post.user->allowmsg);
    EXPECT_TRUE(post.user->allow_all_act_msg);
    EXPECT_FALSE(post.user->verified);
    EXPECT_FALSE(post.user->verified_reason);
    ASSERT_TRUE(post.retweeted_status && post.retweeted_status->retweeted_status);
    EXPECT_EQ(post.retweeted_status->retweeted_status->text, "origin");
    EXPECT_EQ(post.retweeted_status->retweeted_status->thumbnail_pic, "http://p/t.jpg");
    EXPECT_FALSE(post.retweeted_status->retweeted_status->retweeted_status);
    // Version 1 always gives an author, empty when there is none.
    ASSERT_TRUE((*list)[1]->user);
    EXPECT_EQ((*list)[1]->user->uid, 0u);
    EXPECT_FALSE((*list)[1]->user->screen_name);
    EXPECT_FALSE((*list)[2]->thumbnail_pic);
}

TEST(JsonStatusParserTest, ClassifiesFailedReplies) {
    // An empty text counts as a network failure, while no text at all counts as a bad reply. The
    // service's own error object supplies its code, message and request; "net error" and "bad
    // reply" come with an empty but present request. The last row decodes well and fails only for
    // being an object where this call wants an array.
    const struct {
        std::optional<std::string> reply;
        std::int32_t code;
        std::optional<std::string> message, request;
    } cases[] = {
        {"", ServerSideError::kNetErrorCode, "net error", ""},
        {R"({"request":"/statuses/update.json","error_code":21327,"error":"expired_token"})", 21327, "expired_token",
         "/statuses/update.json"},
        {"<html><body>502 Bad Gateway</body></html>", ServerSideError::kBadReplyCode, "bad reply", ""},
        {R"([{"id": 1, "text": "cut sho)", ServerSideError::kBadReplyCode, "bad reply", ""},
        {std::nullopt, ServerSideError::kBadReplyCode, "bad reply", ""},
        {R"({"statuses": []})", ServerSideError::kBadReplyCode, "bad reply", ""},  // not the list this API sends
    };
    for (const auto& c : cases) {
        ServerSideError error;
        EXPECT_FALSE(JsonStatusParser::parseToStatuses_Error(c.reply, &error)) << c.reply.value_or("(none)");
        EXPECT_EQ(error.error_code, c.code);
        EXPECT_EQ(error.error, c.message);
        EXPECT_EQ(error.request, c.request);
    }
    // An empty array is a success with no posts, distinct from the missing result of a failure.
    EXPECT_EQ(JsonStatusParser::parseToStatuses_Error(std::string("[]"), nullptr)->size(), 0u);
    EXPECT_FALSE(JsonStatusParser::parseToStatus_Error(std::string("[]"), nullptr));
}

TEST(JsonStatusParserTest, CommentsKeepTheirPostAndTheCommentTheyAnswer) {
    const char* reply = R"({"id": 77, "text": "回复", "source": "web", "created_at": "t",
        "status": {"id": 3600000000000000123, "text": "post"},
        "reply_comment": {"id": 76, "text": "first", "user": {"id": 8}}})";
    auto comment = JsonStatusParser::parseToComment_Error(std::string(reply), nullptr);
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->aid, 77u);
    ASSERT_TRUE(comment->user);  // an empty author when the reply has none
    EXPECT_EQ(comment->status->aid, 3600000000000000123ull);
    EXPECT_EQ(comment->reply_comment->user->uid, 8u);
    // A missing answered comment stays null, unlike a missing author, which becomes an empty
    // record.
    EXPECT_FALSE(comment->reply_comment->reply_comment);

    auto post = JsonStatusParser::CommentToStatus(comment);
    EXPECT_EQ(post->aid, 77u);
    EXPECT_EQ(post->text, "回复");
    // Compares the pointers, so the post must be the same object and not an equal copy.
    EXPECT_EQ(post->retweeted_status, comment->status);
    EXPECT_FALSE(post->thumbnail_pic);
    EXPECT_FALSE(JsonStatusParser::CommentToStatus(nullptr));
}

TEST(JsonStatusParserTest, FriendPagesKeepTheServicesOrder) {
    const char* reply = R"({"users": [{"id": 3, "name": "c"}, 7, {"id": 1, "name": "a"}], "next_cursor": 0,
                            "previous_cursor": 40})";
    auto page = JsonStatusParser::parseToFriendShip_Error(std::string(reply), nullptr);
    ASSERT_TRUE(page);
    // The number 7 between the users is skipped, and c stays ahead of a although its id is higher.
    ASSERT_EQ(page->userList.size(), 2u);
    EXPECT_EQ(page->userList[0]->name, "c");
    EXPECT_EQ(page->userList[1]->name, "a");
    EXPECT_EQ(page->nextCursor, 0);
    EXPECT_EQ(page->previousCursor, 40);
}

TEST(JsonStatusParserTest, RecordsFromNoObjectAreEmpty) {
    auto post = JsonStatusParser::dicToStatus(ns::Value());
    EXPECT_EQ(post->aid, 0u);
    EXPECT_FALSE(post->text);
    EXPECT_EQ(JsonStatusParser::dicToUser(*ns::parseJson("[1]"))->uid, 0u);
    EXPECT_EQ(Status().description(), "source is  truncated is 0 aid is 0 created at is  ");
    Status truncated;
    truncated.truncated = true;
    // Above 4294967295, so an id cut to 32 bits would print another number.
    truncated.aid = 5000000000;
    truncated.source = "web";
    EXPECT_EQ(truncated.description(), "source is web truncated is 1 aid is 5000000000 created at is  ");
}

}  // namespace
