// The Sina API version 1 client against the stand-in, whose independent verifier checks every signature:
// the three authorization legs, signed reads, form posts and uploads, and how failures are raised.
#include "WeiBoSDK/SinaWeibo/Weibo.h"

#include "weibo/ClientLog.h"

#include "Settings/BuildSettings.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"

#include <gtest/gtest.h>

namespace {

using weibotest::requestsTo;

struct SinaV1 : ::testing::Test {
    hftest::StandIn standIn;
    Weibo client;

    SinaV1() {
        client.set_consumerKey(BuildSettings::shared().string("sina_app_key"));
        client.set_consumerSecret(BuildSettings::shared().string("sina_app_secret"));
        client.setAuthType(2);
    }

    void useDemoAccount() {
        client.setAccessToken_Secret("sina-token-1850000001", "sina-secret-1850000001");
        client.set_userid(1850000001);
    }

    // What the authorization page gives the user for the request token: the verifier.
    std::string grantedVerifier(const std::string& login, const std::string& password) {
        // Plays the user filling in the authorization page. The request token is dereferenced, so
        // requestRequestToken must have succeeded first. The login is escaped because of
        // characters such as "@"; the password goes in as it is, so it has to be plain letters and
        // digits like "sina123".
        const auto granted = standIn.send(
            "sina_v1_host", "POST", "/oauth/authorize",
            "oauth_token=" + client._requestToken()->key + "&userId=" + ns::percentEscape(login, ns::EscapeFlavour::Unreserved) +
                "&passwd=" + password,
            {{"Content-Type", "application/x-www-form-urlencoded"}});
        // The verifier comes back in the query of the address the login ends on. Without a "?"
        // find gives npos, and npos + 1 is 0, so the whole address is parsed, no verifier is found
        // and the result is empty.
        const auto query = granted.url.substr(granted.url.find('?') + 1);
        for (const auto& [name, value] : ns::parseQueryString(query))
            if (name == "oauth_verifier") return value;
        return "";
    }
};

TEST_F(SinaV1, AddsAnAccountThroughTheThreeLegs) {
    // The legs build on each other: the request token names the page, the page yields the
    // verifier, and the verifier together with the request token buys the access token.
    ASSERT_TRUE(client.requestRequestToken());
    ASSERT_TRUE(client._requestToken());
    const std::string page = client.askUserForAuthorization();
    // baseUrl() ends in a slash, so the path is added without one. The callback is the literal
    // word "null".
    EXPECT_EQ(page, Weibo::baseUrl() + "oauth/authorize?oauth_token=" + client._requestToken()->key +
                        "&oauth_callback=null");
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), page);
    const std::string verifier = grantedVerifier("xiaoyu@demo.test", "sina123");
    ASSERT_FALSE(verifier.empty());
    // The verifier is not an argument of requestAccessToken; the client picks it up from the user
    // defaults under this key.
    ns::UserDefaults::standard().setObject("accessTokenVerifier", verifier);
    ASSERT_TRUE(client.requestAccessToken());
    // The test never set a user id, so this one was taken from the token reply.
    EXPECT_EQ(client._userid(), 1850000001u);
    ASSERT_TRUE(client._accessToken());
    EXPECT_FALSE(client._accessToken()->secret.empty());
    EXPECT_FALSE(ns::UserDefaults::standard().stringForKey("accessTokenVerifier"));  // good for one exchange only

    // A signed read with the token just gained: the exchange gave a pair the service accepts, not
    // merely some non-empty strings.
    auto me = client.getUserShow(client._userid());
    ASSERT_TRUE(me);
    EXPECT_EQ(me->screen_name, "林小雨");
    const auto sent = requestsTo(standIn, "/oauth/access_token");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].header("Authorization").find("oauth_verifier=\"" + verifier + "\""), std::string::npos);
}

