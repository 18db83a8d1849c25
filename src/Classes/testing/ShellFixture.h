#pragma once

#include <memory>

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Share_Logic/OverallData.h"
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

    // The controllers whose views lie on the window, bottom to top.
    std::vector<ui::ViewController*> layers() const {
        std::vector<ui::ViewController*> out;
        for (const auto& view : window->subviews())
            if (view->viewController()) out.push_back(view->viewController());
        return out;
    }
};

}  // namespace shelltest
