#include "tour/Tour.h"

#include "Classes/ApplicationLaunch.h"
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Login/LoginHomeViewController.h"
#include "Classes/Menu/Login/LoginViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/AccountSections.h"
#include "Share_View/BaseMenuViewController.h"
#include "Share_View/NewBaseAccountListViewController.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideException.h"
#include "foundation/Log.h"
#include "foundation/MainThreadTimes.h"
#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/UrlLoader.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Idle.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <iostream>
#include <mutex>

namespace tour {

namespace {

// With HFPILOT_MEMORY_WARNINGS set, each step ends with a memory warning, as a phone short of memory sends them:
// every covered screen lets its view go and must come back as it was.
bool warnsAfterEachStep() {
    static const bool warns = [] {
        const char* value = std::getenv("HFPILOT_MEMORY_WARNINGS");
        return value && *value && std::string(value) != "0";
    }();
    return warns;
}

void waitForRest() {
    // Replies and pictures arrive from workers, and one may start the next: the screen rests once none runs.
    while (!ui::waitUntilIdle(2)) {
        if (ns::runningWorkers() == 0) {
            ns::log::debug("still busy: {} animations, a task due in {:.2f} s",
                           ui::Animator::shared().running().size(), ns::RunLoop::main().secondsToNextTask());
            return;
        }
        if (!ns::RunLoop::main().runUntil([] { return ns::runningWorkers() == 0; }, kLongestLoad)) {
            ns::log::warn("a screen is taken with {} loads still running", ns::runningWorkers());
            return;
        }
    }
}

}  // namespace

void settle() {
    waitForRest();
    if (!warnsAfterEachStep()) return;
    ui::Application::shared().receiveMemoryWarning();
    waitForRest();
}

void waitUntil(const std::function<bool()>& done, double seconds) {
    ns::RunLoop::main().runUntil(done, seconds);
    settle();
}

bool shoot(ui::Window& window, const std::filesystem::path& dir, const std::string& name) {
    static int taken = 0;
    // Laying the screen out makes its rows, which start loading their pictures: it is taken once they arrived.
    window.layoutIfNeeded();
    settle();
    window.layoutIfNeeded();
    std::string error;
    const auto path = dir / fmt::format("{:02d}-{}.png", ++taken, name);
    bool written;
    {
        const ns::MainThreadTimes::Unmeasured camera;  // a person looks at the screen; nobody waits for a PNG
        written = ui::renderToPng(window, path, 2, &error);
    }
    if (!written) {
        std::cerr << "hfpilot: " << path.string() << ": " << error << "\n";
        return false;
    }
    std::cout << "hfpilot: " << path.string() << std::endl;  // as each is written, for a person watching
    return true;
}

AccountPlace currentAccountPlace() {
    const std::string name = OverallData::sharedOverallData()->usedUserDic()["name"].stringValue();
    for (int section = 0; section < 2; ++section) {
        const ns::Value accounts = AccountSections::accounts(section);
        for (std::size_t i = 0; accounts.isArray() && i < accounts.size(); ++i)
            if (accounts[i]["name"].stringValue() == name) return {section, static_cast<int>(i)};
    }
    return {};
}

namespace {

// The update offer comes with the launch; a person answers it before looking at anything else.
void answerUpdateOffer() {
    for (const auto& alert : ui::Application::shared().visibleAlerts())
        if (alert->buttonTitleAtIndex(alert->cancelButtonIndex()) == "忽略") alert->tapButton(alert->cancelButtonIndex());
    settle();
}

// What the tour cost, when measured: the main thread's stretches away from its loop, its deliberate waits apart,
// and the resident size.
void reportMeasures() {
    const ns::MainThreadTimes* times = ns::RunLoop::main().mainThreadTimes();
    if (!times) return;
    constexpr double kMegabyte = 1 << 20;
    const ns::Durations& stretches = times->stretches();
    const ns::Durations& waits = times->deliberateWaits();
    std::cout << fmt::format("hfpilot: main-thread stretches: {}, the longest {:.1f} ms, 99% within {:.1f} ms\n"
                             "hfpilot: main-thread waits for a filter render, apart: {}, the longest {:.1f} ms\n"
                             "hfpilot: resident size: peak {:.1f} MB, at the end {:.1f} MB\n",
                             stretches.count(), stretches.longest() * 1000, stretches.percentile(0.99) * 1000,
                             waits.count(), waits.longest() * 1000,
                             static_cast<double>(ns::peakResidentBytes()) / kMegabyte,
                             static_cast<double>(ns::residentBytes()) / kMegabyte);
}

// Whether a person sees the view: neither it nor a view holding it is hidden or transparent.
bool seen(const ui::View& view) {
    if (view.isHidden() || view.alpha() == 0) return false;
    const auto holder = view.superview();
    return !holder || seen(*holder);
}

bool onHomePage(HFPilot_2_0AppDelegate& app) {
    return app.homePageNavigat && app.homePageNavigat->view()->window();
}

// The service calls that failed while it lives, as the request layer and the readers of replies tell them from the
// threads sending them. An address is said once, with the first why told: a reply that never came whole is told
// again by its reader as unreadable.
class FailedCalls {
public:
    FailedCalls() {
        ns::UrlLoader::setFailureObserver([told = told_](const std::string& address, const std::string& why) {
            const std::lock_guard lock(told->mutex);
            if (std::find(told->addresses.begin(), told->addresses.end(), address) != told->addresses.end()) return;
            told->addresses.push_back(address);
            told->calls.push_back("the call to " + address + " failed: " + why);
        });
    }
    ~FailedCalls() { ns::UrlLoader::setFailureObserver({}); }
    FailedCalls(const FailedCalls&) = delete;
    FailedCalls& operator=(const FailedCalls&) = delete;

