// Garbage replies through every microblog reply parser and converter: each ends in its documented failure
// (nothing, with the error record filled) or, for wrong kinds inside a good reply, in empty fields; nothing
// crashes and no garbage is passed off as a result. And the clients' debug log holds none of their secrets.
#include "WeiBoSDK/MultiPlat/multiPlatWeibo.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/parser/JsonStatusParser.h"
#include "WeiBoSDK/SinaWeibo2.0/JsonSinaWeiboParser.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"

#include "foundation/Json.h"
#include "foundation/testing/ConfigurationChange.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds the deeply nested replies of these tests; with "[" and 100000 it gives a text of nothing
// but opened arrays.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Replies that are no answer at all: none of them decodes to anything a parser may read.
const std::vector<std::string> kUndecodable = {
    "{", "[{\"id\":1,\"text\":\"cut sh", "<html><body><h1>502 Bad Gateway</h1></body></html>",
    std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "\"\xff\xfe\"", "{\"text\":\"\xc3\x28\"}", "null null",
    repeated("[", 100000),
};

// Runs each parser of both interface versions against the same bad replies and checks two things:
// that nothing comes back, and that the error record carries the expected code.
TEST(GarbageReplies, SinaParsersGiveNothingWithTheFailureNamed) {
    using Parse = std::function<bool(const std::optional<std::string>&, ServerSideError*)>;
    // The parsers differ in what they return: lists come as an optional, single records as a
    // pointer. Each lambda reduces its parser to "did it give a result", so one loop can drive
    // them all. An empty list would count as a result here, and so fail the test.
    const std::vector<std::pair<const char*, Parse>> parsers = {
        {"v1 statuses", [](auto& t, auto* e) { return JsonStatusParser::parseToStatuses_Error(t, e).has_value(); }},
        {"v1 status", [](auto& t, auto* e) { return JsonStatusParser::parseToStatus_Error(t, e) != nullptr; }},
        {"v1 comments", [](auto& t, auto* e) { return JsonStatusParser::parseToComments_Error(t, e).has_value(); }},
        {"v1 comment", [](auto& t, auto* e) { return JsonStatusParser::parseToComment_Error(t, e) != nullptr; }},
        {"v1 user", [](auto& t, auto* e) { return JsonStatusParser::parseToUser_Error(t, e) != nullptr; }},
        {"v1 page", [](auto& t, auto* e) { return JsonStatusParser::parseToFriendShip_Error(t, e) != nullptr; }},
        {"v2 statuses", [](auto& t, auto* e) { return JsonSinaWeiboParser::parseToStatuses_Error(t, e).has_value(); }},
        {"v2 status", [](auto& t, auto* e) { return JsonSinaWeiboParser::parseToStatus_Error(t, e) != nullptr; }},
        {"v2 comments", [](auto& t, auto* e) { return JsonSinaWeiboParser::parseToComments_Error(t, e).has_value(); }},
        {"v2 topics", [](auto& t, auto* e) { return JsonSinaWeiboParser::parseToTopic_Error(t, e).has_value(); }},
        {"v2 favourites", [](auto& t, auto* e) { return JsonSinaWeiboParser::parseToFavorites_Error(t, e).has_value(); }},
        {"v2 nearby", [](auto& t, auto* e) { return JsonSinaWeiboParser::parseToNearby_Error(t, e).has_value(); }},
        {"v2 user", [](auto& t, auto* e) { return JsonSinaWeiboParser::parseToUser_Error(t, e) != nullptr; }},
        {"v2 page", [](auto& t, auto* e) { return JsonSinaWeiboParser::parseToFriendShip_Error(t, e) != nullptr; }},
    };
    struct Case {
        std::optional<std::string> reply;
        std::int32_t code;
    };
    // A reply that is absent and one that is empty are told apart: the first is a bad reply, the
    // second a network error.
    std::vector<Case> cases = {{std::nullopt, ServerSideError::kBadReplyCode}, {"", ServerSideError::kNetErrorCode}};
    for (const std::string& text : kUndecodable) cases.push_back({text, ServerSideError::kBadReplyCode});
    // The service's error object where a list or a record is expected, with its fields of the wrong kinds too.
    cases.push_back({R"({"error_code":21327,"error":"expired_token","request":"/x"})", 21327});
    // The code is read from the leading digits of a string, so "21327abc" still gives 21327, and
    // the wrong kinds in the other two fields do not disturb it.
    cases.push_back({R"({"error_code":"21327abc","error":["x"],"request":{"a":1}})", 21327});
    // A code too large for 32 bits is held at the largest value, 2147483647, instead of wrapping
    // round to some other code.
    cases.push_back({R"({"error_code":99999999999999999999,"error":null})", std::numeric_limits<std::int32_t>::max()});
    for (const auto& [name, parse] : parsers) {
        for (const Case& c : cases) {
            // A fresh record for each case, so a code left by the case before cannot satisfy the
            // check.
            ServerSideError error;
            // The message shows at most 40 characters of the reply, which keeps the 100000
            // brackets out of the test output.
            EXPECT_FALSE(parse(c.reply, &error)) << name << ": " << c.reply.value_or("(none)").substr(0, 40);
            EXPECT_EQ(error.error_code, c.code) << name << ": " << c.reply.value_or("(none)").substr(0, 40);
            // The error record is optional: with a null pointer the parser must still refuse, and
            // must not write through it.
            EXPECT_FALSE(parse(c.reply, nullptr)) << name;
        }
    }
    // Version 1 reads lists from a reply that is itself an array, records from an object: the other kind is
    // no answer either.
    for (const char* wrongKind : {R"({"statuses":[]})", "42", "\"text\"", "true", "null"}) {
        ServerSideError error;
        EXPECT_FALSE(JsonStatusParser::parseToStatuses_Error(std::string(wrongKind), &error)) << wrongKind;
        EXPECT_EQ(error.error_code, ServerSideError::kBadReplyCode) << wrongKind;
    }
    // An array holding one good post is refused as well: a single post is not unwrapped from a
    // list. Both versions read a post from an object, so both are checked here.
    for (const char* wrongKind : {"[]", "[{\"id\":1}]", "42", "null"}) {
        ServerSideError v1, v2;
        EXPECT_FALSE(JsonStatusParser::parseToStatus_Error(std::string(wrongKind), &v1)) << wrongKind;
        EXPECT_FALSE(JsonSinaWeiboParser::parseToStatus_Error(std::string(wrongKind), &v2)) << wrongKind;
        EXPECT_EQ(v1.error_code, ServerSideError::kBadReplyCode) << wrongKind;
        EXPECT_EQ(v2.error_code, ServerSideError::kBadReplyCode) << wrongKind;
    }
}

