#include "Classes/ApplicationLaunch.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Sent/SentPicture.h"
#include "Share_Logic/AFKReviewTroller.h"
#include "Share_Logic/GlobalMethods.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <chrono>
#include <filesystem>

namespace {

// What a run that ended midway left in the home: the temporary files of writes it never finished, the composer's
// picture files for uploads, draft pictures whose draft it never kept. Only files changed before this start go: a
// second's margin keeps every file this run makes, whatever the file system's clock granularity.
void removeLeftovers() {
    const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
    ns::removeUnfinishedWrites(ns::homeFolder(), before);
    TemporaryPicture::removeLeftFiles(before);
    GlobalMethods::removeDraftPicturesWithoutDraft(before);
}

}  // namespace

std::shared_ptr<HFPilot_2_0AppDelegate> startApplication() {
    removeLeftovers();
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
