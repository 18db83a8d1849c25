// Writing a post and broadcasting it, as a person does it against the stand-in: text with an emoticon, a topic
// and a mention, a picture from the camera and a place, the target chooser, the send, and one result line per
// account in the stored order; every service gets the post signed with that account's own credentials and posting
// identity.
#include "composer/ComposerFixture.h"

#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Classes/Menu/Sent/SynchronousSent.h"
#include "Classes/Menu/Sent/friendWithsentViewcontroller.h"
#include "Settings/BuildSettings.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "Share_View/faceview/FacialView.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "services/LocationProvider.h"
#include "ui/ActionSheet.h"
#include "ui/ImagePickerController.h"
#include "ui/Keyboard.h"

#include <filesystem>
#include <map>
#include <optional>
#include <thread>

namespace {

using composertest::has;
using composertest::received;
namespace t = ui::testing;

struct Broadcast : composertest::ComposerScreen {
    // The Sina account posts through the second demo application, with the token that application's authorization
    // page gives the account.
    void SetUp() override {
        // The base steps come first: they log in and fill the identity dictionary that the end of
        // this method reads, extends and stores back.
        ComposerScreen::SetUp();
        const std::string callback = standIn.url("product_mobile_host", "/own-callback");
        // The callback address and the account name go into a form body, so signs such as ":" and
        // "@" have to be escaped; "@" becomes "%40".
        const auto escaped = [](const std::string& text) { return ns::percentEscape(text, ns::EscapeFlavour::Unreserved); };
        const ns::HeaderList form = {{"Content-Type", "application/x-www-form-urlencoded"}};
        const auto granted = standIn.send("sina_v2_host", "POST", "/oauth2/authorize",
                                          "client_id=demo-sina-key-2&response_type=code&redirect_uri=" +
                                              escaped(callback) + "&userId=" + escaped("xiaoyu@demo.test") +
                                              "&passwd=sina123",
                                          form);
        // The code is read from the address the authorization answer ended at, not from its body.
        // Everything after "code=" (five characters) is taken, so an address ending in "?code=abc"
        // gives "abc"; this relies on the code being the last parameter.
        const auto code = granted.url.find("code=");
        ASSERT_NE(code, std::string::npos) << granted.url;
        // Trades the code for a token. OAuth wants the same redirect address here as in the
        // authorization step, which is why both requests use the one callback string.
        const auto token = ns::parseJson(standIn.send("sina_v2_host", "POST", "/oauth2/access_token",
                                                      "client_id=demo-sina-key-2&client_secret=demo-sina-secret-2"
                                                      "&grant_type=authorization_code&code=" +
                                                          granted.url.substr(code + 5) +
                                                          "&redirect_uri=" + escaped(callback),
                                                      form)
                                             .body);
        ASSERT_TRUE(token);
        ownSinaToken = (*token)["access_token"].stringValue();
        ASSERT_FALSE(ownSinaToken.empty());
        const auto data = OverallData::sharedOverallData();
        ns::Value identities = data->SinaAcountSourceDic();
        // Starts from the built-in identity's entry, so fields that are not set below stay as the
        // login stored them.
        ns::Value own = identities["1850000001"]["鹤帆助手"];
        own.set("appkey", ns::Value("demo-sina-key-2"));
        own.set("appSerice", ns::Value("demo-sina-secret-2"));
        own.set("token", ns::Value(ownSinaToken));
        own.set("tokenSerice", ns::Value(ownSinaToken));
        own.set("selectType", ns::Value("1"));
        // A selectType of "1" marks the chosen identity. The built-in one is set to "0" so that
        // exactly one of the account's two identities is chosen.
        ns::Value builtIn = identities["1850000001"]["鹤帆助手"];
        builtIn.set("selectType", ns::Value("0"));
        identities.set("1850000001", ns::Value::dictionary({{"鹤帆助手", builtIn}, {"我的应用", own}}));
        data->setSinaAcountSourceDic(identities);
    }