// Every field of a post, its author and its reposted post replaced by each wrong kind: the reply still reads,
// the wrong fields read as empty or zero, ids keep to their 64 bits.
TEST(GarbageReplies, WrongKindsInsideAPostReadAsEmptyFields) {
    // The numbers probe the edges: one below the least signed 64-bit value, one above the greatest
    // unsigned one, a number close to the limit of a double, and a fraction.
    const std::vector<std::string> wrongKinds = {"null", "true", "[]", "{}", "[1,2]", "{\"a\":{}}", "\"\"",
                                                 "\"not a number\"", "-1", "1e308", "-9223372036854775809",
                                                 "18446744073709551616", "0.5"};
    for (const std::string& wrong : wrongKinds) {
        // The wrong value is pasted in as raw JSON, so each entry must be valid JSON by itself.
        // With -1 the post begins {"id":-1,"text":-1 and goes on the same way.
        const std::string post = R"({"id":)" + wrong + R"(,"text":)" + wrong + R"(,"created_at":)" + wrong +
                                 R"(,"source":)" + wrong + R"(,"reposts_count":)" + wrong + R"(,"comments_count":)" +
                                 wrong + R"(,"latitude":)" + wrong + R"(,"original_pic":)" + wrong +
                                 R"(,"in_reply_to_user_id":)" + wrong + R"(,"retweeted_status":)" + wrong +
                                 R"(,"user":{"id":)" + wrong + R"(,"screen_name":)" + wrong + R"(,"followers_count":)" +
                                 wrong + R"(,"status":)" + wrong + R"(,"distance":)" + wrong + "}}";
        // The first character tells the kind. A quoted value is right for the text fields, so they
        // are present even when the string is empty; an object is right for the reposted post, so
        // even {} yields one. Add a value of another kind to the list and these two tests still
        // sort it.
        const bool text = wrong.front() == '"', object = wrong.front() == '{';
        // Both versions must agree on the same post, field by field.
        for (const auto& status : {JsonStatusParser::parseToStatus_Error(post, nullptr),
                                   JsonSinaWeiboParser::parseToStatus_Error(post, nullptr)}) {
            ASSERT_TRUE(status) << wrong;
            EXPECT_EQ(status->text.has_value(), text) << wrong;
            EXPECT_EQ(status->original_pic.has_value(), text) << wrong;
            // The author is written as an object in each round, so it must be there however bad
            // its own fields are.
            ASSERT_TRUE(status->user) << wrong;
            EXPECT_EQ(status->user->screen_name.has_value(), text) << wrong;
            EXPECT_EQ(status->retweeted_status != nullptr, object) << wrong;
        }
        // The list holds the wrong value itself and then an object built from it. The second is a
        // comment in each round, the first only when it is an object: {} gives 2, -1 gives 1.
        const std::string comments = R"({"comments":[)" + wrong + "," + R"({"id":)" + wrong + R"(,"user":)" + wrong +
                                     R"(,"status":)" + wrong + R"(,"reply_comment":)" + wrong + "}]}";
        const auto list = JsonSinaWeiboParser::parseToComments_Error(comments, nullptr);
        ASSERT_TRUE(list) << wrong;
        EXPECT_EQ(list->size(), object ? 2u : 1u) << "only objects become comments: " << wrong;
    }
    // The largest unsigned 64-bit number. Reading it through a double or a signed integer would
    // change it, so this shows that ids take neither way.
    const auto big = JsonStatusParser::parseToStatus_Error(std::string(R"({"id":18446744073709551615})"), nullptr);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->aid, 18446744073709551615u);
}

