// Writing a post and broadcasting it, as a person does it against the stand-in: text with an emoticon and a
// topic, a picture from the camera and a place, the target chooser, the send, and one result line per account;
// every service gets the post signed with that account's own credentials and posting identity.
#include "composer/ComposerFixture.h"

#include "Share_View/faceview/FacialView.h"
#include "foundation/Text.h"
#include "services/LocationProvider.h"
#include "ui/ActionSheet.h"
#include "ui/ImagePickerController.h"
#include "ui/Keyboard.h"

namespace {

using composertest::has;
using composertest::received;
namespace t = ui::testing;
using Broadcast = composertest::ComposerScreen;

TEST_F(Broadcast, APostWithEmoticonTopicPictureAndPlaceReachesEveryAccountWithItsOwnCredentials) {
    const auto data = OverallData::sharedOverallData();
    ASSERT_TRUE(t::typeInto(*composer->textView(), "周末去爬山"));
    // A topic: "##" with the cursor between the signs, then its name.
    auto* topic = t::findByImage(*composer->view(), gfx::imageNamed("1_15.png"));
    ASSERT_NE(topic, nullptr);
    t::tap(*topic);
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
    t::tap(*grids[0]->viewWithTag(6));
    EXPECT_EQ(composer->textView()->text(), "周末去爬山#登山#[赞]");

    // A photo from the camera.
    ui::ImagePickerController::setCameraPicture(gfx::Image::blank(64, 48));
    auto* picture = t::findByImage(*composer->view(), gfx::imageNamed("1_16.png"));
    ASSERT_NE(picture, nullptr);
    t::tap(*picture);
    ASSERT_TRUE(t::pressActionSheetButton("相机"));
    t::advance(1.0);
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(stack().presentedViewController());
    ASSERT_NE(picker, nullptr);
    picker->pick(gfx::Image::blank(64, 48));
    t::advance(1.0);
    ASSERT_TRUE(t::tapText("保存")) << "the photo editor opens on the photo";
    t::advance(1.0);
    ASSERT_TRUE(composer->dataImage());

    // The place where the device is, named by the map service.
    kit::LocationProvider::setSource(kit::LocationSource::at(39.98, 116.31));
    auto* place = t::findByImage(*composer->view(), gfx::imageNamed("1_12.png"));
    ASSERT_NE(place, nullptr);
    t::tap(*place);
    auto placeShown = [&] {
        for (auto* button : t::findAll<ui::Button>(*composer->view()))
            if (button->buttonType() == ui::ButtonType::RoundedRect && t::isShown(*button)) return button;
        return static_cast<ui::Button*>(nullptr);
    };
    ASSERT_TRUE(t::waitFor([&] { return placeShown() != nullptr; }));
    EXPECT_FALSE(placeShown()->currentTitle().empty());
    EXPECT_TRUE(t::visibleAlerts().empty());

    chooseAllAccounts();
    EXPECT_TRUE(t::findByImage(*composer->view(), gfx::imageNamed("19_2_6.png")));
    standIn.clearLog();
    tapSend();
    const std::string expected = label(data->sinaAccountList(), "nickname") + ":发送成功！\n" +
                                 label(data->tencentAccountList(), "nickname") + ":发送成功！\n" +
                                 label(data->easeyAccountList(), "bind_nickname") + ":发送成功！\n" +
                                 label(data->souhuAccountList(), "bind_nickname") + ":发送成功！\n";
    EXPECT_EQ(alertAfterSend(), expected);

    const auto sina = received(standIn, "sina_v2", "/statuses/upload.json");
    ASSERT_EQ(sina.size(), 1u);
    EXPECT_TRUE(has(sina[0], "OAuth2 sina-access-1850000001"));
    EXPECT_TRUE(has(sina[0], "name=\"lat\""));
    const auto tencent = received(standIn, "tencent_api", "/t/add_pic");
    ASSERT_EQ(tencent.size(), 1u);
    EXPECT_TRUE(has(tencent[0], "demo-tencent-key-2"));
    EXPECT_TRUE(has(tencent[0], "tencent-token-linxiaoyu"));
    EXPECT_TRUE(has(tencent[0], "longitude"));
    const auto netease = received(standIn, "netease", "/statuses/upload.json");
    ASSERT_EQ(netease.size(), 1u);
    EXPECT_TRUE(has(netease[0], "netease-token-6500000000000000001"));
    EXPECT_EQ(received(standIn, "netease", "/statuses/update.json").size(), 1u);
    const auto sohu = received(standIn, "sohu", "/statuses/upload.json");
    ASSERT_EQ(sohu.size(), 1u);
    EXPECT_TRUE(has(sohu[0], "sohu-token-300000001"));
    for (const auto& request : {sina[0], tencent[0], netease[0], sohu[0]}) {
        int tokens = 0;
        for (const char* token : {"sina-access-1850000001", "tencent-token-linxiaoyu",
                                  "netease-token-6500000000000000001", "sohu-token-300000001"})
            tokens += has(request, token);
        EXPECT_EQ(tokens, 1) << "each request carries its own account's token only";
    }
    // The post reached an account: the composer is empty again and the topic is remembered.
    ASSERT_TRUE(t::waitFor([&] { return composer->textView()->text().empty(); }));
    EXPECT_FALSE(composer->dataImage());
    EXPECT_EQ(ns::UserDefaults::standard().objectForKey("topicContent_1850000001").items().at(0).stringValue(),
              "登山");
}

TEST_F(Broadcast, EveryRefusalGetsItsLineAndAllFailedKeepsTheComposer) {
    const auto data = OverallData::sharedOverallData();
    standIn.script("sina_v2_host", R"({"path": "/2/statuses/update.json", "status": 400,
        "body": "{\"error\":\"repeated\",\"error_code\":20019,\"request\":\"/statuses/update.json\"}"})");
    standIn.script("tencent_api_host", R"({"path": "/api/t/add", "status": 200,
        "body": "{\"ret\":4,\"errcode\":13,\"msg\":\"repeated\",\"data\":null}"})");
    standIn.script("netease_host", R"({"path": "/statuses/update.json", "status": 400,
        "body": "{\"request\":\"/statuses/update.json\",\"error_code\":400,\"error\":\"refused\"}"})");
    standIn.script("sohu_host", R"({"path": "/statuses/update.json", "drop": true})");
    ASSERT_TRUE(t::typeInto(*composer->textView(), "一条谁也收不到的微博"));
    chooseAllAccounts();
    tapSend();
    const std::string expected = label(data->sinaAccountList(), "nickname") + ":相同微博只能发送一次！\n" +
                                 label(data->tencentAccountList(), "nickname") + ":发送失败！\n" +
                                 label(data->easeyAccountList(), "bind_nickname") + ":发送失败！\n" +
                                 label(data->souhuAccountList(), "bind_nickname") + ":发送失败！\n";
    EXPECT_EQ(alertAfterSend(), expected);
    ASSERT_TRUE(t::waitFor([&] { return !composer->isSending(); }));
    EXPECT_EQ(composer->textView()->text(), "一条谁也收不到的微博");
    // Without a place no service is sent a position.
    const auto tencent = received(standIn, "tencent_api", "/t/add");
    ASSERT_EQ(tencent.size(), 1u);
    EXPECT_FALSE(has(tencent[0], "longitude"));
    EXPECT_FALSE(has(received(standIn, "sina_v2", "/statuses/update.json").at(0), "lat="));
}

TEST_F(Broadcast, AnExpiredAccountGetsItsLineAndTheOthersStillGoOut) {
    const auto data = OverallData::sharedOverallData();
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
    EXPECT_TRUE(t::waitFor([&] { return composer->textView()->text().empty(); })) << "the post reached accounts";
}

}  // namespace
