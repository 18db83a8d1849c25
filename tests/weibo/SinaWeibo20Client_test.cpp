// The Sina API version 2 client against the stand-in: what goes out (request log) and what comes back.
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"

#include "weibo/ClientLog.h"

#include "Settings/BuildSettings.h"
#include "foundation/Text.h"
#include "ui/Application.h"

#include <gtest/gtest.h>

namespace {

using weibotest::requestsTo;

// The form post test below spells this value out in escaped form, with %2D for each hyphen, so the
// two have to change together.
const std::string kToken = "sina-access-1850000001";

struct SinaV2 : ::testing::Test {
    hftest::StandIn standIn;  // first: it points the settings at itself
    sinaWeibo20 client;

    SinaV2() {
        client.setKeyaccess_token(kToken);
        client.set_userid(1850000001);
    }
};

// The error a call raised: its code and text, or code 0 when it raised nothing.
template <typename Call>
ServerSideError raisedBy(Call call) {
    // An exception that is not a ServerSideException passes through and fails the calling test, so
    // calls expected to throw InvalidParameterException are checked with EXPECT_THROW instead.
    try {
        call();
    } catch (const ServerSideException& e) {
        return e.error;
    }
    return {};
}

TEST_F(SinaV2, ReadsTheHomeTimelineWithoutUnsetBounds) {
    auto timeline = client.getFriendsTimeline_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 5, 1);
    ASSERT_FALSE(timeline.empty());
    // 1 << 32 is 4294967296. An id cut down to 32 bits could not be above it, so this shows the id
    // keeps its full width on the way from the JSON to the object.
    EXPECT_GT(timeline[0]->aid, std::uint64_t{1} << 32);
    ASSERT_TRUE(timeline[0]->user);

    auto sent = requestsTo(standIn, "/2/statuses/friends_timeline.json");
    // ASSERT rather than EXPECT, because the next lines index sent[0] and must not run on an empty
    // log.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // The whole string is compared, so the order of the parameters counts too. Neither since_id
    // nor max_id appears, and the token travels in the query with no Authorization header beside
    // it.
    EXPECT_EQ(sent[0].rawPath, "/2/statuses/friends_timeline.json?count=5&page=1&access_token=" + kToken);
    EXPECT_EQ(sent[0].header("Authorization"), "");

    // Zero is a real bound, not an unset one: both ids go out as 0, where kNoBound left them out
    // above. The log keeps the earlier request, so this one is sent[1].
    client.getFriendsTimeline_maxId_count_page(0, 0, 5, 2);
    sent = requestsTo(standIn, "/2/statuses/friends_timeline.json");
    EXPECT_EQ(sent[1].rawPath, "/2/statuses/friends_timeline.json?since_id=0&max_id=0&count=5&page=2&access_token=" + kToken);
}

TEST_F(SinaV2, PostsChineseTextAsAFormAndRaisesTheServicesRefusal) {
    const std::string text = "你好 & = 世界 #话题#";
    // Reply id 0 means the post answers nothing, and kNoLocation leaves the longitude unset. The
    // body checked below therefore has a lat field but no reply or long field.
    auto post = client.statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, 31.23, sinaWeibo20::kNoLocation);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->text, text);
    auto sent = requestsTo(standIn, "/2/statuses/update.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawPath, "/2/statuses/update.json");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // Form fields escape everything except letters and digits, names included: access_token
    // becomes access%5Ftoken, and 31.23, written with six decimals, becomes 31%2E230000. The & and
    // = inside the text are escaped as well, so they cannot split the form.
    EXPECT_EQ(sent[0].body, "status=" + ns::percentEscape(text, ns::EscapeFlavour::LettersAndDigits) +
                                "&lat=31%2E230000&access%5Ftoken=sina%2Daccess%2D1850000001");

    // The timeline is newest first, so the post just made has to be its first entry.
    auto home = client.getFriendsTimeline_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 3, 1);
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home[0]->aid, post->aid);

    // What the composers and the broadcast engine turn into their messages, by the service's code.
    const auto repeated =
        raisedBy([&] { client.statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, 200.0, 200.0); });
    // The text is the one posted at the start of this test. The different coordinates do not make
    // it a new post for the service.
    EXPECT_EQ(repeated.error_code, 20019);
    EXPECT_EQ(repeated.error, "repeat content!");
    EXPECT_EQ(repeated.request, "/2/statuses/update.json");
}