    // The services that were sent a post, in the order the posts came; a post of two requests counts once.
    std::vector<std::string> postedServices() {
        // An unreadable log gives an empty list, the same as no posts at all, so comparing with
        // the expected names fails in both cases.
        std::vector<std::string> out;
        const auto log = ns::parseJson(standIn.log());
        if (!log) return out;
        for (const ns::Value& entry : log->items()) {
            const std::string path = entry["path"].stringValue();
            // Paths are compared by their end because services put different prefixes before them,
            // such as "/2" for Sina and "/api" for Tencent.
            const bool post = path.ends_with("/statuses/update.json") || path.ends_with("/statuses/upload.json") ||
                              path.ends_with("/t/add") || path.ends_with("/t/add_pic");
            const std::string service = entry["service"].stringValue();
            // Drops a post only when the one before it went to the same service. NetEase's picture
            // upload followed by its text post gives one entry, while Sina, Tencent, Sina gives
            // three. Two separate posts to one service in a row would therefore also look like
            // one.
            if (post && (out.empty() || out.back() != service)) out.push_back(service);
        }
        return out;
    }

    // The temporary picture files left in the application's private temporary folder.
    static int temporaryPictures() {
        // With the error code passed in, a folder that can't be opened gives an empty iteration
        // instead of an exception, and the count is 0.
        int count = 0;
        std::error_code error;
        for (const auto& file : std::filesystem::directory_iterator(ns::temporaryFolder(), error))
            count += file.path().filename().string().starts_with("picture-");
        return count;
    }