TEST_F(SinaV1, AFailedExchangeStillForgetsTheVerifier) {
    ns::UserDefaults::standard().setObject("accessTokenVerifier", "12345678");
    EXPECT_FALSE(client.requestAccessToken());  // no request token: nothing is sent
    EXPECT_FALSE(ns::UserDefaults::standard().stringForKey("accessTokenVerifier"));
    // With a request token in place the exchange really goes to the service, so the second failure
    // comes from the wrong verifier and not from a missing token. The verifier is forgotten on
    // both paths.
    ASSERT_TRUE(client.requestRequestToken());
    ns::UserDefaults::standard().setObject("accessTokenVerifier", "wrong");
    EXPECT_FALSE(client.requestAccessToken());
    EXPECT_FALSE(client._accessToken());
    EXPECT_FALSE(ns::UserDefaults::standard().stringForKey("accessTokenVerifier"));
}

TEST_F(SinaV1, TokenRepliesWithoutASecretOrAnErrorGiveNo) {
    // Status 200 is not enough: the reply has a token but no oauth_token_secret, and the client
    // must not keep half a pair.
    standIn.script("sina_v1_host", R"({"path": "/oauth/request_token", "status": 200, "body": "oauth_token=abc"})");
    EXPECT_FALSE(client.requestRequestToken());
    EXPECT_FALSE(client._requestToken());
    standIn.script("sina_v1_host", R"({"path": "/oauth/request_token", "status": 401,
                                       "body": "{\"error_code\":401,\"error\":\"40101:Error: consumer\"}"})");
    EXPECT_FALSE(client.requestRequestToken());

    // The scripts above are used up by one request each, so this call is answered normally and
    // gives the next exchange its request token.
    ASSERT_TRUE(client.requestRequestToken());
    standIn.script("sina_v1_host", R"({"path": "/oauth/access_token", "status": 200,
                                       "body": "oauth_token=t1&oauth_token_secret=s1&user_id=%35000000001"})");
    ASSERT_TRUE(client.requestAccessToken());
    // %35 is the escaped digit 5, so user_id=%35000000001 reads as 5000000001. The value checks
    // the unescaping, and as it is above 4294967295 it also checks that the id is not held in 32
    // bits.
    EXPECT_EQ(client._userid(), 5000000001u);
    EXPECT_EQ(client._accessToken()->key, "t1");
    // A page that is no token reply is no success.
    ASSERT_TRUE(client.requestRequestToken());
    // A new request token was fetched just before, so the failure can be put down to this reply
    // alone.
    standIn.script("sina_v1_host", R"({"path": "/oauth/access_token", "status": 502, "body": "<html>502</html>"})");
    EXPECT_FALSE(client.requestAccessToken());
    // A failed exchange leaves the earlier access token in place.
    EXPECT_EQ(client._accessToken()->key, "t1");
}

TEST_F(SinaV1, SignedReadsWritesAndUploadsAreAccepted) {
    useDemoAccount();
    auto timeline = client.getFriendsTimeline_maxId_count_page(Weibo::kNoBound, Weibo::kNoBound, 5, 1);
    ASSERT_FALSE(timeline.empty());
    // Unlike version 2, the query carries no token: what identifies the account here is the
    // signature.
    EXPECT_EQ(requestsTo(standIn, "/statuses/friends_timeline.json")[0].rawPath,
              "/statuses/friends_timeline.json?count=5&page=1");

    // Chosen for the characters that escaping rules treat differently: space, &, =, ~ and Chinese.
    // The text has to be escaped alike in the body and in the signature, or the verifier refuses
    // the post.
    const std::string text = "新浪一号 & = ~ 你好";
    auto post = client.statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, 39.9, Weibo::kNoLocation);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->text, text);

    auto upload = client.statusUpload_pic_latitude_longitude("带图 v1", weibotest::pictureBytes(), 39.9, 116.4);
    ASSERT_TRUE(upload);
    EXPECT_TRUE(upload->original_pic);

    auto friends = client.getUserFriends_cursor_count(1850000001, 0, 20);
    ASSERT_TRUE(friends);
    EXPECT_FALSE(friends->userList.empty());
    // The path is written with a leading "/", so two slashes follow the host.
    EXPECT_EQ(requestsTo(standIn, "//statuses/friends.json").size(), 1u);
    // requestsTo compares the path exactly, so the request with two slashes does not show up under
    // the path with one.
    EXPECT_TRUE(requestsTo(standIn, "/statuses/friends.json").empty());
    auto counts = client.getStatusCounts({timeline[0]->aid});
    ASSERT_TRUE(counts);
    EXPECT_TRUE(counts->isArray());
}