TEST_F(SinaV2, EmptyTextsGoOutAndTheServiceAnswersThem) {
    const auto emptyPost = raisedBy([&] { client.statusUpdate_inReplyToStatusId_latitude_longitude("", 0, 200, 200); });
    EXPECT_EQ(emptyPost.error_code, 20008);
    EXPECT_EQ(emptyPost.error, "content is null!");
    // One logged request shows that the client passed the empty text on, and that the code above
    // came from the service rather than from a check in the client.
    EXPECT_EQ(requestsTo(standIn, "/2/statuses/update.json").size(), 1u);
    const auto emptyUpload =
        raisedBy([&] { client.statusUpload_pic_latitude_longitude("", weibotest::pictureBytes(), 200, 200); });
    EXPECT_EQ(emptyUpload.error_code, 20008);

    auto home = client.getFriendsTimeline_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 5, 1);
    ASSERT_FALSE(home.empty());
    const std::uint64_t first = home[0]->aid;
    EXPECT_EQ(raisedBy([&] { client.comment_commentString(first, ""); }).error_code, 20008);
    // A repost needs no words of its own.
    auto repost = client.statusRepost_status_withComment(first, "", 0);
    ASSERT_TRUE(repost);
    // The repost is a post of its own with a new id; the one it repeats hangs under
    // retweeted_status, which is where the id of the original is compared.
    ASSERT_TRUE(repost->retweeted_status);
    EXPECT_EQ(repost->retweeted_status->aid, first);
}

TEST_F(SinaV2, AnExpiredTokenIsReportedAsSuch) {
    standIn.setClock(standIn.clock() + 31 * 86400);
    const auto expired =
        raisedBy([&] { client.statusUpload_pic_latitude_longitude("过期", weibotest::pictureBytes(), 200, 200); });
    EXPECT_EQ(expired.error_code, 21327);
    EXPECT_EQ(expired.error, "expired_token");
}

TEST_F(SinaV2, UploadsAPictureWithTheTokenInTheHeaderOnly) {
    // Latitude 200.0 is no real latitude and is left out, while longitude 116.5 is sent. The two
    // coordinates are thus handled separately, as the checks for "lat" and "long" below show.
    auto post = client.statusUpload_pic_latitude_longitude("带图", weibotest::pictureBytes(), 200.0, 116.5);
    ASSERT_TRUE(post);
    EXPECT_TRUE(post->original_pic);
    auto sent = requestsTo(standIn, "/2/statuses/upload.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Authorization"), "OAuth2 " + kToken);
    EXPECT_EQ(sent[0].rawPath, "/2/statuses/upload.json");
    EXPECT_EQ(sent[0].body.find("access_token"), std::string::npos);
    const std::string contentType = sent[0].header("Content-Type");
    // 9 is the length of "boundary=". The rest of the header is taken as the boundary, which holds
    // as long as it is the last parameter.
    const std::string boundary = contentType.substr(contentType.find("boundary=") + 9);
    // rfind with position 0 can match at the start alone, so this is a "starts with" test: the
    // body opens with the delimiter and the status part, with nothing before it.
    EXPECT_EQ(sent[0].body.rfind("--" + boundary + "\r\nContent-Disposition: form-data; name=\"status\"", 0), 0u);
    // Positions are kept, not just presence, so that the order of the parts can be compared:
    // status, then pic, then long.
    const auto pic = sent[0].body.find("name=\"pic\"; filename=\"image.jpg\"");
    const auto lon = sent[0].body.find("name=\"long\"\r\n");
    EXPECT_NE(pic, std::string::npos);
    EXPECT_GT(lon, pic);
    EXPECT_EQ(sent[0].body.find("name=\"lat\""), std::string::npos);
    // The longitude is written with six decimals and is the last part: the delimiter after it
    // carries the extra "--" that ends a multipart body.
    EXPECT_NE(sent[0].body.find("\r\n116.500000\r\n--" + boundary + "--\r\n"), std::string::npos);

    // An upload without picture bytes is refused by the client itself. The log still holds just
    // the first upload afterwards.
    EXPECT_THROW(client.statusUpload_pic_latitude_longitude("没有图", "", 200.0, 200.0), InvalidParameterException);
    EXPECT_EQ(requestsTo(standIn, "/2/statuses/upload.json").size(), 1u);
}