    // Filled by SetUp from the token answer and checked to be non-empty there; an empty token
    // would be found in any request text and make the later searches meaningless.
    std::string ownSinaToken;
};

// The form of a request whose body is url-encoded, values decoded.
std::map<std::string, std::string> formOf(const std::string& request) {
    // The body is the last part of the text that received() builds, and a url-encoded body holds
    // no raw line break, so it starts after the last one. Multipart bodies do hold line breaks and
    // can't be read this way. A name that doesn't decode is kept as it came, and of repeated names
    // the last value wins.
    std::map<std::string, std::string> form;
    for (const auto& [name, value] : ns::parseQueryString(request.substr(request.rfind('\n') + 1)))
        form[ns::percentDecode(name).value_or(name)] = value;
    return form;
}

// The text grows step by step through the composer's own buttons, and each check fixes the exact
// text the next step builds on. The finished string is what the services' requests are compared
// with later.
TEST_F(Broadcast, APostWithEmoticonTopicMentionPictureAndPlaceReachesEveryAccountWithItsOwnIdentity) {
    const auto data = OverallData::sharedOverallData();
    ASSERT_TRUE(t::typeInto(*composer->textView(), "周末去爬山"));
    // A topic: "##" with the cursor between the signs, then its name.
    auto* topic = t::findByImage(*composer->view(), gfx::imageNamed("1_15.png"));
    ASSERT_NE(topic, nullptr);
    t::tap(*topic);
    // Typing goes in at the cursor, which the topic button left between the two signs, so the name
    // ends up as "#登山#" and not after an empty "##".
    ASSERT_TRUE(ui::Keyboard::shared().type("登山"));
    EXPECT_EQ(composer->textView()->text(), "周末去爬山#登山#");
    // An emoticon of the Sina keyboard at the end.
    composer->textView()->setSelectedRange({ns::utf16Length(composer->textView()->text()), 0});
    auto* faces = t::findByImage(*composer->view(), gfx::imageNamed("1_14.png"));
    ASSERT_NE(faces, nullptr);
    t::tap(*faces);
    t::advance(0.5);
    auto grids = t::findAll<SinaFacialView>(*composer->view());
    ASSERT_EQ(grids.size(), 1u);
    // The emoticon enters the text as its bracketed name, which is how it is sent to the services
    // as well.
    t::tap(*grids[0]->viewWithTag(6));
    EXPECT_EQ(composer->textView()->text(), "周末去爬山#登山#[赞]");
    // A mention of the first of the account's contacts.
    auto* mention = t::findByImage(*composer->view(), gfx::imageNamed("1_13.png"));
    ASSERT_NE(mention, nullptr);
    t::tap(*mention);
    t::advance(1.0);
    auto picker = std::dynamic_pointer_cast<friendWithsentViewcontroller>(t::topController(*shell->window));
    ASSERT_NE(picker, nullptr);
    // The contacts arrive after the picker has opened. Both the name and the cell below are read
    // from the loaded list, so the wait has to come first.
    ASSERT_TRUE(t::waitFor([&] { return !picker->isLoading(); }));
    t::settle();
    // Read before the tap, because the tap closes the picker; the name is needed to build the
    // expected text.
    const std::string mentioned = picker->contactAt({0, 0})["name"].stringValue();
    auto contact = picker->table_list->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(contact, nullptr);
    t::tap(*contact);
    t::advance(1.0);
    // The picker inserts "@", the name and one space. The space belongs to the post and is
    // expected in the requests too.
    const std::string post = "周末去爬山#登山#[赞]@" + mentioned + " ";
    EXPECT_EQ(composer->textView()->text(), post);

    // A photo from the camera.
    ui::ImagePickerController::setCameraPicture(gfx::Image::blank(64, 48));
    auto* picture = t::findByImage(*composer->view(), gfx::imageNamed("1_16.png"));
    ASSERT_NE(picture, nullptr);
    t::tap(*picture);
    ASSERT_TRUE(t::pressActionSheetButton("相机"));
    t::advance(1.0);
    auto camera = std::dynamic_pointer_cast<ui::ImagePickerController>(stack().presentedViewController());
    ASSERT_NE(camera, nullptr);
    camera->pick(gfx::Image::blank(64, 48));
    t::advance(1.0);
    ASSERT_TRUE(t::tapText("保存")) << "the photo editor opens on the photo";
    t::advance(1.0);
    // Closing the editor doesn't yet mean the bytes exist, so the test waits for them before it
    // takes their size.
    ASSERT_TRUE(t::waitFor([&] { return composer->dataImage().has_value(); })) << "the photo's bytes are made";
    // Kept now for the size check at the end, since the composer lets go of its picture after a
    // successful send.
    const std::size_t photoBytes = composer->dataImage()->size();

    // The place where the device is, named by the map service.
    kit::LocationProvider::setSource(kit::LocationSource::at(39.98, 116.31));
    auto* place = t::findByImage(*composer->view(), gfx::imageNamed("1_12.png"));
    ASSERT_NE(place, nullptr);
    t::tap(*place);
    // Recognises the place button by its rounded type and by being visible, and gives null until
    // the lookup has finished, which lets the wait below poll it. The cast on the last return is
    // needed because both returns of the lambda must have the same pointer type.
    auto placeShown = [&] {
        for (auto* button : t::findAll<ui::Button>(*composer->view()))
            if (button->buttonType() == ui::ButtonType::RoundedRect && t::isShown(*button)) return button;
        return static_cast<ui::Button*>(nullptr);
    };
    ASSERT_TRUE(t::waitFor([&] { return placeShown() != nullptr; }));
    EXPECT_FALSE(placeShown()->currentTitle().empty());
    // alertAfterSend() takes the first moment any alert is visible as the end of the send, so an
    // alert left over from the place lookup would be mistaken for the result.
    EXPECT_TRUE(t::visibleAlerts().empty());

    chooseAllAccounts();
    // With several accounts stored, the composer's broadcast button shows a different image from
    // the one chooseAllAccounts() looked for.
    EXPECT_TRUE(t::findByImage(*composer->view(), gfx::imageNamed("19_2_6.png")));
    // Clears after the chooser and before the send, so the counts below cover this broadcast
    // alone.
    standIn.clearLog();
    tapSend();
    // The expected lines follow the chooser's sections: Sina, Tencent, NetEase, Sohu. The shown
    // name is under "nickname" for the first two and under "bind_nickname" for the other two.
    const std::string expected = label(data->sinaAccountList(), "nickname") + ":发送成功！\n" +
                                 label(data->tencentAccountList(), "nickname") + ":发送成功！\n" +
                                 label(data->easeyAccountList(), "bind_nickname") + ":发送成功！\n" +
                                 label(data->souhuAccountList(), "bind_nickname") + ":发送成功！\n";
    EXPECT_EQ(alertAfterSend(), expected);

    EXPECT_EQ(postedServices(), (std::vector<std::string>{"sina_v2", "tencent_api", "netease", "sohu"}));

    // Sina: the account's token from its own application, the picture as JPEG, the place.
    const auto sina = received(standIn, "sina_v2", "/statuses/upload.json");
    ASSERT_EQ(sina.size(), 1u);
    EXPECT_TRUE(has(sina[0], "OAuth2 " + ownSinaToken));
    EXPECT_TRUE(has(sina[0], "name=\"lat\""));
    // A JPEG file begins with the bytes FF D8 FF. The search works on raw bytes because received()
    // appends the decoded body to the text.
    EXPECT_TRUE(has(sina[0], "\xFF\xD8\xFF"));
    // Tencent: signed for the user's own application with the account's token, the picture as PNG, the place.
    const auto tencent = received(standIn, "tencent_api", "/t/add_pic");
    ASSERT_EQ(tencent.size(), 1u);
    EXPECT_TRUE(has(tencent[0], "demo-tencent-key-2"));
    EXPECT_TRUE(has(tencent[0], "tencent-token-linxiaoyu"));
    EXPECT_TRUE(has(tencent[0], "longitude"));
    EXPECT_TRUE(has(tencent[0], "\x89PNG\r\n"));
    // NetEase and Sohu: the product's own applications with each binding's token; NetEase adds the uploaded
    // picture's address to the text, Sohu sends the picture with the text.
    const auto& settings = BuildSettings::shared();
    const auto netease = received(standIn, "netease", "/statuses/upload.json");
    ASSERT_EQ(netease.size(), 1u);
    EXPECT_TRUE(has(netease[0], "netease-token-6500000000000000001"));
    EXPECT_TRUE(has(netease[0], settings.string("netease_app_key")));
    // NetEase takes two requests for a picture post: the upload above, then this one with the
    // text.
    const auto neteasePost = received(standIn, "netease", "/statuses/update.json");
    ASSERT_EQ(neteasePost.size(), 1u);
    // Compares only the beginning, because the picture's address follows the text in the same
    // field.
    EXPECT_TRUE(formOf(neteasePost[0])["status"].starts_with(post)) << neteasePost[0];
    EXPECT_TRUE(has(formOf(neteasePost[0])["status"], "http")) << neteasePost[0];
    const auto sohu = received(standIn, "sohu", "/statuses/upload.json");
    ASSERT_EQ(sohu.size(), 1u);
    EXPECT_TRUE(has(sohu[0], "sohu-token-300000001"));
    EXPECT_TRUE(has(sohu[0], settings.string("sohu_app_key")));
    EXPECT_TRUE(has(sohu[0], "\xFF\xD8\xFF"));
    // Both are multipart requests, where the text stands unescaped and can be searched for
    // directly.
    for (const auto& request : {sina[0], tencent[0]}) EXPECT_TRUE(has(request, post)) << "the whole text";
    EXPECT_TRUE(has(sohu[0], ns::percentEscape(post, ns::EscapeFlavour::Unreserved))) << "encoded once more for Sohu";
    for (const auto& request : {sina[0], tencent[0], netease[0], sohu[0]}) {
        // Counts how many of the five known tokens occur in the request. The Sina account is
        // listed with two, its own application's and the one from the login, so a Sina request
        // carrying the wrong one of them, or both, is noticed as well.
        int tokens = 0;
        for (const std::string& token : {ownSinaToken, std::string("sina-access-1850000001"),
                                         std::string("tencent-token-linxiaoyu"),
                                         std::string("netease-token-6500000000000000001"),
                                         std::string("sohu-token-300000001")})
            tokens += has(request, token);
        EXPECT_EQ(tokens, 1) << "each request carries its own account's token only";
        // A loose lower bound, because the picture is not sent in one common format: Tencent gets
        // PNG while Sina and Sohu get JPEG. For a photo of 800 bytes the request must be longer
        // than 400.
        EXPECT_GT(request.size(), photoBytes / 2) << "each service got the picture";
    }
    // The post reached an account: the composer is empty again and the topic is remembered.
    ASSERT_TRUE(t::waitFor([&] { return composer->textView()->text().empty(); }));
    EXPECT_FALSE(composer->dataImage());
    // Once the composer and the send let go of the picture, the files made for the upload go with it.
    EXPECT_TRUE(t::waitFor([] { return temporaryPictures() == 0; })) << "the picture files made for the upload are gone";
    // Topics are remembered per account, with the account's id in the key, and without the "#"
    // signs. An empty list makes at(0) throw, which fails the test.
    EXPECT_EQ(ns::UserDefaults::standard().objectForKey("topicContent_1850000001").items().at(0).stringValue(),
              "登山");
}

TEST_F(Broadcast, TheLinesFollowTheStoredOrderAndAnAccountNoLongerBoundGetsItsOwn) {
    using Kind = SynchronousAccountList::ServiceKind;
    const auto data = OverallData::sharedOverallData();
    const auto first = [](const ns::Value& list) { return list[std::size_t{0}]; };
    // Saves the targets directly, in an order unlike the chooser's. The third entry has an id that
    // no bound account has, so its line can take its name only from the stored entry itself.
    SynchronousAccountList::save(ns::Value::array(
        {SynchronousAccountList::targetOf(first(data->souhuAccountList()), Kind::sohu),
         SynchronousAccountList::targetOf(first(data->tencentAccountList()), Kind::tencent),
         ns::Value::dictionary({{"bid", "999999"}, {"type", "QQ"}, {"name", "gone"}, {"nickname", "已解绑的账号"}}),
         SynchronousAccountList::targetOf(first(data->easeyAccountList()), Kind::netease),
         SynchronousAccountList::targetOf(first(data->sinaAccountList()), Kind::sina)}));
    ASSERT_TRUE(t::typeInto(*composer->textView(), "按存下的顺序发"));
    standIn.clearLog();
    tapSend();
    const std::string expected = label(data->souhuAccountList(), "bind_nickname") + ":发送成功！\n" +
                                 label(data->tencentAccountList(), "nickname") + ":发送成功！\n" +
                                 "已解绑的账号:发送失败！\n" +
                                 label(data->easeyAccountList(), "bind_nickname") + ":发送成功！\n" +
                                 label(data->sinaAccountList(), "nickname") + ":发送成功！\n";
    EXPECT_EQ(alertAfterSend(), expected);
    // Five result lines but four services: the account that is no longer bound gets its failure
    // line without any post being made for it.
    EXPECT_EQ(postedServices(), (std::vector<std::string>{"sohu", "tencent_api", "netease", "sina_v2"}));
    EXPECT_EQ(formOf(received(standIn, "sina_v2", "/statuses/update.json").at(0))["access_token"], ownSinaToken);
    EXPECT_TRUE(t::waitFor([&] { return composer->textView()->text().empty(); }));
}

TEST_F(Broadcast, EveryRefusalGetsItsLineAndAllFailedKeepsTheComposer) {
    const auto data = OverallData::sharedOverallData();
    // The four scripts cover different ways to fail. Sina answers with status 400 and an error
    // code, and NetEase with status 400 and a plain refusal.
    standIn.script("sina_v2_host", R"({"path": "/2/statuses/update.json", "status": 400,
        "body": "{\"error\":\"repeated\",\"error_code\":20019,\"request\":\"/statuses/update.json\"}"})");
    // The HTTP status is 200 here, so the failure can be seen only in the body, where "ret" is 4
    // instead of 0.
    standIn.script("tencent_api_host", R"({"path": "/api/t/add", "status": 200,
        "body": "{\"ret\":4,\"errcode\":13,\"msg\":\"repeated\",\"data\":null}"})");
    standIn.script("netease_host", R"({"path": "/statuses/update.json", "status": 400,
        "body": "{\"request\":\"/statuses/update.json\",\"error_code\":400,\"error\":\"refused\"}"})");
    // Sohu's script has neither status nor body, so the client gets no answer it could read an
    // error from.
    standIn.script("sohu_host", R"({"path": "/statuses/update.json", "drop": true})");
    ASSERT_TRUE(t::typeInto(*composer->textView(), "一条谁也收不到的微博"));
    chooseAllAccounts();
    tapSend();
    // Only Sina's repeated post has wording of its own. Tencent's answer also says "repeated", yet
    // its line is the general failure.
    const std::string expected = label(data->sinaAccountList(), "nickname") + ":相同微博只能发送一次！\n" +
                                 label(data->tencentAccountList(), "nickname") + ":发送失败！\n" +
                                 label(data->easeyAccountList(), "bind_nickname") + ":发送失败！\n" +
                                 label(data->souhuAccountList(), "bind_nickname") + ":发送失败！\n";
    EXPECT_EQ(alertAfterSend(), expected);
    // The alert can be closed before the send has fully ended. Waiting for the end first means a
    // late clearing of the text would be caught by the next check.
    ASSERT_TRUE(t::waitFor([&] { return !composer->isSending(); }));
    EXPECT_EQ(composer->textView()->text(), "一条谁也收不到的微博");
    // Without a place no service is sent a position.
    const auto tencent = received(standIn, "tencent_api", "/t/add");
    // received() compares the end of the path, so "/t/add" does not match "/t/add_pic"; this also
    // shows that the post went out as plain text.
    ASSERT_EQ(tencent.size(), 1u);
    EXPECT_FALSE(has(tencent[0], "longitude"));
    // Without a picture the Sina request is a url-encoded form, so a position would appear as
    // "lat=" and not as the multipart field name looked for in the picture test.
    EXPECT_FALSE(has(received(standIn, "sina_v2", "/statuses/update.json").at(0), "lat="));
}

