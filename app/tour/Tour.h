#pragma once

// The headless tour: without a window, the program is launched and walked through its screens as a person would,
// and each screen shown is written as PNG. Each area's walk starts and ends on the home page.
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/NavigationController.h"

class BaseMenuViewController;
class HFPilot_2_0AppDelegate;

namespace ui {
class Window;
}

namespace tour {

// Launches, answers the update offer, shows the first screen, and when a login is given logs in through the login
// screen, then shows the home page, the side menu and each area below; 0 when every screen was written, 1 when a
// step failed, a call of the launch did (said with its address), or the login did (said on the error stream with
// the server's words, and no step taken). With the main loop timing its tasks, it then prints the longest and the
// 99th percentile, and the resident size at its peak and at the end.
int runSnapshots(const std::filesystem::path& dir, const std::string& user, const std::string& password);

// Launches the program and answers the update offer, as a person does before looking at anything. Each call of the
// launch that failed (no whole reply, or an HTTP error) is said on the error stream by its address, and
// `callsWentWell` is false then.
struct Launch {
    std::shared_ptr<HFPilot_2_0AppDelegate> app;
    bool callsWentWell = true;
};
Launch launch();

// One area's walk of the tour, with the name the tour calls it by when it fails.
struct Step {
    std::string name;
    std::function<bool(HFPilot_2_0AppDelegate&, const std::filesystem::path&)> walk;
};
// Takes each step in turn, whatever the steps before it did. A step that went wrong, by its walk's answer, by a
// raise (a call the service refused) or by a service call of it that failed (no whole reply, or an HTTP error), is
// said on the error stream with its name and why: the raise and each failed call by its address without its query;
// the steps after it are still taken. True when every step went well.
bool takeSteps(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir, const std::vector<Step>& steps);
// Why a call raised, as a person reads it: a service's refusal by its code and text.
std::string failureText(const std::exception& failure);
// What a service said, as a person reads it: its text when it is one line of text, else a note that it was none (a
// page or bytes of a reply are never printed).
std::string readable(const std::string& said);
// Says on the error stream why the walk cannot go on; false, for the walk to answer.
bool cannot(const std::string& why);
// Makes the call on a worker, as the program makes its service calls, while the main loop goes on; returns once it
// ended, raising what it raised. A step never waits on the network on the main thread.
void offMain(const std::function<void()>& call);

// Writes what the window shows to `dir`, numbered in the order taken.
bool shoot(ui::Window& window, const std::filesystem::path& dir, const std::string& name);
// Lets the program work (in real time) until it is at rest: no request running, no animation under way, nothing
// about to start. The screen is then as a person would see it once it stopped moving, its pictures arrived. A
// screen that never rests (the welcome pictures follow each other for as long as they are shown) is taken once
// no load runs, two seconds at least; a load is waited for kLongestLoad at most.
void settle();
constexpr double kLongestLoad = 60;
// Lets the run loop work until `done`, then until the program is at rest.
void waitUntil(const std::function<bool()>& done, double seconds = 30);

// The screen on top of `stack` when it is a `Screen`.
template <class Screen>
std::shared_ptr<Screen> topOf(ui::NavigationController& stack) {
    return std::dynamic_pointer_cast<Screen>(stack.topViewController());
}
// An account's place in the account switcher: its section (0 Sina, 1 Tencent) and its index there.
struct AccountPlace {
    int section = -1;
    int index = -1;
};
// Where the switcher shows the current account.
AccountPlace currentAccountPlace();
// Opens the screen's account switcher and taps the tile of the account at the place, as a person changes account.
bool pickAccount(ui::Window& window, BaseMenuViewController& screen, AccountPlace place);

// The first-use guide, opened over the welcome screen when the tour starts there: its pages, then closed.
bool firstUseGuideTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);

// The areas, each from the home page back to it.
bool composerTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool libraryTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool pictureLibraryTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool commentTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool accountAreaTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool accountsTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool recordsTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool myPicturesTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool readerTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool shortUrlTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool fansAnalysisTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool settingsTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);
bool repostsTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir);

}  // namespace tour