TEST_F(SinaV1, EveryOperationOfTheAccountIsAnswered) {
    useDemoAccount();
    const auto noBound = Weibo::kNoBound;
    auto home = client.getFriendsTimeline_maxId_count_page(noBound, noBound, 5, 1);
    ASSERT_FALSE(home.empty());
    const std::uint64_t first = home[0]->aid;
    auto shown = client.getStatusShow(first);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->aid, first);

    auto own = client.getUserTimeline_sinceId_maxId_count_page_feature(1850000001, noBound, noBound, 20, 1, 0);
    // The lists are asserted non-empty before the loops, because a loop over an empty list would
    // check nothing and still pass.
    ASSERT_FALSE(own.empty());
    for (const auto& post : own) EXPECT_EQ(post->user->uid, 1850000001u);
    auto reposts = client.getRepostBymeTimeline_sinceId_maxId_count_page(1850000001, noBound, noBound, 20, 1);
    ASSERT_FALSE(reposts.empty());
    for (const auto& post : reposts) {
        EXPECT_EQ(post->user->uid, 1850000001u);
        EXPECT_TRUE(post->retweeted_status);
    }
    auto mentions = client.getMentions_maxId_count_page(noBound, noBound, 20, 1);
    ASSERT_FALSE(mentions.empty());
    // The text is optional. value_or("") turns a missing one into an ordinary failed search
    // instead of reading an empty optional.
    for (const auto& post : mentions) EXPECT_NE(post->text.value_or("").find("@林小雨"), std::string::npos);
    auto byMe = client.getCommentsByMe_maxId_count_page(noBound, noBound, 20, 1);
    ASSERT_FALSE(byMe.empty());
    for (const auto& comment : byMe) EXPECT_EQ(comment->user->uid, 1850000001u);
    auto toMe = client.getCommentsToMe_maxId_count_page(noBound, noBound, 20, 1);
    ASSERT_FALSE(toMe.empty());
    // By others, on the account's posts or answering its comments.
    for (const auto& comment : toMe) {
        EXPECT_NE(comment->user->uid, 1850000001u);
        // A comment can lack either link, so both are tested before they are followed. One of the
        // two being the account's own is enough.
        const bool onMine = comment->status && comment->status->user->uid == 1850000001u;
        const bool toMine = comment->reply_comment && comment->reply_comment->user->uid == 1850000001u;
        EXPECT_TRUE(onMine || toMine);
    }
    auto followers = client.getUserFollowers_cursor_count(1850000001, 0, 20);
    ASSERT_TRUE(followers);
    EXPECT_FALSE(followers->userList.empty());
    auto comment = client.comment_commentString(first, "一号评论");
    ASSERT_TRUE(comment);
    auto onFirst = client.getComments_count_page(first, 20, 1);
    ASSERT_FALSE(onFirst.empty());
    EXPECT_EQ(onFirst[0]->aid, comment->aid);
    for (const auto& each : onFirst) EXPECT_EQ(each->status->aid, first);
    // The reply has to come before the delete, since it answers the comment that the next line
    // removes.
    EXPECT_TRUE(client.statusReply_comment_statusId(comment->aid, "回复评论", first));
    EXPECT_TRUE(client.commentDestroy(comment->aid));
    auto repost = client.statusRepost_status_withComment(first, "一号转发", 1);
    ASSERT_TRUE(repost);
    EXPECT_TRUE(client.statusDestroy(repost->aid));
    auto silent = client.statusRepost_status_withComment(first, "", 0);  // a repost needs no words of its own
    ASSERT_TRUE(silent);
    ASSERT_TRUE(silent->retweeted_status);
    EXPECT_EQ(silent->retweeted_status->aid, first);
    // From here on the calls go in pairs, create and then destroy, so the second has something to
    // undo and the account ends as it began.
    EXPECT_TRUE(client.favoritesCreate(first));
    EXPECT_TRUE(client.favoritesDestroy(first));
    EXPECT_TRUE(client.friendshipsCreate(5000000001));
    EXPECT_TRUE(client.friendshipsDestroy(5000000001));
    EXPECT_TRUE(client.getTrends("话题"));
}