// Two broadcasts with the accounts in opposite order. In each, the first account has a chosen
// application and the second has none, so anything left from the first account's identity would
// show up in the second one's request.
TEST_F(Broadcast, AnAccountWithoutAChosenIdentityPostsWithItsOwnTokenAfterOneThatHasOne) {
    const auto data = OverallData::sharedOverallData();
    const auto first = [](const ns::Value& list) { return list[std::size_t{0}]; };
    const ns::Value sina = SynchronousAccountList::targetOf(first(data->sinaAccountList()),
                                                            SynchronousAccountList::ServiceKind::sina);
    const ns::Value tencent = SynchronousAccountList::targetOf(first(data->tencentAccountList()),
                                                               SynchronousAccountList::ServiceKind::tencent);
    // Each account's identities with none of them chosen.
    const auto unchosen = [](const ns::Value& identities, const std::string& account) {
        // Changes are written to a separate value while the loop runs over the identities passed
        // in. The result holds the same accounts as before, with just the named one's flags set to
        // "0".
        ns::Value mine = identities[account];
        for (const auto& [name, identity] : identities[account].members()) {
            ns::Value off = identity;
            off.set("selectType", ns::Value("0"));
            mine.set(name, off);
        }
        ns::Value all = identities;
        all.set(account, mine);
        return all;
    };
    // Both dictionaries are kept as the setup left them: the Tencent one is put back for the
    // second half, and the Sina one is the starting point for its unchosen form.
    const ns::Value sinaIdentities = data->SinaAcountSourceDic();
    const ns::Value tencentIdentities = data->TencentAcountSourceDic();

    // Sina posts through its chosen application, then Tencent, with none chosen, through the built-in one.
    data->setTencentAcountSourceDic(unchosen(tencentIdentities, "linxiaoyu"));
    SynchronousAccountList::save(ns::Value::array({sina, tencent}));
    ASSERT_TRUE(t::typeInto(*composer->textView(), "先有应用的再没有的"));
    standIn.clearLog();
    tapSend();
    EXPECT_EQ(alertAfterSend(), label(data->sinaAccountList(), "nickname") + ":发送成功！\n" +
                                    label(data->tencentAccountList(), "nickname") + ":发送成功！\n");
    EXPECT_EQ(formOf(received(standIn, "sina_v2", "/statuses/update.json").at(0))["access_token"], ownSinaToken);
    const std::string tencentPost = received(standIn, "tencent_api", "/t/add").at(0);
    EXPECT_TRUE(has(tencentPost, "tencent-token-linxiaoyu"));
    EXPECT_TRUE(has(tencentPost, BuildSettings::shared().string("tencent_app_key")));
    // Checks that the second application's key is absent as well, since that application is still
    // in the dictionary and merely not chosen.
    EXPECT_FALSE(has(tencentPost, BuildSettings::shared().string("tencent_app_key_2")));

    // Tencent posts through its chosen application, then Sina, with none chosen, with the account's own token.
    data->setTencentAcountSourceDic(tencentIdentities);
    data->setSinaAcountSourceDic(unchosen(sinaIdentities, "1850000001"));
    SynchronousAccountList::save(ns::Value::array({tencent, sina}));
    // The first send has to be over before new text is typed, or its clearing of the composer
    // could wipe that text.
    ASSERT_TRUE(t::waitFor([&] { return !composer->isSending(); }));
    ASSERT_TRUE(t::typeInto(*composer->textView(), "反过来再发一次"));
    // Without this, at(0) below would find the first broadcast's requests instead of the second's.
    standIn.clearLog();
    tapSend();
    EXPECT_EQ(alertAfterSend(), label(data->tencentAccountList(), "nickname") + ":发送成功！\n" +
                                    label(data->sinaAccountList(), "nickname") + ":发送成功！\n");
    EXPECT_TRUE(has(received(standIn, "tencent_api", "/t/add").at(0), BuildSettings::shared().string("tencent_app_key_2")));
    // The expected token is now the "key" of the account's own record, although the application
    // with the other token is still stored for this account.
    EXPECT_EQ(formOf(received(standIn, "sina_v2", "/statuses/update.json").at(0))["access_token"],
              label(data->sinaAccountList(), "key"));
}