    // Each call that failed, once, in the order told; "" when none did.
    std::string said() const {
        const std::lock_guard lock(told_->mutex);
        std::string all;
        for (const auto& call : told_->calls) all += (all.empty() ? "" : "; ") + call;
        return all;
    }

private:
    struct Told {
        std::mutex mutex;
        std::vector<std::string> addresses;
        std::vector<std::string> calls;
    };
    std::shared_ptr<Told> told_ = std::make_shared<Told>();
};

}  // namespace

// Switchers closed earlier stay transparent in the views, so the one open is the one seen.
bool pickAccount(ui::Window& window, BaseMenuViewController& screen, AccountPlace place) {
    screen.accountListButton();
    settle();
    auto* switcher = static_cast<ui::TableView*>(ui::findView(window, [](ui::View& view) {
        auto* table = dynamic_cast<ui::TableView*>(&view);
        return table && std::dynamic_pointer_cast<NewBaseAccountListViewController>(table->dataSource()) && seen(view);
    }));
    auto row = switcher ? switcher->cellForRowAtIndexPath({place.section, 0}) : nullptr;
    auto* tile = row ? ui::findView(row->contentView(), [&](ui::View& view) {
        return dynamic_cast<ui::Button*>(&view) && view.tag() == place.index;
    })
                     : nullptr;
    if (!tile) return false;
    static_cast<ui::Button*>(tile)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    return true;
}

std::string failureText(const std::exception& failure) {
    if (const auto* refused = dynamic_cast<const ServerSideException*>(&failure))
        return fmt::format("the service refused the call: {} (error {})",
                           readable(refused->error.error.value_or("no reason given")), refused->error.error_code);
    return readable(failure.what());
}

std::string readable(const std::string& said) {
    // One line of text, not markup: a page or raw bytes would garble the stream a person reads.
    if (said.empty()) return "no reason given";
    const bool text = ns::validUtf8(said) &&
                      std::none_of(said.begin(), said.end(), [](char c) {
                          return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f || c == '<';
                      });
    return text ? said : fmt::format("a reply that is not a message ({} bytes)", said.size());
}

bool cannot(const std::string& why) {
    std::cerr << "hfpilot: " << why << "\n";
    return false;
}

void offMain(const std::function<void()>& call) {
    struct Outcome {
        bool ended = false;
        std::exception_ptr raised;
    };
    auto outcome = std::make_shared<Outcome>();
    ns::startWorker([outcome, call] {
        std::exception_ptr raised;
        try {
            call();
        } catch (...) {
            raised = std::current_exception();
        }
        ns::performOnMain([outcome, raised] {
            outcome->raised = raised;
            outcome->ended = true;
        });
    });
    // Every service call ends by its deadline, so the call does too.
    while (!outcome->ended) ns::RunLoop::main().runUntil([&] { return outcome->ended; }, kLongestLoad);
    if (outcome->raised) std::rethrow_exception(outcome->raised);
}

Launch launch() {
    const FailedCalls failed;
    auto app = startApplication();
    waitUntil([&] { return !app->isLaunching(); });
    answerUpdateOffer();
    const std::string calls = failed.said();
    return {app, calls.empty() || cannot("the launch failed: " + calls)};
}

bool takeSteps(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir, const std::vector<Step>& steps) {
    bool ok = true;
    for (const auto& step : steps) {
        std::string why;
        bool went = false;
        const FailedCalls failed;
        try {
            went = step.walk(app, dir);
        } catch (const std::exception& e) {
            why = failureText(e);
        } catch (...) {
            why = "an unknown failure";
        }
        // A screen may show well enough with a call of its behind it failed; the step still did not go well.
        settle();
        const std::string calls = failed.said();
        if (!calls.empty()) why += (why.empty() ? "" : "; ") + calls;
        if (went && calls.empty()) continue;
        ok = false;
        std::cerr << "hfpilot: the " << step.name << " step failed" << (why.empty() ? "" : ": " + why) << "\n";
    }
    return ok;
}

int runSnapshots(const std::filesystem::path& dir, const std::string& user, const std::string& password) {
    std::error_code notMade;
    std::filesystem::create_directories(dir, notMade);
    if (notMade) {
        std::cerr << "hfpilot: " << dir.string() << ": " << notMade.message() << "\n";
        return 1;
    }
    auto launchedApp = launch();
    auto& app = launchedApp.app;
    bool ok = firstUseGuideTour(*app, dir) && launchedApp.callsWentWell;
    ok = shoot(*app->window, dir, "first-screen") && ok;
    if (!user.empty() && app->loginNavigat && app->loginNavigat->view()->window()) {
        auto welcome = std::dynamic_pointer_cast<LoginHomeViewController>(app->loginNavigat->topViewController());
        if (welcome) welcome->loginButtonClick();
        settle();
        auto login = std::dynamic_pointer_cast<LoginViewController>(app->loginNavigat->topViewController());
        if (!login) {
            cannot("could not log in as " + user + ": the login screen did not open");
            endApplication(app);
            return 1;
        }
        login->field(0)->setText(user);
        login->field(1)->setText(password);
        ok = shoot(*app->window, dir, "login") && ok;
        login->loginButtonClick();
        // The login ends on the home page, or with its panel gone and what the server said in an alert.
        waitUntil([&] { return onHomePage(*app) || !login->isPanelShown(); }, 3 * kLongestLoad);
        if (!onHomePage(*app)) {
            const auto alerts = ui::Application::shared().visibleAlerts();
            cannot("could not log in as " + user + ": " +
                   (alerts.empty() ? "the home page did not come" : readable(alerts.back()->message())));
            ok = false;
        }
    }
    if (onHomePage(*app)) {
        ok = shoot(*app->window, dir, "home") && ok;
        auto home = std::dynamic_pointer_cast<BaseMenuViewController>(app->homePageNavigat->topViewController());
        if (home) home->moveToRightSide();
        settle();
        ok = shoot(*app->window, dir, "side-menu") && ok;
        if (home) home->restoreViewLocation();
        settle();
        ok = takeSteps(*app, dir,
                       {{"composer", composerTour},
                        {"library", libraryTour},
                        {"picture library", pictureLibraryTour},
                        {"my pictures", myPicturesTour},
                        {"comment", commentTour},
                        {"reader", readerTour},
                        {"account area", accountAreaTour},
                        {"reposts", repostsTour},
                        {"records", recordsTour},
                        {"accounts", accountsTour},
                        {"short-URL analysis", shortUrlTour},
                        {"fans analysis", fansAnalysisTour},
                        {"settings", settingsTour}}) &&
             ok;
    }
    reportMeasures();
    endApplication(app);
    return ok ? 0 : 1;
}

}  // namespace tour
