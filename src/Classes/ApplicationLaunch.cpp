#include "Classes/ApplicationLaunch.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Share_Logic/AFKReviewTroller.h"
#include "ui/Application.h"
#include "ui/Window.h"

std::shared_ptr<HFPilot_2_0AppDelegate> startApplication() {
    AFKReviewTroller::load();
    auto app = std::make_shared<HFPilot_2_0AppDelegate>();
    app->window = std::make_shared<ui::Window>();
    ui::Application::shared().setDelegate(app);
    ui::Application::shared().launch();
    return app;
}

void endApplication(std::shared_ptr<HFPilot_2_0AppDelegate>& app) {
    ui::Application::shared().setDelegate(nullptr);
    app.reset();
}