TEST_F(Broadcast, EachTargetsClientIsMadeAfreshWithThatAccountsPostingIdentity) {
    const auto data = OverallData::sharedOverallData();
    const ns::Value sina = data->sinaAccountList()[std::size_t{0}];
    const ns::Value tencent = data->tencentAccountList()[std::size_t{0}];
    SynchronousSent engine;
    // setWeiboTools() takes the account's record, not a stored target, and the client it makes can
    // be inspected without sending anything.
    ASSERT_TRUE(engine.setWeiboTools(tencent));
    ASSERT_NE(engine.tencentWeibo(), nullptr);
    EXPECT_EQ(engine.tencentWeibo()->appKey(), "demo-tencent-key-2");
    EXPECT_EQ(engine.sinaWeibo2(), nullptr);

    ASSERT_TRUE(engine.setWeiboTools(sina));
    ASSERT_NE(engine.sinaWeibo2(), nullptr);
    EXPECT_EQ(engine.sinaWeibo2()->_consumerKey(), "demo-sina-key-2");
    EXPECT_EQ(engine.sinaWeibo2()->Keyaccess_token(), ownSinaToken);
    EXPECT_EQ(engine.tencentWeibo(), nullptr) << "the Tencent account's client is not left for a later target";

    // Without a chosen identity a Sina account posts under the built-in one with its own token.
    ns::Value identities = data->SinaAcountSourceDic();
    // Removes the account's identities altogether, which goes further than switching their flags
    // off.
    identities.set("1850000001", ns::Value::dictionary());
    data->setSinaAcountSourceDic(identities);
    // The same engine and the same record as before, but the stored identities have changed; the
    // new key and token show that they are read again on this call.
    ASSERT_TRUE(engine.setWeiboTools(sina));
    EXPECT_EQ(engine.sinaWeibo2()->_consumerKey(), BuildSettings::shared().string("sina_app_key"));
    EXPECT_EQ(engine.sinaWeibo2()->Keyaccess_token(), sina["key"].stringValue());
}