TEST_F(SinaV2, EveryFailureReachesTheCallerWithItsCode) {
    struct Case {
        const char* rule;
        std::int32_t code;
    };
    // Two kinds of failure are told apart. A whole reply of the wrong shape is a bad reply, be it
    // an HTML page with status 502 or a JSON array with status 200 where a user object is
    // expected. A connection dropped, or a reply cut off after 20, is a net error.
    const Case cases[] = {
        {R"({"path": "/2/users/show.json", "status": 502, "headers": [["Content-Type", "text/html"]],
             "body": "<html><body><h1>502 Bad Gateway</h1></body></html>"})",
         ServerSideError::kBadReplyCode},
        {R"({"path": "/2/users/show.json", "drop": true})", ServerSideError::kNetErrorCode},
        {R"({"path": "/2/users/show.json", "cut": 20})", ServerSideError::kNetErrorCode},
        {R"({"path": "/2/users/show.json", "status": 200, "body": "[1, 2]"})", ServerSideError::kBadReplyCode},
    };
    for (const auto& c : cases) {
        // A rule is used up by one request, so the rules do not pile up. The rule text is printed
        // on failure to tell which case it was.
        standIn.script("sina_v2_host", c.rule);
        EXPECT_EQ(raisedBy([&] { client.getUserShow(1850000001); }).error_code, c.code) << c.rule;
    }
    // No script is left for this path, so the same client now gets the real user: the failures
    // before it left nothing behind that spoils later calls.
    auto user = client.getUserShow(1850000001);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->uid, 1850000001u);
    EXPECT_EQ(user->screen_name, "林小雨");

    // Error objects never stand in for the answer a caller reads, not even where the answer is decoded JSON.
    client.setKeyaccess_token("not-a-token");
    EXPECT_EQ(raisedBy([&] { client.getUserShow(1850000001); }).error_code, 21332);
    EXPECT_EQ(raisedBy([&] { client.searchFriend("林"); }).error_code, 21332);
    EXPECT_EQ(raisedBy([&] { client.getCountNumberOfUrl("http://t.cn/abc"); }).error_code, 21332);
    // The token is judged before the post. A missing post would give 20101, as deleting one twice
    // does further down, but here the answer is still 21332.
    EXPECT_EQ(raisedBy([&] { client.statusDestroy(1); }).error_code, 21332);

    // An empty token differs from an unknown one: the unknown token above went out and was refused
    // by the service, while the empty one stops the call in the client with another exception
    // type.
    client.setKeyaccess_token("");
    const auto before = requestsTo(standIn, "/2/statuses/mentions.json").size();
    EXPECT_THROW(client.getMentions_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 20, 1),
                 InvalidParameterException);
    EXPECT_THROW(client.favoriteslist_count(1, 20), InvalidParameterException);
    EXPECT_EQ(requestsTo(standIn, "/2/statuses/mentions.json").size(), before);  // nothing sent without a token

    // The good token has to be back first, or the calls below would stop at the empty token check
    // and never reach the closed port. Closing the port comes last because nothing after it could
    // be answered.
    client.setKeyaccess_token(kToken);
    standIn.closePort("sina_v2_host");
    EXPECT_EQ(raisedBy([&] {
                  client.getMentions_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 20, 1);
              }).error_code,
              ServerSideError::kNetErrorCode);
    EXPECT_EQ(raisedBy([&] { client.statusUpdate_inReplyToStatusId_latitude_longitude("关了", 0, 200, 200); })
                  .error_code,
              ServerSideError::kNetErrorCode);
}

TEST_F(SinaV2, EscapesEveryQueryValueOnce) {
    // The text tries to add a parameter of its own. The space becomes %20, & becomes %26 and =
    // becomes %3D, so it all stays inside q. Escaping twice would turn %E6 into %25E6 and fail the
    // comparison.
    client.searchFriend("林 &x=1");
    auto sent = requestsTo(standIn, "/2/search/suggestions/users.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawPath,
              "/2/search/suggestions/users.json?q=%E6%9E%97%20%26x%3D1&count=20&access_token=" + kToken);
    // The arguments are page then count, but the query has count before page.
    client.getTrends_page_count("话题", 1, 20);
    EXPECT_EQ(requestsTo(standIn, "/2/search/topics.json")[0].rawPath,
              "/2/search/topics.json?q=%E8%AF%9D%E9%A2%98&count=20&page=1&access_token=" + kToken);
    // Here the token is written ahead of page and count, and the query starts with "?&". The exact
    // string is pinned.
    client.favoriteslist_count(2, 20);
    EXPECT_EQ(requestsTo(standIn, "/2/favorites.json")[0].rawPath,
              "/2/favorites.json?&access_token=" + kToken + "&page=2&count=20");
}

