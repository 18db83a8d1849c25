// Writing a post and broadcasting it, as a person does it against the stand-in: text with an emoticon and a
// topic, a picture from the camera and a place, the target chooser, the send, and one result line per account;
// every service gets the post signed with that account's own credentials and posting identity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Menu/Sent/SentViewController.h"
#include "Classes/Menu/Sent/SynchronousAccountListViewController.h"
#include "Classes/StoredLogin.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_View/faceview/FacialView.h"
#include "foundation/Crypto.h"
#include "foundation/Json.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "services/LocationProvider.h"
#include "support/StandIn.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using shelltest::Shell;
namespace t = ui::testing;

namespace {

// What one service received at a path: the whole request as text (address, headers, body).
std::vector<std::string> received(hftest::StandIn& standIn, const std::string& service, const std::string& path) {
    std::vector<std::string> out;
    const auto log = ns::parseJson(standIn.log(service));
    if (!log) return out;
    for (const ns::Value& entry : log->items()) {
        const std::string logged = entry["path"].stringValue();
        if (logged.size() < path.size() || logged.compare(logged.size() - path.size(), path.size(), path) != 0)
            continue;
        std::string whole = entry["raw_path"].stringValue() + "\n";
        for (const ns::Value& header : entry["headers"].items())
            whole += header[std::size_t{0}].stringValue() + ": " + header[1].stringValue() + "\n";
        whole += ns::base64Decode(entry["body_base64"].stringValue()).value_or("");
        out.push_back(whole);
    }
    return out;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Broadcast : ::testing::Test {
    hftest::StandIn standIn;
    std::unique_ptr<Shell> shell;
    std::shared_ptr<SentViewController> composer;

    void SetUp() override {
        shell = std::make_unique<Shell>();
        // The Sina account is the current one.
        ns::UserDefaults::standard().setObject("HFused_2.0", ns::Value("1850000001"));
        std::string error;
        const ns::Value login = Service::loginWithAllAccount_Password_ErrorMsg("demo", "demo123", &error);
        ASSERT_FALSE(login.isAbsent()) << error;
        StoredLogin::takeLogin(login);
        const auto data = OverallData::sharedOverallData();
        ASSERT_EQ(data->usedUserDic()["name"].stringValue(), "1850000001");
        // The Tencent account posts through an own application of the user's.
        ns::Value identities = data->TencentAcountSourceDic();
        ns::Value own = identities["linxiaoyu"]["鹤帆助手"];
        own.set("appkey", ns::Value("demo-tencent-key-2"));
        own.set("appSerice", ns::Value("demo-tencent-secret-2"));
        own.set("selectType", ns::Value("1"));
        ns::Value mine = ns::Value::dictionary({{"我的应用", own}});
        identities.set("linxiaoyu", mine);
        data->setTencentAcountSourceDic(identities);

        composer = std::make_shared<SentViewController>();
        shell->window->setRootViewController(std::make_shared<ui::NavigationController>(composer));
        t::settle();
    }
    void TearDown() override {
        composer.reset();
        shell.reset();
    }

    ui::NavigationController& stack() { return *composer->navigationController(); }

    std::string label(const ns::Value& list, const char* key) { return list[std::size_t{0}][key].stringValue(); }

    // Closes the keyboard with the confirm item, so the send item shows.
    void closeKeyboard() {
        auto right = composer->navigationItem().rightBarButtonItem();
        if (right->title() != "发送") t::tap(*right->customView());
        ASSERT_EQ(composer->navigationItem().rightBarButtonItem()->title(), "发送");
    }

    // Ticks the Tencent, NetEase and Sohu accounts in the chooser and stores the choice.
    void chooseAllAccounts() {
        closeKeyboard();
        auto* broadcastButton = dynamic_cast<ui::Button*>(t::findByImage(*composer->view(), gfx::imageNamed("19_2_5.png")));
        ASSERT_NE(broadcastButton, nullptr);
        t::tap(*broadcastButton);
        t::advance(1.0);
        auto chooser = std::dynamic_pointer_cast<SynchronousAccountListViewController>(stack().topViewController());
        ASSERT_NE(chooser, nullptr);
        auto& table = *chooser->accoutTable();
        for (int section = 1; section < 4; ++section) {
            table.scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Middle, false);
            t::settle();
            auto cell = table.cellForRowAtIndexPath({section, 0});
            ASSERT_NE(cell, nullptr) << section;
            ui::Button* tile = nullptr;
            for (auto* button : t::findAll<ui::Button>(*cell))
                if (button->frame().size.height == 80) tile = button;
            ASSERT_NE(tile, nullptr) << section;
            t::tap(*tile);
        }
        EXPECT_EQ(chooser->accountArray().size(), 4u);
        auto done = stack().topViewController()->navigationItem().rightBarButtonItem();
        t::tap(*done->customView());
        t::advance(1.0);
        ASSERT_EQ(stack().topViewController(), composer);
    }

    void tapSend() {
        closeKeyboard();
        t::tap(*composer->navigationItem().rightBarButtonItem()->customView());
    }

    std::string alertAfterSend() {
        if (!t::waitFor([] { return !t::visibleAlerts().empty(); })) return "(no alert)";
        const std::string message = t::visibleAlerts().back()->message();
        t::pressAlertButton("确定");
        return message;
    }
};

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
}

}  // namespace
