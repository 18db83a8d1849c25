// The NetEase and Sohu clients against the stand-in: the token legs, the own profile and posts with and without
// a picture, each signature checked by the stand-in's independent verifier.
#include "WeiBoSDK/MultiPlat/multiPlatWeibo.h"
#include "WeiBoSDK/MultiPlat/MicroBlogRequest.h"

#include "weibo/ClientLog.h"

#include "Settings/BuildSettings.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "foundation/Json.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using weibotest::requestsTo;

// Drives EaseWeibo, SohuWeibo and the lower MicroBlogRequest calls, with a StandIn of its own in
// each test that sends anything. identify gives a client its consumer pair; the token then comes
// either from the full exchange, where grant plays the person at the authorization page, or
// ready-made through setAccessToken_Secret. Posts are checked twice: by what the client returns
// and by what requestsTo finds in the log, since a false result alone can't tell a refused request
// from one never sent. Scripted replies are set up just before the call they are meant for, and a
// port is closed only near the end of a test because nothing here opens it again.
template <typename Client>
void identify(Client& client, const std::string& service) {
    client.set_consumerKey(BuildSettings::shared().string(service + "_app_key"));
    client.set_consumerSecret(BuildSettings::shared().string(service + "_app_secret"));
    client.setAuthType(2);
}

// Logs in on the authorization page of the request token; the verifier the page shows or sends back.
std::string grant(hftest::StandIn& standIn, const std::string& hostKey, const std::string& token,
                  const std::string& login, const std::string& password) {
    // Posts the form a person would fill in, so no web view is needed. The login is escaped
    // because it holds "@", which becomes %40; the password goes in as it is, so it must be made
    // of characters that need no escaping, as "wy123" is.
    const auto page = standIn.send(hostKey, "POST", "/oauth/authorize",
                                   "oauth_token=" + token + "&userId=" + ns::percentEscape(login, ns::EscapeFlavour::Unreserved) +
                                       "&passwd=" + password,
                                   {{"Content-Type", "application/x-www-form-urlencoded"}});
    std::smatch pin;
    // A page that shows the verifier carries it as a heading made of digits alone. This is tried
    // first, because an out-of-band login has no callback address to carry it.
    if (std::regex_search(page.body, pin, std::regex("<h1>([0-9]+)</h1>"))) return pin[1];
    // Otherwise the verifier is in the query of the address the login ended at. Without a "?" find
    // gives npos, and npos + 1 wraps to 0, so the whole address is parsed and normally yields no
    // such name.
    for (const auto& [name, value] : ns::parseQueryString(page.url.substr(page.url.find('?') + 1)))
        if (name == "oauth_verifier") return value;
    // Empty means that neither way gave a verifier. Callers must check for it before going on, as
    // both logins below do.
    return "";
}

// The steps depend on each other: the request token must exist before the page address can be
// built, and the verifier must be stored before the access token is asked for.
TEST(NetEase, AuthorizesWithThePinAndReadsTheProfile) {
    hftest::StandIn standIn;
    EaseWeibo client;
    identify(client, "netease");
    ASSERT_TRUE(client.requestRequestToken(EaseWeibo::apiBase()));
    // The callback "oob" is OAuth's out-of-band form: the service shows the pin to the person
    // instead of redirecting.
    EXPECT_NE(client.askUserForAuthorization().find("oauth/authenticate?oauth_token=" + client._requestToken()->key +
                                                    "&oauth_callback=oob"),
              std::string::npos);
    const std::string pin = grant(standIn, "netease_host", client._requestToken()->key, "xiaoyu@163.test", "wy123");
    ASSERT_EQ(pin.size(), 8u);
    // requestAccessToken takes no verifier argument; it is handed over through this entry in the
    // user defaults.
    ns::UserDefaults::standard().setObject("accessTokenVerifier", pin);
    ASSERT_TRUE(client.requestAccessToken(EaseWeibo::apiBase() + "oauth/access_token"));
    // The entry is shared, not owned by one client: the Sohu login below uses the same name. It
    // has to be gone after the exchange, or a later login could pick up a spent verifier.
    EXPECT_FALSE(ns::UserDefaults::standard().stringForKey("accessTokenVerifier"));
    auto profile = client.getUserShow();
    ASSERT_TRUE(profile);
    // Compared as text because the id is far above 2^53, where a double can no longer hold every
    // whole number.
    EXPECT_EQ((*profile)["id"].stringValue(), "6500000000000000001");
}