TEST(GarbageReplies, RepostsNestedAsDeepAsAReplyMayBeAreRead) {
    const int depth = 500;  // just inside what the JSON reader accepts
    // 500 posts, each inside the one before, around an empty innermost one: 501 objects deep.
    const std::string sina = repeated(R"({"id":1,"retweeted_status":)", depth) + "{}" + repeated("}", depth);
    ASSERT_TRUE(JsonStatusParser::parseToStatus_Error(sina, nullptr));
    ASSERT_TRUE(JsonSinaWeiboParser::parseToStatus_Error(sina, nullptr));
    // The Tencent envelope adds two objects and an array around the same nesting, 504 levels in
    // all. Anyone raising the depth has to leave room for these three.
    const std::string tencent = R"({"ret":0,"data":{"info":[)" + repeated(R"({"type":2,"id":"1","source":)", depth) +
                                "{}" + repeated("}", depth) + "]}}";
    const auto tweets = JsonSource::parseToSource(tencent);
    ASSERT_TRUE(tweets);
    // The nested posts belong to the outer one and are not entries of the list, so the count is 1.
    ASSERT_EQ(tweets->size(), 1u);
    // Parsing alone is not enough: the converters are also handed a post whose source chain is 500
    // deep.
    EXPECT_TRUE(JsonSource::SourceToStatus(tweets->front()));
    EXPECT_TRUE(JsonSource::SourceToComment(tweets->front()));
}

