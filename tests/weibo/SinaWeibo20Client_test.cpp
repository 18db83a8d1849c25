// The Sina API version 2 client against the stand-in: what goes out (request log) and what comes back.
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"

#include "weibo/ClientLog.h"

#include "foundation/Text.h"

#include <gtest/gtest.h>

namespace {

using weibotest::requestsTo;

const std::string kToken = "sina-access-1850000001";

struct SinaV2 : ::testing::Test {
    hftest::StandIn standIn;  // first: it points the settings at itself
    sinaWeibo20 client;

    SinaV2() {
        client.setKeyaccess_token(kToken);
        client.set_userid(1850000001);
    }
};

TEST_F(SinaV2, ReadsTheHomeTimelineWithoutUnsetBounds) {
    auto timeline = client.getFriendsTimeline_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 5, 1);
    ASSERT_TRUE(timeline);
    ASSERT_FALSE(timeline->empty());
    EXPECT_GT((*timeline)[0]->aid, std::uint64_t{1} << 32);
    ASSERT_TRUE((*timeline)[0]->user);

    auto sent = requestsTo(standIn, "/2/statuses/friends_timeline.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].rawPath, "/2/statuses/friends_timeline.json?count=5&page=1&access_token=" + kToken);
    EXPECT_EQ(sent[0].header("Authorization"), "");

    ASSERT_TRUE(client.getFriendsTimeline_maxId_count_page(0, 0, 5, 2));
    sent = requestsTo(standIn, "/2/statuses/friends_timeline.json");
    EXPECT_EQ(sent[1].rawPath, "/2/statuses/friends_timeline.json?since_id=0&max_id=0&count=5&page=2&access_token=" + kToken);
}

TEST_F(SinaV2, PostsChineseTextAsAFormAndRefusesItTwice) {
    const std::string text = "你好 & = 世界 #话题#";
    auto post = client.statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, 31.23, sinaWeibo20::kNoLocation);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->text, text);
    auto sent = requestsTo(standIn, "/2/statuses/update.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawPath, "/2/statuses/update.json");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent[0].body, "status=" + ns::percentEscape(text, ns::EscapeFlavour::LettersAndDigits) +
                                "&lat=31%2E230000&access%5Ftoken=sina%2Daccess%2D1850000001");
    // The service refuses the same text again: no post, no exception.
    EXPECT_FALSE(client.statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, 200.0, 200.0));

    auto home = client.getFriendsTimeline_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 3, 1);
    ASSERT_TRUE(home && !home->empty());
    EXPECT_EQ((*home)[0]->aid, post->aid);
}

TEST_F(SinaV2, UploadsAPictureWithTheTokenInTheHeaderOnly) {
    auto post = client.statusUpload_pic_latitude_longitude("带图", weibotest::pictureBytes(), 200.0, 116.5);
    ASSERT_TRUE(post);
    EXPECT_TRUE(post->original_pic);
    auto sent = requestsTo(standIn, "/2/statuses/upload.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Authorization"), "OAuth2 " + kToken);
    EXPECT_EQ(sent[0].rawPath, "/2/statuses/upload.json");
    EXPECT_EQ(sent[0].body.find("access_token"), std::string::npos);
    const std::string contentType = sent[0].header("Content-Type");
    const std::string boundary = contentType.substr(contentType.find("boundary=") + 9);
    EXPECT_EQ(sent[0].body.rfind("--" + boundary + "\r\nContent-Disposition: form-data; name=\"status\"", 0), 0u);
    const auto pic = sent[0].body.find("name=\"pic\"; filename=\"image.jpg\"");
    const auto lon = sent[0].body.find("name=\"long\"\r\n");
    EXPECT_NE(pic, std::string::npos);
    EXPECT_GT(lon, pic);
    EXPECT_EQ(sent[0].body.find("name=\"lat\""), std::string::npos);
    EXPECT_NE(sent[0].body.find("\r\n116.500000\r\n--" + boundary + "--\r\n"), std::string::npos);
}

TEST_F(SinaV2, ServiceErrorsHtmlPagesDroppedAndCutRepliesGiveNothing) {
    hftest::StandIn& s = standIn;
    s.script("sina_v2_host", R"({"path": "/2/users/show.json", "status": 502, "headers": [["Content-Type", "text/html"]],
                                 "body": "<html><body><h1>502 Bad Gateway</h1></body></html>"})");
    EXPECT_FALSE(client.getUserShow(1850000001));
    s.script("sina_v2_host", R"({"path": "/2/users/show.json", "drop": true})");
    EXPECT_FALSE(client.getUserShow(1850000001));
    s.script("sina_v2_host", R"({"path": "/2/users/show.json", "cut": 20})");
    EXPECT_FALSE(client.getUserShow(1850000001));
    auto user = client.getUserShow(1850000001);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->uid, 1850000001u);
    EXPECT_EQ(user->screen_name, "林小雨");

    client.setKeyaccess_token("not-a-token");
    EXPECT_FALSE(client.getUserShow(1850000001));
    // Error objects never stand in for the answer a caller reads.
    EXPECT_FALSE(client.searchFriend("林"));
    EXPECT_FALSE(client.getCountNumberOfUrl("http://t.cn/abc"));
    client.setKeyaccess_token("");
    const auto before = requestsTo(standIn, "/2/statuses/mentions.json").size();
    EXPECT_FALSE(client.getMentions_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 20, 1));
    EXPECT_EQ(requestsTo(standIn, "/2/statuses/mentions.json").size(), before);  // nothing sent without a token

    client.setKeyaccess_token(kToken);
    standIn.closePort("sina_v2_host");
    EXPECT_FALSE(client.getMentions_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 20, 1));
    EXPECT_FALSE(client.statusUpdate_inReplyToStatusId_latitude_longitude("关了", 0, 200.0, 200.0));
}