TEST(NetEase, PostsThePictureAddressAfterTheText) {
    hftest::StandIn standIn;
    EaseWeibo client;
    identify(client, "netease");
    // A ready token pair skips the token legs, so this test depends on posting alone.
    client.setAccessToken_Secret("netease-token-6500000000000000001", "netease-secret-6500000000000000001");

    ASSERT_TRUE(client.statusUpload_pic("网易 & 文字", ""));
    // With no picture the upload address must not be touched at all.
    EXPECT_TRUE(requestsTo(standIn, "/statuses/upload.json").empty());
    // The whole list is compared, so the form holds the status and nothing else, no OAuth values
    // included. An unescaped "&" in the text would have split it into two pairs.
    EXPECT_EQ(ns::parseQueryString(requestsTo(standIn, "/statuses/update.json")[0].body),
              (std::vector<std::pair<std::string, std::string>>{{"status", "网易 & 文字"}}));

    ASSERT_TRUE(client.statusUpload_pic("网易带图", weibotest::pictureBytes()));
    // The log runs oldest first and still holds the post without a picture, so the new one is at
    // index 1.
    const auto updates = requestsTo(standIn, "/statuses/update.json");
    ASSERT_EQ(updates.size(), 2u);
    const std::string status = ns::parseQueryString(updates[1].body)[0].second;
    // rfind with position 0 is a prefix test: the picture's address follows the text directly,
    // with no space between.
    EXPECT_EQ(status.rfind("网易带图http://", 0), 0u);

    // An empty post goes out, and the service refuses it.
    EXPECT_FALSE(client.statusUpload_pic("", ""));
    // The third logged request shows that the service did the refusing; a client that stopped the
    // empty text itself would also return false.
    ASSERT_EQ(requestsTo(standIn, "/statuses/update.json").size(), 3u);

    // An upload that names no picture address posts nothing, rather than the text without its picture.
    standIn.script("netease_host", R"({"path": "/statuses/upload.json", "status": 200, "body": "{\"id\":1}"})");
    EXPECT_FALSE(client.statusUpload_pic("不会单独发出", weibotest::pictureBytes()));
    // Still three: the failed upload ended the call before the update request.
    EXPECT_EQ(requestsTo(standIn, "/statuses/update.json").size(), 3u);
    // A service error inside a decodable reply is a failure.
    standIn.script("netease_host", R"({"path": "/statuses/update.json", "status": 400,
                                       "body": "{\"request\":\"/statuses/update.json\",\"error_code\":400,\"error\":\"x\"}"})");
    EXPECT_FALSE(client.statusUpload_pic("被拒绝", ""));
    standIn.script("netease_host", R"({"path": "/statuses/update.json", "drop": true})");
    EXPECT_FALSE(client.statusUpload_pic("没有回复", ""));
    // A reply that does not give the post back with its id did not post it.
    standIn.script("netease_host", R"({"path": "/statuses/update.json", "status": 200, "body": "{}"})");
    EXPECT_FALSE(client.statusUpload_pic("没有编号", ""));
    standIn.script("netease_host", R"({"path": "/statuses/update.json", "cut": 10})");
    EXPECT_FALSE(client.statusUpload_pic("半截回复", ""));
    // With the port closed both a write and a read must fail, with no reply to decode.
    standIn.closePort("netease_host");
    EXPECT_FALSE(client.statusUpload_pic("端口关了", ""));
    EXPECT_FALSE(client.getUserShow());
}