TEST_F(Broadcast, TheEngineSendsAnAccountListedTwiceOnceAndTwoServicesBindingsOfOneIdToEach) {
    using Kind = SynchronousAccountList::ServiceKind;
    const auto data = OverallData::sharedOverallData();
    // The Tencent binding has the id of the Sina one.
    const ns::Value sinaRecord = data->sinaAccountList()[std::size_t{0}];
    ns::Value tencentRecord = data->tencentAccountList()[std::size_t{0}];
    tencentRecord.set("bid", sinaRecord["bid"]);
    // The list is stored with the changed id because a target is matched with the bound accounts;
    // one without a match would get a failure line.
    data->setTencentAccountList(ns::Value::array({tencentRecord}));
    const ns::Value sina = SynchronousAccountList::targetOf(sinaRecord, Kind::sina);
    const ns::Value tencent = SynchronousAccountList::targetOf(tencentRecord, Kind::tencent);
    standIn.clearLog();
    SynchronousSent engine;
    // Telling targets apart by id alone would drop Tencent, and not comparing them at all would
    // give four lines. Because the services alternate in the list, a second round would also show
    // up as four entries in postedServices().
    engine.sendSynchronous_Content_ImageData(ns::Value::array({sina, tencent, sina, tencent}), "各发一次", std::nullopt);
    EXPECT_EQ(engine.errSynchronousMsg(), sinaRecord["nickname"].stringValue() + ":发送成功！\n" +
                                              tencentRecord["nickname"].stringValue() + ":发送成功！\n");
    EXPECT_EQ(postedServices(), (std::vector<std::string>{"sina_v2", "tencent_api"}));
}

