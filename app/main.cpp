#include "AppVersion.h"
#include "Classes/ApplicationLaunch.h"
#include "tour/Tour.h"
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "foundation/Crypto.h"
#include "foundation/FileLock.h"
#include "foundation/LocalChannel.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/Url.h"
#include "services/LocationProvider.h"
#include "ui/Application.h"
#include "ui/DesktopHost.h"
#include "ui/ImagePickerController.h"
#include "ui/MemoryWatch.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// The sanitized build leaves out what system libraries keep for the life of the process, as the tests do.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" HF_SOURCE_ROOT "/tests/lsan.supp:print_suppressions=0";
}
#endif

namespace {

void printSettings() {
    for (const auto& [key, value] : BuildSettings::shared().maskedEntries()) std::cout << key << " = " << value << "\n";
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// This machine has no camera and no positioning: a desktop run may name a picture for the camera
// (HFPILOT_CAMERA_PICTURE) and describe where it is (HFPILOT_LOCATION, see kit::LocationSource::described).
void setUpDevices() {
    if (const std::string picture = environment("HFPILOT_CAMERA_PICTURE"); !picture.empty()) {
        std::string error;
        if (!ui::ImagePickerController::setCameraPictureFile(picture, &error))
            ns::log::warn("HFPILOT_CAMERA_PICTURE is not a picture: {}", error);
    }
    if (const std::string location = environment("HFPILOT_LOCATION"); !location.empty())
        kit::LocationProvider::setSource(kit::LocationSource::described(location));
}

// Where this user's running program listens for addresses handed to a second start: a name made from its home
// folder, which fits however long the folder's path is (kept in this user's runtime folder where there is one).
std::string handOverChannel() {
    std::error_code failed;
    const auto home = std::filesystem::canonical(ns::homeFolder(), failed);
    return "hfpilot-" + ns::sha1Hex(failed ? ns::homeFolder() : home.string());
}

// Held by the one program that uses the home's stores, for as long as it runs.
std::string homeLock() { return ns::appendPathComponent(ns::temporaryFolder(), "hfpilot.lock"); }

// A second start for a home in use: its address goes to the program that runs there, which may still be opening
// its window (and not listen yet); it opens nothing of its own. A program that listens but does not say it took the
// address is not asked again.
int handOverToRunningProgram(const std::string& address) {
    if (address.empty()) {
        std::cerr << "hfpilot: hfpilot already runs for " << ns::homeFolder() << "\n";
        return 1;
    }
    std::string error;
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto sent = ns::LocalChannel::send(handOverChannel(), address, &error);
        if (sent == ns::LocalChannel::Sent::taken) return 0;
        if (sent == ns::LocalChannel::Sent::notTaken) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::cerr << "hfpilot: the address cannot be handed to the hfpilot that runs for " << ns::homeFolder() << ": "
              << error << "\n";
    return 1;
}

bool isAddress(const std::string& text) { return !ns::urlScheme(text).empty(); }

// A handed address goes to the application once its launch is done: the chat application's kit is ready by then.
void handOverWhenLaunched(const std::weak_ptr<HFPilot_2_0AppDelegate>& app, const std::string& url) {
    const auto alive = app.lock();
    if (!alive) return;
    if (alive->isLaunching()) {
        ns::performAfter(0.2, [app, url] { handOverWhenLaunched(app, url); });
        return;
    }
    ui::Application::shared().handleOpenURL(url);
}

constexpr const char* kUsage =
    "usage: hfpilot [--snapshots DIR [--login NAME PASSWORD]]\n"
    "       hfpilot ADDRESS\n"
    "       hfpilot --version | --settings | --help\n"
    "\n"
    "Without options hfpilot opens its window, which needs a display.\n"
    "  ADDRESS                an address the desktop opens with hfpilot, such as the chat application's hand-back:\n"
    "                         it goes to the program this user runs, or to a new one\n"
    "  --snapshots DIR        no window: launch, show the first screen (log in with --login), then the home page,\n"
    "                         the side menu, a broadcast from the composer, the account's profile, a followed\n"
    "                         user's profile, the square and the topic list, and write each screen to DIR as PNG\n"
    "  --login NAME PASSWORD  the product account the --snapshots tour logs in with\n"
    "  --settings             print the settings in use, secrets masked\n"
    "  --version              print the version\n"
    "  --help                 print this help\n"
    "\n"
    "HFPILOT_SETTINGS names a JSON file whose entries replace the built-in settings; HFPILOT_HOME names the\n"
    "folder of the application's stores; HFPILOT_CAMERA_PICTURE a picture the camera takes; HFPILOT_LOCATION\n"
    "the position (\"latitude,longitude[,accuracy]\" or \"fail\"); HFPILOT_HELPERS the folder of hfpilot-filters,\n"
    "the photo editor's filter worker (by default hfpilot's own). With HFPILOT_MEASURE set, the --snapshots tour\n"
    "ends by printing how long the main thread stayed away from its loop each time (waits for a filter render\n"
    "apart) and the resident size.\n";

int usageError(const std::string& problem) {
    std::cerr << "hfpilot: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ns::configure(appConfiguration(BuildSettings::shared()));
    setUpDevices();
    std::string snapshots, user, password, handedOver;
    bool login = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (option == "--version") {
            std::cout << "hfpilot " << kAppVersion << "\n";
            return 0;
        }
        if (option == "--settings") {
            printSettings();
            return 0;
        }
        if (option == "--snapshots") {
            if (i + 1 >= argc) return usageError("--snapshots needs a folder");
            snapshots = argv[++i];
        } else if (option == "--login") {
            if (i + 2 >= argc) return usageError("--login needs a name and a password");
            user = argv[++i];
            password = argv[++i];
            login = true;
        } else if (!option.starts_with("-") && handedOver.empty()) {
            if (!isAddress(option)) return usageError("'" + option + "' is not an address");
            handedOver = option;
        } else {
            return usageError("unknown option '" + option + "'");
        }
    }
    if (login && snapshots.empty()) return usageError("--login goes with --snapshots");
    if (!handedOver.empty() && !snapshots.empty()) return usageError("an address is not handed to the tour");
    // One program per home: two would write the same stores.
    const auto lock = ns::FileLock::tryLock(homeLock());
    if (!lock) return handOverToRunningProgram(handedOver);
    ui::watchResidentSize();
    if (!snapshots.empty()) {
        if (!environment("HFPILOT_MEASURE").empty()) ns::RunLoop::main().setTimingMainThread(true);
        return tour::runSnapshots(snapshots, user, password);
    }

    std::shared_ptr<HFPilot_2_0AppDelegate> app;
    std::unique_ptr<ns::LocalChannel> channel;
    std::string error;
    const bool shown = ui::DesktopHost::run(
        [&] {
            app = startApplication();
            const std::weak_ptr<HFPilot_2_0AppDelegate> weak = app;
            std::string why;
            channel = ns::LocalChannel::listen(
                handOverChannel(),
                [weak](std::string url) {
                    if (isAddress(url)) handOverWhenLaunched(weak, url);
                },
                &why);
            if (!channel) ns::log::warn("addresses handed to a second start will not arrive: {}", why);
            if (!handedOver.empty()) handOverWhenLaunched(weak, handedOver);
        },
        &error);
    channel.reset();
    if (app) endApplication(app);
    if (!shown) {
        std::cerr << "hfpilot: cannot open the window: " << error << "\n"
                  << "hfpilot: it needs a display; without one, take the tour with --snapshots DIR\n";
        return 1;
    }
    return 0;
}
