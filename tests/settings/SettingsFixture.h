#pragma once

// The settings section against the stand-in: a launch with the demo product login stored, the settings screen
// opened from the side menu, and the steps a person takes there.

#include <gtest/gtest.h>

#include <string>

#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/OverallMsg.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/testing/Driver.h"

namespace settingstest {

struct Settings {
    hftest::StandIn standIn;
    shelltest::Shell shell;

    // Launched with `user`'s product login stored, on the settings section.
    explicit Settings(const std::string& user = "demo", const std::string& password = "demo123") {
        // The store knows no newer version, so no update offer lies over the screens.
        standIn.script("appstore_host", R"({"path": "/lookup", "status": 200,
                                            "body": "{\"resultCount\":0,\"results\":[]}"})");
        EXPECT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord(user, password));
        ui::Application::shared().launch();
        EXPECT_TRUE(ui::testing::waitFor([&] { return !shell.app->isLaunching(); }));
        shell.app->addOperateViewController(5);
        ui::testing::advance(1.0);
    }

    ui::NavigationController& stack() { return *shell.app->accountNavigat; }
    ui::ViewController* top() { return stack().topViewController().get(); }

    // Taps a text shown on the screen on top.
    void tap(const std::string& text) {
        auto* view = ui::testing::findByText(*stack().view(), text);
        ASSERT_NE(view, nullptr) << text;
        ui::testing::tap(*view);
        ui::testing::advance(1.0);
    }

    // Waits for an alert and answers it; returns its message.
    static std::string answerAlert(const std::string& button) {
        EXPECT_TRUE(ui::testing::waitFor([] { return !ui::testing::visibleAlerts().empty(); }));
        if (ui::testing::visibleAlerts().empty()) return {};
        const std::string message = ui::testing::visibleAlerts().back()->message();
        EXPECT_TRUE(ui::testing::pressAlertButton(button)) << button;
        ui::testing::advance(1.0);
        return message;
    }

    // The back item of the screen on top.
    void back() {
        auto item = top()->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(item && item->customView());
        ui::testing::tap(*item->customView());
        ui::testing::advance(1.0);
    }
};

}  // namespace settingstest
