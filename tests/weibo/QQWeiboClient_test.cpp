// The Tencent client and its kit against the stand-in, which verifies every signature on its own.
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"

#include "weibo/ClientLog.h"

#include "Settings/BuildSettings.h"
#include "foundation/CredentialStore.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include <gtest/gtest.h>

namespace {

using weibotest::requestsTo;

struct Tencent : ::testing::Test {
    hftest::StandIn standIn;
    QQWeibo client;

    Tencent() {
        client.setAppKey(BuildSettings::shared().string("tencent_app_key"));
        client.setAppSecret(BuildSettings::shared().string("tencent_app_secret"));
        client.setTokenKey("tencent-token-linxiaoyu");
        client.setTokenSecret("tencent-secret-linxiaoyu");
    }
};

TEST_F(Tencent, ReadsTheHomeTimelineIntoTheSharedModel) {
    auto timeline = client.getHomeLine_pageTime_nReqNum(0, "0", 20);
    ASSERT_TRUE(timeline);
    ASSERT_FALSE(timeline->empty());
    auto post = JsonSource::SourceToStatus((*timeline)[0]);
    EXPECT_NE(post->aid, 0u);
    ASSERT_TRUE(post->user);
    EXPECT_TRUE(post->user->screen_name);
    const auto sent = requestsTo(standIn, "/api/statuses/home_timeline");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // rawPath keeps the query, where a GET carries both its parameters and its signature.
    EXPECT_NE(sent[0].rawPath.find("format=json"), std::string::npos);
    EXPECT_NE(sent[0].rawPath.find("&oauth_signature="), std::string::npos);
    bool anyRepost = false;
    for (const auto& tweet : *timeline)
        if (tweet->type == 2 && tweet->source_tweet) anyRepost = JsonSource::SourceToStatus(tweet)->retweeted_status != nullptr;
    EXPECT_TRUE(anyRepost);

    auto me = client.getUserInfo();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->name, "linxiaoyu");
    EXPECT_EQ(me->nick, "林小雨");
}

TEST_F(Tencent, PostsTextAndPicturesAndCommentsOnThem) {
    // The process id makes the text differ between runs, since a repeated tweet is refused. The
    // "&" and "=" test the escaping: unescaped, they would break the content pair apart.
    const std::string text = "腾讯 & = 测试 " + std::to_string(::getpid());
    ASSERT_TRUE(client.sendWeibo(text));
    const auto sent = requestsTo(standIn, "/api/t/add");
    ASSERT_EQ(sent.size(), 1u);
    const auto form = ns::parseQueryString(sent[0].body);
    EXPECT_NE(std::find(form.begin(), form.end(), std::pair<std::string, std::string>{"content", text}), form.end());
    EXPECT_NE(std::find(form.begin(), form.end(), std::pair<std::string, std::string>{"clientip", "127.0.0.1"}),
              form.end());
    EXPECT_FALSE(client.sendWeibo(text));  // a repeated tweet is refused
    EXPECT_FALSE(client.sendWeibo(""));    // an empty one goes out and is refused too
    // All three were sent: the first post, its repeat and the empty one. The two refusals
    // therefore came from the service.
    EXPECT_EQ(requestsTo(standIn, "/api/t/add").size(), 3u);

    const std::string path = ns::uniqueTemporaryPath("tencent-", ".jpg");
    ASSERT_TRUE(ns::writeFileAtomically(path, weibotest::pictureBytes()));
    ASSERT_TRUE(client.sendWeibowithPicAddress_Pic_Longitude_Latitude("带图 腾讯", path, 116.4, 39.9));
    const auto upload = requestsTo(standIn, "/api/t/add_pic");
    ASSERT_EQ(upload.size(), 1u);
    // The upload sends another clientip than the text post above.
    EXPECT_NE(upload[0].body.find("name=\"clientip\"\r\n\r\n68.1.3.3\r\n"), std::string::npos);
    EXPECT_NE(upload[0].body.find("name=\"pic\"; filename=\"" + ns::lastPathComponent(path) + "\""), std::string::npos);
    // The picture is in the body byte for byte, with no encoding. This relies on pictureBytes
    // giving the same bytes each time it is called.
    EXPECT_NE(upload[0].body.find(weibotest::pictureBytes()), std::string::npos);
    ns::removeItem(path);

    // Reads back the account's own tweets, because the calls below need the id of a real one.
    auto mine = client.getUserTimeLine_pageflag_pagetime_reqnum_lastid_type("linxiaoyu", 0, "0", 5, "0", "0");
    ASSERT_TRUE(mine && !mine->empty());
    // The last argument selects the kind: 0 is a comment, 1 a repost.
    EXPECT_TRUE(client.sendComment_reid_type("评论", *(*mine)[0]->weiboid, 0));
    EXPECT_TRUE(client.sendComment_reid_type("", *(*mine)[0]->weiboid, 1));  // a repost needs no words
    EXPECT_TRUE(client.favoritesCreate(*(*mine)[0]->weiboid));
}