TEST_F(SinaV2, ReadsCommentsCountsUsersAndLists) {
    auto timeline = client.getFriendsTimeline_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 20, 1);
    ASSERT_FALSE(timeline.empty());
    const std::uint64_t first = timeline[0]->aid;
    auto counts = client.getStatusCounts({first});
    // A literal 0 is also a null pointer constant, so the explicit size_t makes clear that this is
    // an array index and not a key such as "id".
    EXPECT_EQ(counts[std::size_t{0}]["id"].unsignedLongLongValue(), first);
    auto comment = client.comment_commentString(first, "评论一下");
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->text, "评论一下");
    auto comments = client.getComments_count_page(first, 20, 1);
    ASSERT_FALSE(comments.empty());
    // Comments come newest first too, so the one just written leads the list.
    EXPECT_EQ(comments[0]->aid, comment->aid);
    EXPECT_FALSE(client.getCommentsToMe_maxId_count_page(sinaWeibo20::kNoBound, sinaWeibo20::kNoBound, 20, 1).empty());
    auto friends = client.getUserFriends_cursor_count(1850000001, 0, 50);
    ASSERT_TRUE(friends);
    EXPECT_FALSE(friends->userList.empty());
    EXPECT_FALSE(client.getHotReposByDay(20).empty());
    EXPECT_FALSE(client.getHotTopicByDay().empty());
    EXPECT_FALSE(client.getNearbyTimeline_Long_Count_Page_Range(39.9, 116.4, 20, 1, 2000).empty());
    auto nearby = client.getNearbyUser_Long_Count_Page_Range(39.9, 116.4, 20, 1, 2000);
    ASSERT_FALSE(nearby.empty());
    EXPECT_TRUE(nearby[0]->last_at);
    EXPECT_TRUE(client.favoritesCreate(first));
    EXPECT_THROW(client.comment_commentString(0, "x"), InvalidParameterException);  // no request: checked first
}

TEST_F(SinaV2, EveryReadOfTheAccountIsAnswered) {
    const auto noBound = sinaWeibo20::kNoBound;
    auto own = client.getUserTimeline_sinceId_maxId_count_page_feature(1850000001, noBound, noBound, 20, 1, 0);
    ASSERT_FALSE(own.empty());
    for (const auto& post : own) EXPECT_EQ(post->user->uid, 1850000001u);
    for (const auto& post : client.getRepostBymeTimeline_sinceId_maxId_count_page(1850000001, noBound, noBound, 20, 1))
        EXPECT_TRUE(post->retweeted_status);
    for (const auto& comment : client.getCommentsByMe_maxId_count_page(noBound, noBound, 20, 1))
        EXPECT_EQ(comment->user->uid, 1850000001u);
    EXPECT_FALSE(client.getMentions_maxId_count_page(noBound, noBound, 20, 1).empty());
    auto followers = client.getUserFollowers_cursor_count(1850000001, 0, 20);
    ASSERT_TRUE(followers);
    EXPECT_FALSE(followers->userList.empty());
    // The result is not looked at: the call is there to show that it raises nothing, since an
    // exception would fail the test.
    client.favoriteslist_count(1, 20);
    auto home = client.getFriendsTimeline_maxId_count_page(noBound, noBound, 5, 1);
    ASSERT_FALSE(home.empty());
    auto shown = client.getStatusShow(home[0]->aid);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->aid, home[0]->aid);
    auto repost = client.statusRepost_status_withComment(home[0]->aid, "转发理由", 0);
    ASSERT_TRUE(repost);
    ASSERT_TRUE(repost->retweeted_status);
    EXPECT_EQ(repost->retweeted_status->aid, home[0]->aid);
    // The repost made above is deleted so that the second delete, on the same id, meets a post
    // that is gone and gets the service's code for that.
    EXPECT_TRUE(client.statusDestroy(repost->aid));
    EXPECT_EQ(raisedBy([&] { client.statusDestroy(repost->aid); }).error_code, 20101);  // already gone
}

TEST(SinaV2Layer, TheOAuth1AuthorizationPageIsOnTheVersion1HostWithTheProductsCallback) {
    sinaWeibo20 client;
    // The space in the key is there to be escaped: it must show up as %20 in the address. The
    // secret does not appear in the page address.
    client.set_requestToken(kit::OAuthToken{"request token", "secret", ""});
    const std::string page = client.askUserForAuthorization();
    EXPECT_EQ(page, BuildSettings::shared().string("sina_v1_host") +
                        "/oauth/authorize?oauth_token=request%20token&oauth_callback=" +
                        ns::percentEscape(BuildSettings::shared().string("sina_v2_callback"),
                                          ns::EscapeFlavour::Unreserved));
    // The application object is shared by the whole process and may hold pages opened by other
    // tests, so the last entry is the one compared.
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), page);
    // Without a request token the page names none, and the exchange that follows sends nothing.
    client.set_requestToken(std::nullopt);
    EXPECT_NE(client.askUserForAuthorization().find("?oauth_token=&oauth_callback="), std::string::npos);
    EXPECT_FALSE(client.requestAccessToken());
}

TEST(SinaV2Layer, AClosedPortGivesStatusZeroAndAnEmptyText) {
    HttpClient http;
    auto method = std::make_shared<HttpMethod>(HttpMethod::Get);
    method->setUrl("http://127.0.0.1:1/2/statuses/friends_timeline.json");
    // The HTTP layer does not throw when it cannot connect; it hands back a response with status
    // 0. The clients above it are the ones that raise a net error to their callers.
    auto response = http.executeMethod(method);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode(), 0);
    EXPECT_EQ(response->responseString(), "");
    EXPECT_EQ(http.method(), method);
}

}  // namespace