TEST_F(Broadcast, APictureThatDoesNotDecodeIsRefusedForEveryService) {
    const auto data = OverallData::sharedOverallData();
    using Kind = SynchronousAccountList::ServiceKind;
    const auto first = [](const ns::Value& list) { return list[std::size_t{0}]; };
    const ns::Value targets = ns::Value::array(
        {SynchronousAccountList::targetOf(first(data->sinaAccountList()), Kind::sina),
         SynchronousAccountList::targetOf(first(data->tencentAccountList()), Kind::tencent),
         SynchronousAccountList::targetOf(first(data->easeyAccountList()), Kind::netease),
         SynchronousAccountList::targetOf(first(data->souhuAccountList()), Kind::sohu)});
    const std::string garbage = "not a picture at all";
    standIn.clearLog();
    SynchronousSent engine;
    engine.sendSynchronous_Content_ImageData(targets, "带一张坏图", ns::Bytes(garbage.begin(), garbage.end()));
    // The message and the count can be read right after the call, which returns once all targets
    // have been handled.
    EXPECT_EQ(engine.errSynchronousMsg(), label(data->sinaAccountList(), "nickname") + ":发送失败！\n" +
                                              label(data->tencentAccountList(), "nickname") + ":发送失败！\n" +
                                              label(data->easeyAccountList(), "bind_nickname") + ":发送失败！\n" +
                                              label(data->souhuAccountList(), "bind_nickname") + ":发送失败！\n");
    EXPECT_EQ(engine.successCount(), 0);
    // An empty path matches the end of every logged path, so this looks at all requests to the
    // service and not just at posts.
    for (const char* service : {"sina_v2", "tencent_api", "netease", "sohu"})
        EXPECT_TRUE(received(standIn, service, "").empty()) << service << " was sent nothing";
}

