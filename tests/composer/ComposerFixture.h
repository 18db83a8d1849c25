#pragma once

// The new-post screen on a window, the demo user logged in against the stand-in with the Sina account current,
// and the steps a person takes on it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Menu/Sent/SentViewController.h"
#include "Classes/Menu/Sent/SynchronousAccountListViewController.h"
#include "Classes/Menu/Sent/friendWithsentViewcontroller.h"
#include "Classes/StoredLogin.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "foundation/Crypto.h"
#include "foundation/Json.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace composertest {

namespace t = ui::testing;
using shelltest::Shell;

// What one service received at a path: the whole request as text (address, headers, body).
inline std::vector<std::string> received(hftest::StandIn& standIn, const std::string& service,
                                         const std::string& path) {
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

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct ComposerScreen : ::testing::Test {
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

    // Takes the camera's picture from the picture sheet: the photo editor opens on it.
    void takePhoto() {
        composer->PhotoButtonClick();
        ASSERT_TRUE(t::pressActionSheetButton("相机"));
        t::advance(1);
        ASSERT_TRUE(t::tapText("拍照"));
        t::advance(1);
    }

    void tapSend() {
        closeKeyboard();
        t::tap(*composer->navigationItem().rightBarButtonItem()->customView());
    }

    // Mentions the first contact through the mention picker of a composer, with a memory warning while the picker
    // covers it; the mentioned name, empty when the picker could not be used.
    std::string mentionFirstContactWhileLetGo(SentBaseViewController& screen) {
        auto* mention = t::findByImage(*screen.view(), gfx::imageNamed("1_13.png"));
        if (!mention) return "";
        t::tap(*mention);
        t::advance(1.0);
        auto picker = std::dynamic_pointer_cast<friendWithsentViewcontroller>(t::topController(*shell->window));
        if (!picker || !t::waitFor([&] { return !picker->isLoading(); })) return "";
        t::settle();
        ui::Application::shared().receiveMemoryWarning();
        EXPECT_FALSE(screen.isViewLoaded());
        const std::string name = picker->contactAt({0, 0})["name"].stringValue();
        t::tap(*picker->table_list->cellForRowAtIndexPath({0, 0}));
        t::advance(1.0);
        return name;
    }

    std::string alertAfterSend() {
        if (!t::waitFor([] { return !t::visibleAlerts().empty(); })) return "(no alert)";
        const std::string message = t::visibleAlerts().back()->message();
        t::pressAlertButton("确定");
        return message;
    }
};

}  // namespace composertest
