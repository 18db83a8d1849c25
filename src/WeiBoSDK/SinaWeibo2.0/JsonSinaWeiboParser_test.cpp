#include "WeiBoSDK/SinaWeibo2.0/JsonSinaWeiboParser.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonSinaWeiboParserTest, StatusesBeforeRepostsAndOnlyObjects) {
    auto both = JsonSinaWeiboParser::parseToStatuses_Error(std::string(R"({"statuses":[],"reposts":[{"id":1}]})"), nullptr);
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->empty());
    auto reposts = JsonSinaWeiboParser::parseToStatuses_Error(
        std::string(R"({"reposts":[{"id":3600000000000000123,"text":"a"},7,"x",{"id":2,"user":"nobody"}],
                        "total_number":2})"),
        nullptr);
    ASSERT_TRUE(reposts);
    ASSERT_EQ(reposts->size(), 2u);
    EXPECT_EQ((*reposts)[0]->aid, 3600000000000000123ull);
    EXPECT_FALSE((*reposts)[0]->user);  // version 2 leaves a post without author alone
    EXPECT_FALSE((*reposts)[1]->user);
}

TEST(JsonSinaWeiboParserTest, ATextThatMentionsErrorCodeIsNoError) {
    auto list = JsonSinaWeiboParser::parseToStatuses_Error(
        std::string(R"({"statuses":[{"id":1,"text":"\"error_code\":21327 是什么意思？","user":{"id":2}}]})"), nullptr);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0]->user->uid, 2u);
    ServerSideError error;
    EXPECT_FALSE(JsonSinaWeiboParser::parseToStatus_Error(
        std::string(R"({"error":"repeated weibo text!","error_code":20019,"request":"/2/statuses/update.json"})"),
        &error));
    EXPECT_EQ(error.error_code, 20019);
    EXPECT_EQ(error.request, "/2/statuses/update.json");
    EXPECT_FALSE(JsonSinaWeiboParser::parseToStatus_Error(std::string("<html>502</html>"), &error));
    EXPECT_EQ(error.error_code, ServerSideError::kBadReplyCode);
    EXPECT_FALSE(JsonSinaWeiboParser::parseToStatuses_Error(std::string("[]"), &error));
}

// A list reply without its list is no answer, not an empty list; an empty list is one.
TEST(JsonSinaWeiboParserTest, AListReplyWithoutItsListIsABadReply) {
    for (const char* reply : {R"({})", R"({"statuses": 5})", R"({"reposts": null})", R"({"total_number": 0})"}) {
        SCOPED_TRACE(reply);
        ServerSideError error;
        EXPECT_FALSE(JsonSinaWeiboParser::parseToStatuses_Error(std::string(reply), &error));
        EXPECT_EQ(error.error_code, ServerSideError::kBadReplyCode);
        error = {};
        EXPECT_FALSE(JsonSinaWeiboParser::parseToComments_Error(std::string(reply), &error));
        EXPECT_EQ(error.error_code, ServerSideError::kBadReplyCode);
    }
    EXPECT_TRUE(JsonSinaWeiboParser::parseToStatuses_Error(std::string(R"({"statuses": []})"), nullptr));
    EXPECT_TRUE(
        JsonSinaWeiboParser::parseToComments_Error(std::string(R"({"comments": [], "total_number": 0})"), nullptr));
}

TEST(JsonSinaWeiboParserTest, NearbyUsersCarryTheirPositionOnlyWithADistance) {
    auto users = JsonSinaWeiboParser::parseToNearby_Error(std::string(R"({"users":[
        {"id":5000000001,"screen_name":"近","distance":120,"last_at":"2013-10-20 15:00","lon":"116.4","lat":"39.9",
         "verified_reason":"认证"},
        {"id":2,"last_at":"2013","distance":null}]})"),
                                                         nullptr);
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 2u);
    EXPECT_EQ((*users)[0]->uid, 5000000001u);
    EXPECT_EQ((*users)[0]->distance, 120);
    EXPECT_EQ((*users)[0]->lat, "39.9");
    EXPECT_EQ((*users)[0]->verified_reason, "认证");
    EXPECT_EQ((*users)[1]->distance, 0);
    EXPECT_FALSE((*users)[1]->last_at);
}

TEST(JsonSinaWeiboParserTest, FavouritesGiveOnePostPerRecord) {
    auto posts = JsonSinaWeiboParser::parseToFavorites_Error(
        std::string(R"({"favorites":[{"status":{"id":1}},{"favorited_time":"t"},{"status":{"id":3}}],"total_number":3})"),
        nullptr);
    ASSERT_TRUE(posts);
    ASSERT_EQ(posts->size(), 3u);
    EXPECT_EQ((*posts)[1]->aid, 0u);
    EXPECT_FALSE((*posts)[1]->text);
    EXPECT_EQ((*posts)[2]->aid, 3u);
}

TEST(JsonSinaWeiboParserTest, TrendsComeFromTheFirstMemberWhateverItsLength) {
    auto topics = JsonSinaWeiboParser::parseToTopic_Error(
        std::string(R"({"trends":{"2013-10-20 16:00:00":[{"name":"later","query":"l"}],
                                  "2013-10-20 15:00:00":[{"name":"双十一","query":"%E5%8F%8C"},{"name":"b","query":"b"}]},
                        "as_of":1382252400})"),
        nullptr);
    ASSERT_TRUE(topics);
    ASSERT_EQ(topics->size(), 2u);
    EXPECT_EQ((*topics)[0]->name, "双十一");
    EXPECT_EQ((*topics)[0]->query, "%E5%8F%8C");
    EXPECT_TRUE(JsonSinaWeiboParser::parseToTopic_Error(std::string(R"({"trends":{}})"), nullptr)->empty());
    EXPECT_TRUE(JsonSinaWeiboParser::parseToTopic_Error(std::string(R"({})"), nullptr)->empty());
}

TEST(JsonSinaWeiboParserTest, CommentsAndPagesRepeatTheVersionOneRules) {
    auto comments = JsonSinaWeiboParser::parseToComments_Error(
        std::string(R"({"comments":[{"id":9,"text":"c","status":{"id":1,"user":{"id":2}}}]})"), nullptr);
    ASSERT_TRUE(comments);
    ASSERT_EQ(comments->size(), 1u);
    EXPECT_TRUE((*comments)[0]->user);
    EXPECT_EQ((*comments)[0]->status->user->uid, 2u);
    auto page = JsonSinaWeiboParser::parseToFriendShip_Error(
        std::string(R"({"users":[{"id":1},{"id":2}],"next_cursor":50,"previous_cursor":0})"), nullptr);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userList.size(), 2u);
    EXPECT_EQ(page->nextCursor, 50);
    ServerSideError error;
    EXPECT_FALSE(JsonSinaWeiboParser::parseToComments_Error(std::string(""), &error));
    EXPECT_EQ(error.error_code, ServerSideError::kNetErrorCode);
    EXPECT_EQ(error.error, "net error");
}

}  // namespace