TEST_F(Broadcast, ATimedBroadcastsPictureIsStoredOnceOnTheImageHostAndGarbageIsNot) {
    standIn.clearLog();
    // On a send worker, as a send stores it: pictures are never decoded on the main thread.
    std::optional<std::string> path;
    // The thread is joined at once, so the captured result is complete before it is read and the
    // local variables outlive the worker.
    std::thread([&] { path = SynchronousSent::sendImage_nType(gfx::Image::blank(20, 20)->jpegData(0.9), 0); }).join();
    ASSERT_TRUE(path.has_value());
    EXPECT_FALSE(path->empty());
    // Keeps the whole log as text. Comparing it again after the garbage picture shows that not a
    // single request was added.
    const std::string uploads = standIn.log();
    EXPECT_NE(uploads, "[]");
    const std::string garbage = "not a picture at all";
    EXPECT_FALSE(SynchronousSent::sendImage_nType(ns::Bytes(garbage.begin(), garbage.end()), 0));
    EXPECT_EQ(standIn.log(), uploads) << "nothing goes up for a picture that does not decode";
}

TEST_F(Broadcast, AnExpiredAccountGetsItsLineAndTheOthersStillGoOut) {
    const auto data = OverallData::sharedOverallData();
    // Sina is the first target, so its expired token is met before the other three have been sent,
    // and they must go out all the same.
    standIn.script("sina_v2_host", R"({"path": "/2/statuses/update.json", "status": 400,
        "body": "{\"error\":\"expired_token\",\"error_code\":21327,\"request\":\"/2/statuses/update.json\"}"})");
    ASSERT_TRUE(t::typeInto(*composer->textView(), "过期的账号不影响别人"));
    chooseAllAccounts();
    tapSend();
    const std::string expected = label(data->sinaAccountList(), "nickname") + ":微博发送失败，授权过期！\n" +
                                 label(data->tencentAccountList(), "nickname") + ":发送成功！\n" +
                                 label(data->easeyAccountList(), "bind_nickname") + ":发送成功！\n" +
                                 label(data->souhuAccountList(), "bind_nickname") + ":发送成功！\n";
    EXPECT_EQ(alertAfterSend(), expected);
    // One success is enough to empty the composer; the text stays when every account fails, as the
    // test with four refusals shows.
    EXPECT_TRUE(t::waitFor([&] { return composer->textView()->text().empty(); })) << "the post reached accounts";
}

}  // namespace