TEST_F(Tencent, WritesNeedOkWhileSimpleCallsNeedOnlyRetZero) {
    // Both paths get the same reply, ret 0 with a message other than ok. The post must count it as
    // a failure and the follow call as a success.
    standIn.script("tencent_api_host", R"([{"path": "/api/t/add", "status": 200, "body": "{\"ret\":0,\"msg\":\"fail\"}"},
                                            {"path": "/api/friends/add", "status": 200, "body": "{\"ret\":0,\"msg\":\"fail\"}"}])");
    EXPECT_FALSE(client.sendWeibo("x"));
    EXPECT_TRUE(client.addAndDelUser_flag("zhangwei88", 1));
    standIn.script("tencent_api_host", R"({"path": "/api/t/del", "drop": true})");
    EXPECT_FALSE(client.delWeibo("1"));
    standIn.script("tencent_api_host", R"({"path": "/api/statuses/home_timeline", "status": 502, "body": "<html/>"})");
    EXPECT_FALSE(client.getHomeLine_pageTime_nReqNum(0, "0", 20));
    standIn.script("tencent_api_host", R"({"path": "/api/statuses/home_timeline", "cut": 40})");
    EXPECT_FALSE(client.getHomeLine_pageTime_nReqNum(0, "0", 20));
    // From here a read and a write both fail on the signature alone, with no scripted reply left
    // to blame.
    client.setTokenSecret("wrong");
    EXPECT_FALSE(client.getUserInfo());
    EXPECT_FALSE(client.sendWeibo("签名不对"));
    standIn.closePort("tencent_api_host");
    // The right secret is back, so the last two failures are due to the closed port.
    client.setTokenSecret("tencent-secret-linxiaoyu");
    EXPECT_FALSE(client.getHomeLine_pageTime_nReqNum(0, "0", 20));
    EXPECT_FALSE(client.favoritesCreate("1"));
}

TEST_F(Tencent, EveryListReadIsAcceptedAndAnswered) {
    // Type 0x40 asks for the comments on one's tweets alone; type 0 for everything, of which the mentions list
    // keeps all but those comments.
    auto comments = client.getMentionsTimeLine_Pagetime_Reqnum_Lastid_nType(0, "0", 20, "0", 0x40);
    // Both lists must have entries, or the loops below would pass without checking anything.
    ASSERT_TRUE(comments);
    ASSERT_FALSE(comments->empty());
    // 7 is the type that marks a comment on a tweet; asking with 0x40 must bring nothing else.
    for (const auto& tweet : *comments) EXPECT_EQ(tweet->type, 7);
    auto mentions = client.getMentionsTimeLine_Pagetime_Reqnum_Lastid_nType(0, "0", 20, "0", 0);
    ASSERT_TRUE(mentions);
    ASSERT_FALSE(mentions->empty());
    for (const auto& tweet : *mentions) {
        EXPECT_NE(tweet->type, 7);
        // Besides the type, the ids are compared, so no entry may turn up in both lists.
        for (const auto& comment : *comments) EXPECT_NE(tweet->weiboid, comment->weiboid);
    }
    auto followers = client.getUserFanAndFriend_reqnum_startindex_flag("linxiaoyu", 30, 0, 1);
    ASSERT_TRUE(followers);
    EXPECT_FALSE(followers->empty());
    EXPECT_TRUE(client.getUserFanAndFriend_reqnum_startindex_flag("linxiaoyu", 30, 0, 0));
    EXPECT_FALSE(client.getUserFanAndFriend_reqnum_startindex_flag("", 30, 0, 0));
    // These reads need only be answered; their contents are not looked at.
    EXPECT_TRUE(client.getUserForId("zhangwei88"));
    EXPECT_TRUE(client.getPrivateMsg_Pagetime_Reqnum_Lastid(0, "0", 20, "0"));
    EXPECT_TRUE(client.getFavlist_t_pagetime_reqnum_lastid(0, "0", 20, "0"));
    EXPECT_TRUE(client.getHotRepost(20));
    EXPECT_TRUE(client.searchFriend_PageSize("zhang", 10));
    auto home = client.getHomeLine_pageTime_nReqNum(0, "0", 5);
    ASSERT_TRUE(home && !home->empty());
    // An id from the timeline is used for the next two reads, so that they ask for a tweet the
    // service has.
    const std::string id = *(*home)[0]->weiboid;
    auto tweet = client.getWeibo(id);
    ASSERT_TRUE(tweet);
    EXPECT_EQ(tweet->weiboid, id);
    EXPECT_TRUE(client.getCommentLine_rootid_pageflag_pagetime_reqnum_twitterid(1, id, 0, "0", 20, "0"));
}

