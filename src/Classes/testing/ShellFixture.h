#pragma once

#include <memory>

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/StoredLogin.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace shelltest {

// A fresh application with the shell's delegate on a 320 × 480 window and an empty session state.
struct Shell {
    std::shared_ptr<ui::Window> window = ui::testing::startApplication();
    std::shared_ptr<HFPilot_2_0AppDelegate> app = std::make_shared<HFPilot_2_0AppDelegate>();

    Shell() {
        OverallData::ClearOverallData();
        app->window = window;
        ui::Application::shared().setDelegate(app);
    }
    ~Shell() {
        ui::Application::shared().resetForTesting();
        OverallData::ClearOverallData();
    }

    // Makes a Sina account current (and optionally the product account logged in).
    static void useAccount(bool productLoggedIn) {
        auto data = OverallData::sharedOverallData();
        data->setUsedUser(ns::Value::dictionary({{"name", "1850000001"}, {"nickname", "林小雨"}, {"type", "SINA"}}));
        data->setNUsedType(1);
        data->setBCheckHFAccount(productLoggedIn);
    }

    // Logs the demo product user in against the stand-in with `current` as the current account; the server's
    // message when it refuses.
    static std::string logInDemo(const std::string& current) {
        ns::UserDefaults::standard().setObject("HFused_2.0", ns::Value(current));
        std::string error;
        const ns::Value login = Service::loginWithAllAccount_Password_ErrorMsg("demo", "demo123", &error);
        if (login.isAbsent()) return error.empty() ? "refused" : error;
        StoredLogin::takeLogin(login);
        return {};
    }

    // The controllers whose views lie on the window, bottom to top.
    std::vector<ui::ViewController*> layers() const {
        std::vector<ui::ViewController*> out;
        for (const auto& view : window->subviews())
            if (view->viewController()) out.push_back(view->viewController());
        return out;
    }
};

}  // namespace shelltest