TEST(GarbageReplies, TencentRepliesThatAreNoAnswerGiveNothing) {
    // A copy, because the cases below are added to it and the shared list must stay as it is for
    // the other tests.
    std::vector<std::string> cases = kUndecodable;
    // A reply counts only when ret is present and 0. The last two cases hold a good entry but have
    // ret missing or null, which must not pass for 0; the three before them have the right ret but
    // no usable data.
    for (const char* text : {"", "[]", "42", "null", "\"ok\"", R"({"ret":3,"msg":"error","data":{"info":[]}})",
                             R"({"ret":"3","data":{"info":[]}})", R"({"ret":0,"data":null})", R"({"ret":0,"data":[]})",
                             R"({"ret":0,"data":"info"})", R"({"data":{"info":[{"id":"1"}]}})",
                             R"({"ret":null,"data":{"info":[{"id":"1"}]}})"})
        cases.push_back(text);
    for (const std::string& reply : cases) {
        EXPECT_FALSE(JsonSource::parseToSource(reply)) << reply.substr(0, 40);
        EXPECT_FALSE(JsonSource::parseToSourceMention(reply)) << reply.substr(0, 40);
        EXPECT_FALSE(JsonSource::parseToUser(reply)) << reply.substr(0, 40);
    }
    // Wrong kinds inside a reply that counts read as empty fields.
    for (const char* wrong : {"null", "[]", "{}", "\"x\"", "-1", "99999999999999999999", "true"}) {
        // The wrong value stands in three places: as the user, as a bare entry of the list, and in
        // each field of a second entry.
        const std::string reply = std::string(R"({"ret":0,"data":{"user":)") + wrong + R"(,"info":[)" + wrong +
                                  R"(,{"id":)" + wrong + R"(,"origtext":)" + wrong + R"(,"image":)" + wrong +
                                  R"(,"type":)" + wrong + R"(,"source":)" + wrong + R"(,"music":)" + wrong +
                                  R"(,"head":)" + wrong + R"(,"timestamp":)" + wrong + "}]}}";
        const bool text = wrong[0] == '"', object = wrong[0] == '{';
        const auto tweets = JsonSource::parseToSource(reply);
        ASSERT_TRUE(tweets) << wrong;
        // The built entry is an object and is read in each round; the bare one is read only if it
        // is an object too, so {} gives 2 and the rest give 1.
        ASSERT_EQ(tweets->size(), object ? 2u : 1u) << wrong;
        // The last entry is the built one in either case, since the bare value comes before it.
        const auto& tweet = *tweets->back();
        EXPECT_EQ(tweet.origtext.has_value(), text) << wrong;
        EXPECT_EQ(tweet.head.has_value(), text) << wrong;
        const auto post = JsonSource::SourceToStatus(tweets->back());
        ASSERT_TRUE(post) << wrong;
        // None of these kinds is a usable picture list, so the converted post has no thumbnail.
        EXPECT_FALSE(post->thumbnail_pic) << wrong;
    }
}

TEST(GarbageReplies, SohuErrorsOfGarbageAreTheNetworkFailure) {
    for (const std::string& reply : kUndecodable) EXPECT_EQ(SohuWeibo::getErr(reply), "网络异常") << reply.substr(0, 40);
    for (const char* reply : {"[]", "42", "null"}) EXPECT_EQ(SohuWeibo::getErr(std::string(reply)), "网络异常") << reply;
    // An error that is an object is handed back as its JSON text, so what the service said is not
    // lost.
    EXPECT_EQ(SohuWeibo::getErr(std::string(R"({"error":{"code":1}})")), R"({"code":1})");
    // A null error beside other data means there was no error, which is told apart from the
    // network failure by an empty result.
    EXPECT_EQ(SohuWeibo::getErr(std::string(R"({"error":null,"id":1})")), std::nullopt);
}