TEST_F(Tencent, PrivateLettersHandBackTheReply) {
    std::string message;
    // The raw reply comes back through the last argument, and the letter's new id can be read from
    // it.
    ASSERT_TRUE(client.sentPrivateMsg_Content_ErrorMsg("zhangwei88", "私信内容", &message));
    auto reply = ns::parseJson(message);
    ASSERT_TRUE(reply);
    EXPECT_FALSE((*reply)["data"]["id"].stringValue().empty());
    EXPECT_TRUE(client.getPrivateSentMsg_Pagetime_Reqnum_Lastid(0, "0", 20, "0"));
    // The account writes to itself here, which the service refuses.
    EXPECT_FALSE(client.sentPrivateMsg_Content_ErrorMsg("linxiaoyu", "给自己", &message));
    EXPECT_FALSE(message.empty());
}

TEST_F(Tencent, AuthorizesThroughTheKitsTokenHost) {
    // Starts without a token pair, unlike the fixture's client, so whatever it can do later comes
    // from the exchange.
    QQWeibo fresh;
    fresh.setAppKey(BuildSettings::shared().string("tencent_app_key"));
    fresh.setAppSecret(BuildSettings::shared().string("tencent_app_secret"));
    ASSERT_TRUE(fresh.requestToken());
    ASSERT_FALSE(fresh.tokenKey().empty());
    // Stands for the person who logs in and agrees. The token in the form ties that consent to the
    // request made above.
    const auto granted = standIn.send("tencent_token_host", "POST", "/cgi-bin/authorize",
                                      "oauth_token=" + fresh.tokenKey() + "&userId=linxiaoyu&passwd=qq123",
                                      {{"Content-Type", "application/x-www-form-urlencoded"}});
    // The login must end at the kit's callback address, whose query carries the verifier.
    EXPECT_EQ(granted.url.rfind(QQWeibo::tokenKit().callbackUrl(), 0), 0u);
    std::string verifier;
    for (const auto& [name, value] : ns::parseQueryString(granted.url.substr(granted.url.find('?') + 1)))
        if (name == "oauth_verifier") verifier = value;
    ASSERT_FALSE(verifier.empty());
    // At this point the client still holds the request token and its secret, and the exchange
    // needs exactly these together with the verifier.
    const std::string reply = QQWeibo::tokenKit().accessToken(
        {fresh.appKey(), fresh.appSecret(), fresh.tokenKey(), fresh.tokenSecret(), verifier, ""});
    ASSERT_FALSE(reply.empty());
    // Replaces the request token with the access token from the reply. It must come before saving,
    // or the spent pair would be stored.
    fresh.parseTokenKeyWithResponse(reply);
    fresh.saveDefaultKey();
    EXPECT_EQ(ns::CredentialStore::shared().get("TencentWeibo", "tokenSecret"), fresh.tokenSecret());
    // A read that succeeds shows that the new pair really signs.
    auto me = fresh.getUserInfo();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->name, "linxiaoyu");
}

TEST_F(Tencent, NamesAPlaceAndPagesNearbyTweets) {
    // Longitude comes first: 121.473 could not be a latitude, which ends at 90.
    auto place = client.getAddress("121.473000,31.230000");
    ASSERT_TRUE(place);
    EXPECT_EQ((*place)["poilist"][std::size_t{0}]["name"].stringValue(), "外滩");
    // 500 is beyond the 180 degrees of longitude, so there is no place to name.
    EXPECT_FALSE(client.getAddress("500.000000,1.000000"));

    // A marker text rather than an empty one, so that the check below notices even an empty value
    // written through the pointer.
    std::string next = "unchanged";
    auto nearby = client.getNearByWeibo_Latitude_Page_PageSize_getInfo(116.4, 39.9, "", 10, &next);
    ASSERT_TRUE(nearby);
    EXPECT_NE(next, "unchanged");
    EXPECT_TRUE(client.getHotTopic());
}

}  // namespace