TEST(Sohu, AuthorizesAndPostsWithTheStatusEncodedBeforeSigning) {
    hftest::StandIn standIn;
    SohuWeibo client;
    identify(client, "sohu");
    ASSERT_TRUE(client.requestRequestToken(SohuWeibo::apiBase()));
    const std::string verifier = grant(standIn, "sohu_host", client._requestToken()->key, "xiaoyu@sohu.test", "sh123");
    ASSERT_FALSE(verifier.empty());
    ns::UserDefaults::standard().setObject("accessTokenVerifier", verifier);
    ASSERT_TRUE(client.requestAccessToken(SohuWeibo::apiBase() + "oauth/access_token"));
    // The user id is already known here, before the profile is read, so it comes with the access
    // token exchange.
    EXPECT_EQ(client._userid(), 300000001u);
    auto profile = client.getUserShow();
    ASSERT_TRUE(profile);
    EXPECT_EQ((*profile)["id"].stringValue(), "300000001");

    ASSERT_TRUE(client.statusUpload_pic("a b 搜狐", ""));
    EXPECT_FALSE(client.statusUpload_pic("", ""));  // goes out; the service refuses it
    const auto text = requestsTo(standIn, "/statuses/update.json");
    ASSERT_EQ(text.size(), 2u);
    // The status is encoded twice: first by the client, then with the form. A space becomes %20
    // and then %2520; the first byte of 搜, E6, becomes %E6 and then %25E6. The closing "&" shows
    // that further pairs follow.
    EXPECT_NE(text[0].body.find("status=a%2520b%2520%25E6%2590%259C%25E7%258B%2590&"), std::string::npos);
    // The signature travels in the form body here, unlike the NetEase post, whose body holds only
    // the status.
    EXPECT_NE(text[0].body.find("&oauth_signature="), std::string::npos);

    const std::string picture = weibotest::pictureBytes();
    ASSERT_TRUE(client.statusUpload_pic("搜狐带图", picture));
    const auto upload = requestsTo(standIn, "/statuses/upload.json");
    ASSERT_EQ(upload.size(), 1u);
    EXPECT_EQ(upload[0].header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    // A multipart field gets no form encoding, so only the client's own encoding is left: %E6 here
    // against %25E6 in the form post.
    EXPECT_NE(upload[0].body.find("name=\"status\"\r\n\r\n%E6%90%9C%E7%8B%90%E5%B8%A6%E5%9B%BE\r\n"), std::string::npos);
    // The picture goes out as the caller prepared it.
    EXPECT_NE(upload[0].body.find("name=\"pic\"; filename=\"sohu.png\"\r\nContent-Type: image/jpeg\r\n\r\n" + picture +
                                  "\r\n"),
              std::string::npos);
    // No file of the name given to the picture part may be left in the temporary folder after the
    // upload.
    EXPECT_FALSE(ns::fileExists(ns::appendPathComponent(ns::temporaryFolder(), "sohu.png")));
    // A reply that does not give the post back with its id did not post it.
    standIn.script("sohu_host", R"({"path": "/statuses/update.json", "status": 200, "body": "{\"error\": null}"})");
    EXPECT_FALSE(client.statusUpload_pic("没有编号", ""));
}

TEST(Sohu, ErrorsOfTheReply) {
    const struct {
        // An empty reply here means that none came at all, which is not the same as an empty text;
        // an empty error below means that the reply counts as a success.
        std::optional<std::string> reply;
        std::optional<std::string> error;
    } cases[] = {
        {std::nullopt, "网络异常"},
        {"", "网络异常"},
        {"<html>502</html>", "网络异常"},
        {R"({"code":401,"error":"signature invalid","request":"/statuses/update.json"})", "signature invalid"},
        {R"({"id":1,"text":"这条微博里有 error 这个词"})", std::nullopt},
    };
    // The last case has the word "error" inside a post's text, so the reply must be decoded and
    // its member read; a plain search for the word would reject a good post.
    for (const auto& c : cases) EXPECT_EQ(SohuWeibo::getErr(c.reply), c.error) << c.reply.value_or("(none)");

    hftest::StandIn standIn;
    SohuWeibo client;
    identify(client, "sohu");
    // The token is a known one and only its secret is wrong, so the signature is what fails.
    client.setAccessToken_Secret("sohu-token-300000001", "wrong");
    EXPECT_FALSE(client.statusUpload_pic("签名不对", ""));
    EXPECT_FALSE(client.getUserShow());
    // The right secret goes back in first, so that the failures below come from the replies and
    // not from the signature.
    client.setAccessToken_Secret("sohu-token-300000001", "sohu-secret-300000001");
    standIn.script("sohu_host", R"({"path": "/statuses/update.json", "cut": 10})");
    EXPECT_FALSE(client.statusUpload_pic("半截回复", ""));
    standIn.script("sohu_host", R"({"path": "/statuses/update.json", "status": 502, "body": "<html>502</html>"})");
    EXPECT_FALSE(client.statusUpload_pic("网页", ""));
    standIn.closePort("sohu_host");
    EXPECT_FALSE(client.statusUpload_pic("端口关了", ""));
}

// The credentials of the stand-in's demo Sohu account.
MicroBlogOauthKey demoSohuKey() {
    MicroBlogOauthKey key;
    key.consumerKey = BuildSettings::shared().string("sohu_app_key");
    key.consumerSecret = BuildSettings::shared().string("sohu_app_secret");
    key.tokenKey = "sohu-token-300000001";
    key.tokenSecret = "sohu-secret-300000001";
    return key;
}

// Goes below SohuWeibo to the call that takes address, method, key, parameters and files at once,
// and sends a plain read, a form post and an upload.
TEST(Sohu, TheOneCallRequestSignsAndSendsEachKind) {
    hftest::StandIn standIn;
    const MicroBlogOauthKey key = demoSohuKey();
    const std::string base = SohuWeibo::apiBase();

    const auto profile =
        MicroBlogRequest::syncRequestWithUrl_httpMethod_oauthKey_parameters_files(base + "users/show.json", "GET", key, {}, {});
    ASSERT_TRUE(profile);
    EXPECT_EQ((*ns::parseJson(*profile))["id"].stringValue(), "300000001");

    // Here the caller encodes the status before it is signed, whereas statusUpload_pic above is
    // given the plain text.
    const kit::oauth::Parameters status{{"status", kit::oauth::encode("一次发出")}};
    const auto text = MicroBlogRequest::syncRequestWithUrl_httpMethod_oauthKey_parameters_files(
        base + "statuses/update.json", "POST", key, status, {});
    ASSERT_TRUE(text);
    EXPECT_FALSE(SohuWeibo::getErr(text)) << *text;

    const std::string path = ns::appendPathComponent(ns::temporaryFolder(), "one-call.jpg");
    ASSERT_TRUE(ns::writeFileAtomically(path, weibotest::pictureBytes()));
    const kit::oauth::Parameters withPicture{{"status", kit::oauth::encode("一次发出带图")}};
    // The file is given by its path, and the last component of that path becomes the file name in
    // the body.
    const auto upload = MicroBlogRequest::syncRequestWithUrl_httpMethod_oauthKey_parameters_files(
        base + "statuses/upload.json", "POST", key, withPicture, {{"pic", path}});
    ASSERT_TRUE(upload);
    EXPECT_FALSE(SohuWeibo::getErr(upload)) << *upload;
    const auto uploads = requestsTo(standIn, "/statuses/upload.json");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].body.find("name=\"pic\"; filename=\"one-call.jpg\""), std::string::npos);

    // Nothing is sent without an address or a method, or with a file that cannot be read.
    EXPECT_FALSE(MicroBlogRequest::syncRequestWithUrl_httpMethod_oauthKey_parameters_files("", "GET", key, {}, {}));
    EXPECT_FALSE(MicroBlogRequest::syncRequestWithUrl_httpMethod_oauthKey_parameters_files(base + "users/show.json", "",
                                                                                           key, {}, {}));
    EXPECT_FALSE(MicroBlogRequest::syncRequestWithUrl_httpMethod_oauthKey_parameters_files(
        base + "statuses/upload.json", "POST", key, withPicture, {{"pic", path + ".missing"}}));
    // The good calls above left one upload and one profile read. Unchanged counts show that the
    // calls without a method and with an unreadable file stopped before sending.
    EXPECT_EQ(requestsTo(standIn, "/statuses/upload.json").size(), 1u);
    EXPECT_EQ(requestsTo(standIn, "/users/show.json").size(), 1u);
}