TEST_F(SinaV2, EscapesEveryQueryValueOnce) {
    auto found = client.searchFriend("林 &x=1");
    auto sent = requestsTo(standIn, "/2/search/suggestions/users.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawPath,
              "/2/search/suggestions/users.json?q=%E6%9E%97%20%26x%3D1&count=20&access_token=" + kToken);
    auto topics = client.getTrends_page_count("话题", 1, 20);
    EXPECT_TRUE(topics);
    EXPECT_EQ(requestsTo(standIn, "/2/search/topics.json")[0].rawPath,
              "/2/search/topics.json?q=%E8%AF%9D%E9%A2%98&count=20&page=1&access_token=" + kToken);
    client.favoriteslist_count(2, 20);
    EXPECT_EQ(requestsTo(standIn, "/2/favorites.json")[0].rawPath,
              "/2/favorites.json?&access_token=" + kToken + "&page=2&count=20");
}

TEST_F(SinaV2, ReadsCommentsCountsUsersAndLists) {
    auto timeline = client.getFriendsTimeline_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 20, 1);
    ASSERT_TRUE(timeline && !timeline->empty());
    const std::uint64_t first = (*timeline)[0]->aid;
    auto counts = client.getStatusCounts({first});
    ASSERT_TRUE(counts);
    EXPECT_EQ((*counts)[std::size_t{0}]["id"].unsignedLongLongValue(), first);
    EXPECT_TRUE(client.getComments_count_page(first, 20, 1));
    EXPECT_TRUE(client.getCommentsToMe_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 20, 1));
    auto friends = client.getUserFriends_cursor_count(1850000001, 0, 50);
    ASSERT_TRUE(friends);
    EXPECT_FALSE(friends->userList.empty());
    EXPECT_TRUE(client.getHotReposByDay(20));
    EXPECT_TRUE(client.getHotTopicByDay());
    EXPECT_TRUE(client.getNearbyTimeline_Long_Count_Page_Range(39.9, 116.4, 20, 1, 2000));
    auto nearby = client.getNearbyUser_Long_Count_Page_Range(39.9, 116.4, 20, 1, 2000);
    ASSERT_TRUE(nearby);
    auto comment = client.comment_commentString(first, "评论一下");
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->text, "评论一下");
    EXPECT_TRUE(client.favoritesCreate(first));
    EXPECT_FALSE(client.comment_commentString(0, "x"));  // no request: checked first
}

TEST_F(SinaV2, EveryReadOfTheAccountIsAnswered) {
    const auto noBound = sinaWeibo20::kNoBound;
    EXPECT_TRUE(client.getUserTimeline_sinceId_maxId_count_page_feature(1850000001, noBound, noBound, 20, 1, 0));
    EXPECT_TRUE(client.getRepostBymeTimeline_sinceId_maxId_count_page(1850000001, noBound, noBound, 20, 1));
    EXPECT_TRUE(client.getCommentsByMe_maxId_count_page(noBound, noBound, 20, 1));
    EXPECT_TRUE(client.getMentions_maxId_count_page(noBound, noBound, 20, 1));
    EXPECT_TRUE(client.getUserFollowers_cursor_count(1850000001, 0, 20));
    auto favourites = client.favoriteslist_count(1, 20);
    ASSERT_TRUE(favourites);
    auto home = client.getFriendsTimeline_maxId_count_page(noBound, noBound, 5, 1);
    ASSERT_TRUE(home && !home->empty());
    auto shown = client.getStatusShow((*home)[0]->aid);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->aid, (*home)[0]->aid);
    auto repost = client.statusRepost_status_withComment((*home)[0]->aid, "转发理由", 0);
    ASSERT_TRUE(repost);
    ASSERT_TRUE(repost->retweeted_status);
    EXPECT_EQ(repost->retweeted_status->aid, (*home)[0]->aid);
    EXPECT_TRUE(client.statusDestroy(repost->aid));
}

TEST(SinaV2Layer, AClosedPortGivesStatusZeroAndAnEmptyText) {
    HttpClient http;
    auto method = std::make_shared<HttpMethod>(HttpMethod::Get);
    method->setUrl("http://127.0.0.1:1/2/statuses/friends_timeline.json");
    auto response = http.executeMethod(method);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode(), 0);
    EXPECT_EQ(response->responseString(), "");
    EXPECT_EQ(http.method(), method);
}

}  // namespace