TEST_F(SinaV1, FailuresAreRaised) {
    useDemoAccount();
    EXPECT_THROW(client.comment_commentString(0, "x"), InvalidParameterException);
    // An empty post goes out; the service's answer says why it is refused.
    try {
        // try and catch are used instead of EXPECT_THROW because the fields of the error are
        // checked. FAIL is reached when the call returns without raising.
        client.statusUpdate_inReplyToStatusId_latitude_longitude("", 0, 200.0, 200.0);
        FAIL() << "no exception";
    } catch (const ServerSideException& e) {
        EXPECT_EQ(e.error.error_code, 400);
        // Version 1 puts the precise code at the front of the error text, as in "40012:...", while
        // error_code holds the general 400. The first five characters are therefore compared.
        EXPECT_EQ(e.error.error.value_or("").substr(0, 5), "40012");
    }
    EXPECT_EQ(requestsTo(standIn, "/statuses/update.json").size(), 1u);

    standIn.script("sina_v1_host", R"({"path": "/statuses/mentions.json", "drop": true})");
    try {
        client.getMentions_maxId_count_page(Weibo::kNoBound, Weibo::kNoBound, 20, 1);
        FAIL() << "no exception";
    } catch (const ServerSideException& e) {
        EXPECT_EQ(e.error.error_code, ServerSideError::kNetErrorCode);
        EXPECT_EQ(e.error.error, "net error");
    }
    standIn.script("sina_v1_host", R"({"path": "/statuses/mentions.json", "status": 502, "body": "<html>502</html>"})");
    EXPECT_THROW(client.getMentions_maxId_count_page(Weibo::kNoBound, Weibo::kNoBound, 20, 1), ServerSideException);

    // The token is known but the secret is not its own, so the signature does not match and the
    // service answers 401.
    client.setAccessToken_Secret("sina-token-1850000001", "wrong-secret");
    try {
        client.getUserShow(1850000001);
        FAIL() << "no exception";
    } catch (const ServerSideException& e) {
        EXPECT_EQ(e.error.error_code, 401);
        EXPECT_EQ(e.error.request, "/users/show.json");
    }
    standIn.script("sina_v1_host", R"({"path": "/trends/statuses.json", "drop": true})");
    EXPECT_FALSE(client.getTrends("话题"));  // this read gives nothing instead of raising

    // Puts the right secret back. With the wrong one the service would refuse the request itself,
    // and the cut reply would not be what is tested.
    useDemoAccount();
    standIn.script("sina_v1_host", R"({"path": "/statuses/mentions.json", "cut": 30})");
    try {
        client.getMentions_maxId_count_page(Weibo::kNoBound, Weibo::kNoBound, 20, 1);
        FAIL() << "no exception";
    } catch (const ServerSideException& e) {
        EXPECT_EQ(e.error.error_code, ServerSideError::kNetErrorCode);  // a reply cut short is no reply
    }
    // Comes last, because no later request in this test could be answered. The client must raise
    // the same code as for a dropped connection.
    standIn.closePort("sina_v1_host");
    try {
        client.getUserShow(1850000001);
        FAIL() << "no exception";
    } catch (const ServerSideException& e) {
        EXPECT_EQ(e.error.error_code, ServerSideError::kNetErrorCode);
    }
}

}  // namespace