// The clients' debug lines (a failed exchange names its address) carry no token, secret, signature or
// position: every client is signed in and sends to a closed port.
TEST(GarbageReplies, SignedRequestsLeaveNoSecretInTheDebugLog) {
    // HFPILOT_HOME must be set for this test and name a folder it may write to: a std::string
    // cannot be made from a null pointer.
    const std::string settings = std::string(std::getenv("HFPILOT_HOME")) + "/closed-hosts.json";
    {
        // The inner block matters: leaving it closes the stream, so the whole file is on disk
        // before its path is put in the environment.
        std::ofstream out(settings);
        out << "{";
        // Empty for the first host and a comma from then on, which keeps the file valid JSON.
        const char* separator = "";
        for (const char* key : {"sina_v1_host", "sina_v2_host", "tencent_api_host", "tencent_token_host",
                                "netease_host", "sohu_host", "map_host"}) {
            out << separator << '"' << key << "\": \"http://127.0.0.1:1\"";
            separator = ", ";
        }
        out << "}";
    }
    ::setenv("HFPILOT_SETTINGS", settings.c_str(), 1);
    // Debug lines must be switched on, or the log would be empty and the search for secrets would
    // pass without proving anything. The object is named so that it lasts to the end of the test.
    const ns::test::ConfigurationChange debugLog([](ns::Configuration& c) { c.logLevel = "debug"; });

    // In order: consumer key, consumer secret, token, token secret and the OAuth 2.0 token, then
    // the position. The last two must spell the coordinates exactly as the calls below send them,
    // or the search would miss them.
    const std::vector<std::string> secrets = {"ck-Secret-1", "cs-Secret-2", "tk-Secret-3", "ts-Secret-4",
                                              "at-Secret-5", "31.2304", "121.4737"};
    // Capture starts before the first client exists, so lines written while one is built or given
    // its keys are searched too.
    testing::internal::CaptureStderr();
    Weibo sina;
    sina.set_consumerKey(secrets[0]);
    sina.set_consumerSecret(secrets[1]);
    sina.setAccessToken_Secret(secrets[2], secrets[3]);
    // The clients report a failed exchange differently: the two Sina ones throw, the Tencent, Sohu
    // and Netease ones return an empty result. Each call must fail, since no host can be reached.
    EXPECT_THROW(sina.statusUpdate_inReplyToStatusId_latitude_longitude("hi", 0, 31.2304, 121.4737),
                 ServerSideException);
    EXPECT_THROW(sina.getFriendsTimeline_maxId_count_page(Weibo::kNoBound, Weibo::kNoBound, 5, 1), ServerSideException);

    sinaWeibo20 sina2;
    sina2.setKeyaccess_token(secrets[4]);
    EXPECT_THROW(sina2.getStatusShow(1), ServerSideException);
    EXPECT_THROW(sina2.statusUpdate_inReplyToStatusId_latitude_longitude("hi", 0, 31.2304, 121.4737),
                 ServerSideException);

    QQWeibo tencent;
    tencent.setAppKey(secrets[0]);
    tencent.setAppSecret(secrets[1]);
    tencent.setTokenKey(secrets[2]);
    tencent.setTokenSecret(secrets[3]);
    EXPECT_FALSE(tencent.getHomeLine_pageTime_nReqNum(0, "0", 5));
    EXPECT_FALSE(tencent.sendWeiboWithAddress_Longitude_Latitude("hi", 121.4737, 31.2304));
    // Here the position travels as one text instead of two numbers, a second way it could reach
    // the log.
    EXPECT_FALSE(tencent.getAddress("121.4737,31.2304"));

    SohuWeibo sohu;
    sohu.set_consumerKey(secrets[0]);
    sohu.set_consumerSecret(secrets[1]);
    sohu.set_accessToken(kit::OAuthToken{secrets[2], secrets[3], ""});
    EXPECT_FALSE(sohu.getUserShow());
    EaseWeibo netease;
    netease.set_consumerKey(secrets[0]);
    netease.set_consumerSecret(secrets[1]);
    netease.set_accessToken(kit::OAuthToken{secrets[2], secrets[3], ""});
    EXPECT_FALSE(netease.getUserShow());
    const std::string log = testing::internal::GetCapturedStderr();

    // Guards the checks after it: unless the failed exchanges really were logged, finding no
    // secret would mean nothing.
    EXPECT_NE(log.find("127.0.0.1:1"), std::string::npos) << "the failed exchanges are logged:\n" << log;
    for (const std::string& secret : secrets) EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
    // The signature is worked out for each request and cannot be listed beforehand, so its
    // parameter name is searched for instead.
    EXPECT_EQ(log.find("oauth_signature"), std::string::npos) << log;
}

}  // namespace