struct RecordingConnectionDelegate : MicroBlogAsyncHttpDelegate {
    std::vector<std::optional<std::string>> replies;
    // Turns false at the first call off the main thread and stays false. It starts out true, so it
    // means something only once replies has entries.
    bool onMain = true;
    void connectionDidFinish(MicroBlogConnection&, const std::optional<std::string>& reply) override {
        onMain = onMain && ns::isMainThread();
        replies.push_back(reply);
    }
};

TEST(Sohu, TheBackgroundRequestTellsItsDelegateOnTheMainThread) {
    hftest::StandIn standIn;
    const MicroBlogOauthKey key = demoSohuKey();
    const std::string profile = SohuWeibo::apiBase() + "users/show.json";
    auto delegate = std::make_shared<RecordingConnectionDelegate>();

    const auto connection = MicroBlogRequest::asyncRequestWithUrl_httpMethod_oauthKey_parameters_files_delegate(
        profile, "GET", key, {}, {}, delegate);
    ASSERT_TRUE(connection);
    // A GET carries its signed pairs in the query, so the address must go on with "?".
    EXPECT_EQ(connection->request().url.rfind(profile + "?", 0), 0u);
    // The reply is delivered on the main thread, which this test occupies, so the run loop has to
    // turn for it to arrive.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return delegate->replies.size() == 1; }, 10));
    ASSERT_TRUE(delegate->replies[0]);
    EXPECT_EQ((*ns::parseJson(*delegate->replies[0]))["id"].stringValue(), "300000001");
    // A refused request must not call the delegate either, as the wait below counts on exactly two
    // replies.
    EXPECT_FALSE(MicroBlogRequest::asyncRequestWithUrl_httpMethod_oauthKey_parameters_files_delegate(profile, "", key,
                                                                                                   {}, {}, delegate));

    // A delegate that has gone is not told; a request that gets no reply tells an empty text.
    auto gone = std::make_shared<RecordingConnectionDelegate>();
    // The test keeps only a weak pointer, and the MicroBlogAsyncHttp object ends with this
    // statement. The connection must therefore keep itself alive until it is done, and its expiry
    // is the sign that it has ended.
    std::weak_ptr<MicroBlogConnection> orphan =
        MicroBlogAsyncHttp().httpGet_queryString_delegate(profile, "", gone);
    // Drops the test's only reference before the run loop turns again, so a reply delivered there
    // finds no delegate.
    gone.reset();
    standIn.closePort("sohu_host");
    MicroBlogAsyncHttp::httpPostWithImageData_url_queryString_delegate("JPEG", SohuWeibo::apiBase() + "statuses/upload.json",
                                                                       "status=x", delegate);
    // Waits for both requests: the second reply belongs to the post, while the first connection
    // can show its end only by expiring.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return delegate->replies.size() == 2 && orphan.expired(); }, 10));
    // The expected value is an optional that holds an empty text, so a reply of nullopt would fail
    // here.
    EXPECT_EQ(delegate->replies[1], std::optional<std::string>(""));
    EXPECT_TRUE(delegate->onMain);
}

}  // namespace
